// The timer thread: posts keep coming, ticks are counted only while not paused, and it ends on
// a stop request or a closed TickEvent. And the clip every counter of the game goes through.
#include "shell/coordination.h"

#include "sim/cars.h"

#include <gtest/gtest.h>

namespace {

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StopRequested = 0;
        Paused = false;
        TickCount = 0;
        ASSERT_EQ(DosCreateEventSem(nullptr, &TickEvent, DC_SEM_SHARED, false), NO_ERROR);
        ASSERT_EQ(DosCreateThread(&timer_, TimerThread, 0, CREATE_READY, 8192), NO_ERROR);
    }
    void TearDown() override {
        StopRequested = 1;
        DosWaitThread(&timer_, DCWW_WAIT);
        DosCloseEventSem(TickEvent);
    }
    // Collects posts as the game-logic thread does, until at least Wanted have arrived.
    static uint32_t CollectPosts(uint32_t wanted) {
        uint32_t total = 0;
        while (total < wanted) {
            EXPECT_EQ(DosWaitEventSem(TickEvent, 1000), NO_ERROR);
            uint32_t count = 0;
            DosResetEventSem(TickEvent, &count);
            total += count;
        }
        return total;
    }
    TID timer_ = 0;
};

TEST_F(TimerTest, CountsEveryTickBeforeTheNextPost) {
    const uint32_t posts = CollectPosts(4);
    // Each post after the first follows the previous tick's count.
    EXPECT_GE(TickCount.load(), static_cast<int32_t>(posts) - 1);
}

TEST_F(TimerTest, PostsGoOnButTicksAreNotCountedWhilePaused) {
    Paused = true;
    TickCount = 0;
    CollectPosts(2); // a tick already under way may still count once
    const int32_t before = TickCount.load();
    CollectPosts(3);
    EXPECT_EQ(TickCount.load(), before);
    EXPECT_LE(before, 1);
}

TEST_F(TimerTest, EndsWhenTickEventIsClosed) {
    CollectPosts(1);
    ASSERT_EQ(DosCloseEventSem(TickEvent), NO_ERROR);
    // StopRequested is still 0: only the failed post can end the thread.
    EXPECT_EQ(DosWaitThread(&timer_, DCWW_WAIT), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &TickEvent, DC_SEM_SHARED, false), NO_ERROR);
}

TEST(ClipToRange, LowBoundIsTestedFirst) {
    const struct {
        int32_t value, low, high, clipped;
    } rows[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {8100, 0, 8100, 8100},
                {-5, 3, 1, 3}, {2, 3, 1, 3},   {5, 3, 1, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(ClipToRange(r.value, r.low, r.high), r.clipped) << r.value;
    }
}

} // namespace
