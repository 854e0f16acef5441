// The display thread's wake-up inside the process: what ends its wait, and that every wake-up
// given before a wait is taken by that one wait.
#include "platform/windows/display_wake.h"
#include "platform/windows/quit_signals.h"

#include "display_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Long enough that only a wait that nothing ends reaches it; the test then fails on the reason.
constexpr int NeverMs = 10000;

// An SDL event pushed half-way to NeverMs unless the test is over by then: a wait that a
// wake-up should have ended returns it instead of nothing.
class Tripwire {
  public:
    explicit Tripwire(uint32_t Type)
        : Pusher([this, Type] {
              std::unique_lock lock(Lock);
              if (!Over.wait_for(lock, std::chrono::milliseconds(NeverMs / 2),
                                 [this] { return Done; })) {
                  SDL_Event event{};
                  event.type = Type;
                  SDL_PushEvent(&event);
              }
          }) {}
    ~Tripwire() {
        {
            std::lock_guard lock(Lock);
            Done = true;
        }
        Over.notify_one();
        Pusher.join();
    }
    Tripwire(const Tripwire&) = delete;
    Tripwire& operator=(const Tripwire&) = delete;

  private:
    std::mutex Lock;
    std::condition_variable Over;
    bool Done = false;
    std::thread Pusher;
};

class DisplayWake : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Session.Anchor, 0u);
        // Whatever start-up left behind is taken first.
        WaitForInputOrWake(-1, 0);
    }
    DisplaySession Session;
};

TEST_F(DisplayWake, WakeUpsGivenBeforeTheWaitEndItAndOneWaitTakesThemAll) {
    EXPECT_EQ(WaitForInputOrWake(-1, 0), WakeReason::TimedOut);
    for (int i = 0; i < 3; ++i) {
        WakeDisplayThread();
    }
    EXPECT_EQ(WaitForInputOrWake(-1, NeverMs), WakeReason::WokenUp);
    EXPECT_EQ(WaitForInputOrWake(-1, 0), WakeReason::TimedOut);
}

TEST_F(DisplayWake, AWakeUpFromAnotherThreadEndsTheWait) {
    std::thread waker([] { WakeDisplayThread(); });
    EXPECT_EQ(WaitForInputOrWake(-1, NeverMs), WakeReason::WokenUp);
    waker.join();
}

// The X connection's input, here a pipe, ends the wait as a wake-up does, and leaves its
// bytes for the reader.
TEST_F(DisplayWake, InputOnTheConnectionEndsTheWaitAndStaysToBeRead) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(WaitForInputOrWake(ends[0], 0), WakeReason::TimedOut);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_EQ(WaitForInputOrWake(ends[0], NeverMs), WakeReason::Input);
    EXPECT_EQ(WaitForInputOrWake(ends[0], NeverMs), WakeReason::Input);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 1);
    EXPECT_EQ(WaitForInputOrWake(ends[0], 0), WakeReason::TimedOut);
    close(ends[0]);
    close(ends[1]);
}

// A hang-up, termination or interrupt must not wait for the idle time-out to be seen.
TEST_F(DisplayWake, AQuitSignalWakesTheWait) {
    TakeQuitSignal();
    std::raise(SIGTERM);
    EXPECT_EQ(WaitForInputOrWake(-1, NeverMs), WakeReason::WokenUp);
    EXPECT_TRUE(TakeQuitSignal());
}

// Without an X connection (here the offscreen driver) the wait is SDL's: a wake-up still ends
// it, brings no event of its own, and leaves SDL's events to come through in order.
TEST_F(DisplayWake, SdlsOwnWaitEndsOnAWakeUpAndPassesEventsThrough) {
    const uint32_t first = SDL_RegisterEvents(3);
    SDL_Event event{};
    {
        const Tripwire late(first + 2);
        WakeDisplayThread();
        EXPECT_FALSE(WaitForDisplayEvent(event, NeverMs)) << "the wake-up was lost";
    }
    ASSERT_FALSE(WaitForDisplayEvent(event, 0));
    for (const uint32_t type : {first, first + 1}) {
        SDL_Event pushed{};
        pushed.type = type;
        SDL_PushEvent(&pushed);
        WakeDisplayThread();
    }
    ASSERT_TRUE(WaitForDisplayEvent(event, NeverMs));
    EXPECT_EQ(event.type, first);
    ASSERT_TRUE(WaitForDisplayEvent(event, NeverMs));
    EXPECT_EQ(event.type, first + 1);
    EXPECT_FALSE(WaitForDisplayEvent(event, 0));
}

} // namespace
