// Event semaphores, mutex semaphores and threads as the game's threads rely on them.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The tests drive the semaphore and thread calls through their return codes and check which code
// each state of a handle gives. Event tests start from a fresh, unposted event made here. Where a
// second thread is needed, its body reports through file-scope atomics, and the test joins the
// thread before it reads them, so no result is read early.
HEV NewEvent() {
    HEV event = 0;
    EXPECT_EQ(DosCreateEventSem(nullptr, &event, DC_SEM_SHARED, false), NO_ERROR);
    return event;
}

TEST(EventSemaphore, PostsAreCountedAndResetReturnsTheCount) {
    const HEV event = NewEvent();
    EXPECT_EQ(DosPostEventSem(event), NO_ERROR);
    // A repeated post answers with a different code but is still counted, which is why the reset
    // below reports 3 and not 1.
    EXPECT_EQ(DosPostEventSem(event), ERROR_ALREADY_POSTED);
    EXPECT_EQ(DosPostEventSem(event), ERROR_ALREADY_POSTED);
    uint32_t count = 99;
    EXPECT_EQ(DosResetEventSem(event, &count), NO_ERROR);
    EXPECT_EQ(count, 3u);
    // The reset of an event that is not posted still writes the count: it goes from 3 to 0 here
    // although the call returns an error code.
    EXPECT_EQ(DosResetEventSem(event, &count), ERROR_ALREADY_RESET);
    EXPECT_EQ(count, 0u);
    DosCloseEventSem(event);
}

TEST(EventSemaphore, WaitReturnsAtOnceWhilePostedAndTimesOutOtherwise) {
    const HEV event = NewEvent();
    EXPECT_EQ(DosWaitEventSem(event, 20), ERROR_TIMEOUT);
    DosPostEventSem(event);
    EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), NO_ERROR);
    // A wait does not consume the post; only a reset does.
    EXPECT_EQ(DosWaitEventSem(event, SEM_INDEFINITE_WAIT), NO_ERROR);
    uint32_t count = 0;
    DosResetEventSem(event, &count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    DosCloseEventSem(event);
}

TEST(EventSemaphore, CreatedPostedCountsOnePost) {
    HEV event = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, true), NO_ERROR);
    uint32_t count = 0;
    EXPECT_EQ(DosResetEventSem(event, &count), NO_ERROR);
    EXPECT_EQ(count, 1u);
    DosCloseEventSem(event);
}

TEST(EventSemaphore, ClosedHandleAnswersInvalidAndIsNeverReused) {
    const HEV first = NewEvent();
    EXPECT_EQ(DosCloseEventSem(first), NO_ERROR);
    // The second event is made after the first is closed, so an implementation that hands out
    // freed handles again would return the same value here.
    const HEV second = NewEvent();
    EXPECT_NE(first, second);
    uint32_t count = 0;
    EXPECT_EQ(DosPostEventSem(first), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWaitEventSem(first, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetEventSem(first, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseEventSem(first), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosPostEventSem(0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosPostEventSem(second), NO_ERROR);
    DosCloseEventSem(second);
}

// A thread body receives one integer only, so the event and the result travel through these
// file-scope variables. BlockedEvent is set before the thread is created.
std::atomic<APIRET> BlockedWaitResult{0};
HEV BlockedEvent = 0;
std::atomic<bool> WaiterStarted{false};

void WaitForEver(uintptr_t) {
    WaiterStarted = true;
    BlockedWaitResult = DosWaitEventSem(BlockedEvent, SEM_INDEFINITE_WAIT);
}

TEST(EventSemaphore, CloseWakesAThreadBlockedInTheWait) {
    BlockedEvent = NewEvent();
    BlockedWaitResult = NO_ERROR;
    TID waiter = 0;
    ASSERT_EQ(DosCreateThread(&waiter, WaitForEver, 0, CREATE_READY, 8192), NO_ERROR);
    while (!WaiterStarted) {
        DosSleep(1);
    }
    // The flag is raised just before the wait call, so it proves only that the thread runs.
    // Without this pause the close could come first, and the wait would fail on a closed handle
    // without ever having blocked.
    DosSleep(20); // let it block in the wait
    EXPECT_EQ(DosCloseEventSem(BlockedEvent), NO_ERROR);
    EXPECT_EQ(DosWaitThread(&waiter, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(BlockedWaitResult.load(), ERROR_INVALID_HANDLE);
}

HMTX SharedMutex = 0;
std::atomic<APIRET> OtherRequest{0};
std::atomic<APIRET> OtherRelease{0};

void RequestFromOtherThread(uintptr_t timeoutMs) {
    OtherRequest = DosRequestMutexSem(SharedMutex, static_cast<uint32_t>(timeoutMs));
    // The mutex is given back only when it was obtained, so a successful request leaves it free
    // for the test's next step.
    if (OtherRequest == NO_ERROR) {
        DosReleaseMutexSem(SharedMutex);
    }
}

void ReleaseFromOtherThread(uintptr_t) {
    OtherRelease = DosReleaseMutexSem(SharedMutex);
}

// Runs one body to its end before returning, so OtherRequest and OtherRelease hold their final
// values when the caller reads them.
APIRET RunOther(PFNTHREAD body, uintptr_t argument) {
    TID thread = 0;
    const APIRET created = DosCreateThread(&thread, body, argument, CREATE_READY, 8192);
    DosWaitThread(&thread, DCWW_WAIT);
    return created;
}

TEST(MutexSemaphore, HeldMutexTimesOutForOthersAndNestsForItsOwner) {
    ASSERT_EQ(DosCreateMutexSem(nullptr, &SharedMutex, DC_SEM_SHARED, false), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(SharedMutex, 1000), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(SharedMutex, 0), NO_ERROR); // the owner may nest

    RunOther(RequestFromOtherThread, 30);
    EXPECT_EQ(OtherRequest.load(), ERROR_TIMEOUT);
    RunOther(ReleaseFromOtherThread, 0);
    EXPECT_EQ(OtherRelease.load(), ERROR_NOT_OWNER);

    // Two requests need two releases: this one takes the nesting from 2 to 1, so the other thread
    // still times out, and the next one takes it to 0.
    EXPECT_EQ(DosReleaseMutexSem(SharedMutex), NO_ERROR);
    RunOther(RequestFromOtherThread, 30);
    EXPECT_EQ(OtherRequest.load(), ERROR_TIMEOUT); // still held once
    EXPECT_EQ(DosReleaseMutexSem(SharedMutex), NO_ERROR);
    RunOther(RequestFromOtherThread, 1000);
    EXPECT_EQ(OtherRequest.load(), NO_ERROR);

    // The other thread has taken and released the mutex by now, so nobody holds it and a further
    // release is refused.
    EXPECT_EQ(DosReleaseMutexSem(SharedMutex), ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(SharedMutex), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(SharedMutex, 0), ERROR_INVALID_HANDLE);
}

std::atomic<int> ThreadArgumentSeen{0};
void RecordArgument(uintptr_t argument) {
    ThreadArgumentSeen = static_cast<int>(argument);
}

TEST(Threads, RunWithTheirArgumentAndAreJoinedOnce) {
    TID thread = 0;
    ASSERT_EQ(DosCreateThread(&thread, RecordArgument, 42, CREATE_READY, 8192), NO_ERROR);
    // The short body may already have returned by now. The thread id stays valid until the join,
    // so the call succeeds either way.
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 20, thread), NO_ERROR);
    EXPECT_EQ(DosWaitThread(&thread, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(ThreadArgumentSeen.load(), 42);
    EXPECT_EQ(DosWaitThread(&thread, DCWW_WAIT), ERROR_INVALID_THREADID);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, thread), ERROR_INVALID_THREADID);
}

TEST(ProgramPath, NamesThisTestProgram) {
    const std::string path = DosQueryProgramPath();
    EXPECT_NE(path.find("platform_dos_tests"), std::string::npos) << path;
}

} // namespace
