// The game-logic tick loop: catch-up, time-out, pause, stop, the closed tick event, and the
// step's effects carried out after the lock.
#include "shell/game_loop.h"

#include "platform/dos.h"
#include "shell/coordination.h"
#include "sound/sound_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int32_t> Steps{0};
// What the step does on its n-th call (1-based), and what follows each step; set by each test.
void (*OnStep)(int32_t) = nullptr;
void (*AfterStep)() = nullptr;

void CountingStep() {
    const int32_t n = Steps.fetch_add(1) + 1;
    if (OnStep != nullptr) {
        OnStep(n);
    }
}

class TickLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(DosCreateEventSem(nullptr, &TickEvent, DC_SEM_SHARED, false), NO_ERROR);
        ASSERT_EQ(DosCreateEventSem(nullptr, &FrameEvent, DC_SEM_SHARED, false), NO_ERROR);
        ASSERT_EQ(DosCreateMutexSem(nullptr, &WorldMutex, DC_SEM_SHARED, false), NO_ERROR);
        StopRequested.store(0);
        Paused.store(false);
        GameRunning.store(true);
        Steps.store(0);
        OnStep = nullptr;
        AfterStep = nullptr;
    }
    void TearDown() override {
        DosCloseEventSem(TickEvent);
        DosCloseEventSem(FrameEvent);
        DosCloseMutexSem(WorldMutex);
    }

    static void StartLoop(TID& Tid) {
        ASSERT_EQ(DosCreateThread(
                      &Tid, [](uintptr_t) { RunTickLoop(CountingStep, AfterStep); }, 0,
                      CREATE_READY, 8192),
                  NO_ERROR);
    }

    static void RunLoop() {
        TID tid = 0;
        StartLoop(tid);
        ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    }
};

TEST_F(TickLoop, CatchesUpOnTicksPostedDuringAStep) {
    DosPostEventSem(TickEvent);
    OnStep = [](int32_t n) {
        if (n == 1) {
            // Two ticks come in while the first step runs.
            DosPostEventSem(TickEvent);
            DosPostEventSem(TickEvent);
        } else if (n == 2) {
            // Both are stepped: the third step needs no wait, the fourth would, and a closed
            // event ends the loop there.
            DosCloseEventSem(TickEvent);
        }
    };
    const int32_t passesBefore = SoundTickCount.load();
    RunLoop();
    EXPECT_EQ(Steps.load(), 3);
    EXPECT_EQ(SoundTickCount.load() - passesBefore, 4); // raised at the top of every pass
    EXPECT_TRUE(GameRunning.load()) << "an invalid tick event leaves GameRunning alone";
    uint32_t frames = 0;
    DosResetEventSem(FrameEvent, &frames);
    EXPECT_EQ(frames, 3u);
}

TEST_F(TickLoop, StepsEvery200MsWithoutTicks) {
    OnStep = [](int32_t n) {
        if (n == 2) {
            StopRequested.store(1);
        }
    };
    const auto start = Clock::now();
    RunLoop();
    EXPECT_EQ(Steps.load(), 2);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2 * 190));
    EXPECT_FALSE(GameRunning.load());
}

TEST_F(TickLoop, PauseDropsItsTicksAndWaitsForAFreshOne) {
    DosPostEventSem(TickEvent);
    OnStep = [](int32_t n) {
        if (n == 1) {
            Paused.store(true);
            for (int i = 0; i < 5; ++i) {
                DosPostEventSem(TickEvent); // ticks of the pause
            }
        } else {
            DosCloseEventSem(TickEvent);
        }
    };
    TID tid = 0;
    StartLoop(tid);
    while (Steps.load() < 1) {
        DosSleep(5);
    }
    DosSleep(150);
    Paused.store(false);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    // One step after the pause (on a fresh tick or the time-out), none for the dropped ticks.
    EXPECT_EQ(Steps.load(), 2);
}

TEST_F(TickLoop, StopWhilePausedEndsAtTheNextPass) {
    DosPostEventSem(TickEvent);
    OnStep = [](int32_t) { Paused.store(true); };
    TID tid = 0;
    StartLoop(tid);
    while (Steps.load() < 1) {
        DosSleep(5);
    }
    // The shutdown order: the pause is lifted before the stop is requested.
    Paused.store(false);
    StopRequested.store(1);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(Steps.load(), 1);
    EXPECT_FALSE(GameRunning.load());
}

TEST_F(TickLoop, HeldWorldLockIsWaitedForUntilStop) {
    // Someone else holds the world for longer than a lock request lasts: the loop must keep
    // asking instead of stepping without the lock, and give up only for the stop.
    std::atomic<bool> held{false};
    std::atomic<bool> mayRelease{false};
    std::thread holder([&] {
        DosRequestMutexSem(WorldMutex, SEM_INDEFINITE_WAIT);
        held.store(true);
        while (!mayRelease.load()) {
            DosSleep(5);
        }
        DosReleaseMutexSem(WorldMutex);
    });
    while (!held.load()) {
        DosSleep(5);
    }
    DosPostEventSem(TickEvent);
    TID tid = 0;
    StartLoop(tid);
    DosSleep(1200);
    StopRequested.store(1);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    mayRelease.store(true);
    holder.join();
    EXPECT_EQ(Steps.load(), 0);
    EXPECT_FALSE(GameRunning.load());
}

// Whether another thread could take the world lock at once (and gave it back).
bool WorldLockIsFree() {
    bool free = false;
    std::thread other([&free] {
        free = DosRequestMutexSem(WorldMutex, 0) == NO_ERROR;
        if (free) {
            DosReleaseMutexSem(WorldMutex);
        }
    });
    other.join();
    return free;
}

bool FramePosted() {
    return DosWaitEventSem(FrameEvent, 0) == NO_ERROR;
}

struct PassSeen {
    bool LockFree;
    bool FramePosted;
};
PassSeen InStep{};
PassSeen InAfterStep{};
std::atomic<int32_t> AfterSteps{0};

TEST_F(TickLoop, TheStepsEffectsFollowTheFramePostOutsideTheLock) {
    DosPostEventSem(TickEvent);
    InStep = InAfterStep = {};
    AfterSteps.store(0);
    OnStep = [](int32_t) { InStep = {WorldLockIsFree(), FramePosted()}; };
    AfterStep = [] {
        InAfterStep = {WorldLockIsFree(), FramePosted()};
        AfterSteps.fetch_add(1);
        DosCloseEventSem(TickEvent); // the loop ends at its next wait
    };
    RunLoop();
    EXPECT_EQ(Steps.load(), 1);
    EXPECT_EQ(AfterSteps.load(), 1);
    EXPECT_FALSE(InStep.LockFree) << "stepped without the world lock";
    EXPECT_FALSE(InStep.FramePosted);
    EXPECT_TRUE(InAfterStep.LockFree) << "the effects ran under the world lock";
    EXPECT_TRUE(InAfterStep.FramePosted) << "the render thread waited for the effects";
}

} // namespace
