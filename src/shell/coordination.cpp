// The shared events, lock and flags, and the timer thread that paces the game at 55 ms a tick.
#include "shell/coordination.h"

#include <chrono>
#include <thread>

HEV TickEvent = 0;
HEV FrameEvent = 0;
HMTX WorldMutex = 0;

std::atomic<int32_t> StopRequested{0};
std::atomic<bool> Paused{false};
std::atomic<bool> TranslateColours{true};
std::atomic<bool> GameRunning{false};
std::atomic<int32_t> TickCount{0};
std::atomic<int32_t> FrameCount{0};
std::atomic<int32_t> ScreenWidth{0};
std::atomic<int32_t> ScreenHeight{0};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto TickPeriod = std::chrono::milliseconds(TickPeriodMs);
constexpr uint32_t LockWaitMs = 1000;

// After a stall longer than this (a suspended machine, a debugger) the timer starts afresh
// instead of firing the whole backlog of ticks at once.
constexpr int MaxTicksBehind = 10;

} // namespace

void TimerThread(uintptr_t) {
    TickCount.store(0, std::memory_order_relaxed);
    // Each post is due at start + n ticks, so oversleeping one tick shortens the next sleep
    // and the tick rate does not drift.
    auto due = Clock::now();
    while (StopRequested.load(std::memory_order_relaxed) == 0) {
        if (DosPostEventSem(TickEvent) == ERROR_INVALID_HANDLE) {
            return;
        }
        due += TickPeriod;
        std::this_thread::sleep_until(due);
        if (Clock::now() - due > MaxTicksBehind * TickPeriod) {
            due = Clock::now();
        }
        if (!Paused.load(std::memory_order_relaxed)) {
            TickCount.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

bool LockWorld() {
    while (DosRequestMutexSem(WorldMutex, LockWaitMs) == ERROR_TIMEOUT) {
        if (StopRequested.load(std::memory_order_relaxed) != 0) {
            return false;
        }
    }
    return true;
}

void UnlockWorld() {
    DosReleaseMutexSem(WorldMutex);
}
