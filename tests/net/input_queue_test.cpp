// One slot's input queue: ticks that come in order, out of order, twice, lost and then resent,
// and ticks from too far ahead.
#include "net/input_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

NetTickInput Input(int32_t Tick) {
    return {Tick * 10, Tick, 0, 0};
}

TEST(InputQueue, HoldsTicksHoweverTheyArrive) {
    struct Case {
        const char* What;
        std::vector<int32_t> Arrivals;
        int32_t Complete;
        std::vector<int32_t> Missing;
    };
    const Case cases[] = {
        {"in order", {1, 2, 3, 4}, 4, {}},
        {"reordered", {3, 1, 4, 2}, 4, {}},
        {"twice", {1, 1, 2, 2, 2, 3}, 3, {}},
        {"one lost", {1, 2, 4, 5}, 2, {3}},
        {"the lost one resent", {1, 2, 4, 5, 3}, 5, {}},
        {"the first lost", {2, 3}, 0, {1}},
        {"nothing", {}, 0, {1}},
    };
    for (const Case& c : cases) {
        const auto queue = std::make_unique<InputQueue>();
        for (const int32_t tick : c.Arrivals) {
            EXPECT_TRUE(queue->Put(tick, Input(tick))) << c.What;
        }
        EXPECT_EQ(queue->Complete(), c.Complete) << c.What;
        for (const int32_t tick : c.Arrivals) {
            ASSERT_TRUE(queue->Has(tick)) << c.What;
            EXPECT_EQ(queue->At(tick).Steer, tick * 10) << c.What;
        }
        for (const int32_t tick : c.Missing) {
            EXPECT_FALSE(queue->Has(tick)) << c.What << ": tick " << tick;
        }
    }
}

// The first input of a tick stands: a repeat with other values changes nothing.
TEST(InputQueue, TheFirstInputOfATickStands) {
    const auto queue = std::make_unique<InputQueue>();
    queue->Put(1, Input(1));
    queue->Put(1, Input(7));
    EXPECT_EQ(queue->At(1).Steer, 10);
}

// The window is fixed: ticks too far ahead are refused, and letting go moves it on, so a queue
// never grows whatever a peer sends.
TEST(InputQueue, KeepsAFixedWindow) {
    const auto queue = std::make_unique<InputQueue>();
    EXPECT_FALSE(queue->Put(0, Input(0)));
    EXPECT_FALSE(queue->Put(-5, Input(0)));
    EXPECT_TRUE(queue->Put(InputWindowTicks, Input(InputWindowTicks)));
    EXPECT_FALSE(queue->Put(InputWindowTicks + 1, Input(0)));
    for (int32_t tick = 1; tick < InputWindowTicks; ++tick) {
        queue->Put(tick, Input(tick));
    }
    EXPECT_EQ(queue->Complete(), InputWindowTicks);
    queue->LetGo(100);
    EXPECT_EQ(queue->Floor(), 101);
    EXPECT_FALSE(queue->Has(100));
    EXPECT_TRUE(queue->Put(100, Input(5))) << "a tick let go is a harmless repeat";
    EXPECT_FALSE(queue->Has(100));
    EXPECT_TRUE(queue->Put(InputWindowTicks + 100, Input(InputWindowTicks + 100)));
    EXPECT_FALSE(queue->Put(InputWindowTicks + 101, Input(0)));
    EXPECT_EQ(queue->At(InputWindowTicks + 100).Steer, (InputWindowTicks + 100) * 10);
    EXPECT_EQ(queue->At(200).Steer, 2000) << "the ring's reuse left the kept ticks alone";
}

} // namespace
