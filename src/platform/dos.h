// Base services: threads, priorities, sleeps, counting event semaphores and mutex semaphores.
#pragma once

#include <cstdint>

using APIRET = uint32_t;
using TID = uint32_t;
using HEV = uint32_t;  // event semaphore handle; 0 is never a valid handle
using HMTX = uint32_t; // mutex semaphore handle; 0 is never a valid handle
using PFNTHREAD = void (*)(uintptr_t);

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_NOT_OWNER = 288;
constexpr APIRET ERROR_ALREADY_POSTED = 299;
constexpr APIRET ERROR_ALREADY_RESET = 300;
constexpr APIRET ERROR_INVALID_THREADID = 309;
constexpr APIRET ERROR_TIMEOUT = 640;

constexpr uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
constexpr uint32_t SEM_IMMEDIATE_RETURN = 0;
constexpr uint32_t DC_SEM_SHARED = 1;

constexpr uint32_t CREATE_READY = 0;
constexpr uint32_t DCWW_WAIT = 0;

constexpr uint32_t PRTYS_THREAD = 2;
constexpr uint32_t PRTYC_NOCHANGE = 0;
constexpr uint32_t PRTYC_IDLETIME = 1;
constexpr uint32_t PRTYC_REGULAR = 2;
constexpr uint32_t PRTYC_TIMECRITICAL = 3;
constexpr uint32_t PRTYC_FOREGROUNDSERVER = 4;

// Start Function(Argument) on a new thread. Stack sizes are accepted and ignored.
APIRET DosCreateThread(TID* Tid, PFNTHREAD Function, uintptr_t Argument, uint32_t Flags,
                       uint32_t StackSize);
// Wait until the thread has ended (DCWW_WAIT) and release it.
APIRET DosWaitThread(TID* Tid, uint32_t Option);
// Best effort: maps the priority class onto the host scheduler where it is allowed.
APIRET DosSetPriority(uint32_t Scope, uint32_t Class, int32_t Delta, TID Tid);
void DosSleep(uint32_t Milliseconds);

// Posts are counted; a reset hands back the count since the last reset. A wait returns at once
// while the semaphore is posted. After a close, post and wait answer ERROR_INVALID_HANDLE, also
// to a thread that is blocked in the wait at the moment of the close.
APIRET DosCreateEventSem(const char* Name, HEV* Event, uint32_t Attributes, bool Posted);
APIRET DosPostEventSem(HEV Event);
APIRET DosWaitEventSem(HEV Event, uint32_t TimeoutMs);
APIRET DosResetEventSem(HEV Event, uint32_t* PostCount);
APIRET DosCloseEventSem(HEV Event);

APIRET DosCreateMutexSem(const char* Name, HMTX* Mutex, uint32_t Attributes, bool Owned);
APIRET DosRequestMutexSem(HMTX Mutex, uint32_t TimeoutMs);
APIRET DosReleaseMutexSem(HMTX Mutex);
APIRET DosCloseMutexSem(HMTX Mutex);

// The running program's own file name with its folder ("" when the system does not tell).
const char* DosQueryProgramPath();
