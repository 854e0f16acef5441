// The tick loop of the game-logic thread and its thread body.
#include "shell/game_loop.h"

#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/game_race.h"
#include "shell/net_game.h"
#include "sound/sound_guard.h"

namespace {

constexpr uint32_t TickWaitMs = 200;
constexpr uint32_t PauseSleepMs = 100;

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

void RunTickLoop(void (*Step)(), void (*AfterStep)()) {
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
        UnlockWorld();
        DosPostEventSem(FrameEvent);
        if (AfterStep != nullptr) {
            AfterStep();
        }
        if (Paused.load(std::memory_order_relaxed)) {
            pendingSteps = SitOutPause();
        }
    }
    GameRunning.store(false, std::memory_order_relaxed);
}

void GameLoop(uintptr_t) {
    if (NetRaceActive()) {
        RunNetGame();
        return;
    }
    BeginGameRace();
    RunTickLoop(StepGameRace, AfterGameRaceStep);
}
