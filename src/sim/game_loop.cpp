// The tick loop of the game-logic thread and its two thread bodies.
#include "sim/game_loop.h"

#include "platform/dos.h"
#include "sim/coordination.h"
#include "sound/sound_guard.h"

namespace {

constexpr uint32_t TickWaitMs = 200;
constexpr uint32_t LockWaitMs = 1000;
constexpr uint32_t PauseSleepMs = 100;

// A step never runs without the lock: a timed-out request is made again, until it is granted
// or the program is stopping (false).
bool LockWorld() {
    while (DosRequestMutexSem(WorldMutex, LockWaitMs) == ERROR_TIMEOUT) {
        if (StopRequested.load(std::memory_order_relaxed) != 0) {
            return false;
        }
    }
    return true;
}

int32_t TakePostedTicks() {
    uint32_t posts = 0;
    DosResetEventSem(TickEvent, &posts);
    return static_cast<int32_t>(posts);
}

// Ticks posted during the pause are dropped, and the next pass waits for a fresh one.
int32_t SitOutPause() {
    while (Paused.load(std::memory_order_relaxed)) {
        DosSleep(PauseSleepMs);
    }
    TakePostedTicks();
    return 1;
}

} // namespace

void RunTickLoop(void (*Step)()) {
    int32_t pendingSteps = 0;
    while (StopRequested.load(std::memory_order_relaxed) == 0) {
        SoundTickCount.fetch_add(1, std::memory_order_relaxed);
        --pendingSteps;
        if (pendingSteps <= 0) {
            // A time-out is no error: without ticks the game still steps every 200 ms.
            if (DosWaitEventSem(TickEvent, TickWaitMs) == ERROR_INVALID_HANDLE) {
                return;
            }
            pendingSteps = TakePostedTicks();
        }
        if (!LockWorld()) {
            continue;
        }
        Step();
        DosReleaseMutexSem(WorldMutex);
        DosPostEventSem(FrameEvent);
        if (Paused.load(std::memory_order_relaxed)) {
            pendingSteps = SitOutPause();
        }
    }
    GameRunning.store(false, std::memory_order_relaxed);
}

void RaceLoop(uintptr_t) {
    SetUpRace();
    RunTickLoop(RaceStep);
}

void WatchLoop(uintptr_t) {
    SetUpWatch();
    RunTickLoop(WatchStep);
}
