// The lap rule, a driver's lap clock, and the lap time as the HUD and the titles show it.
#include "sim/laps.h"

#include "sim/race_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Point {
    int32_t x, z;
};

// Answers how many laps the path completes. One flag starts unset and is handed to every call, so
// PassLapMarks carries the checkpoint from point to point and each path begins as a fresh lap.
int32_t LapsAlong(const std::vector<Point>& path) {
    bool passed = false;
    int32_t laps = 0;
    for (const Point& p : path) {
        laps += PassLapMarks(passed, p.x, p.z) ? 1 : 0;
    }
    return laps;
}

// The edge cases step from one unit outside the zone to just inside, but a count of 1 would also
// come out if the outer point counted, because completing a lap uses up the checkpoint. The last
// case, with outer points only, is what pins them as outside.
TEST(PassLapMarks, CountsTheFinishZoneOnlyAfterTheCheckpoint) {
    const struct {
        const char* name;
        std::vector<Point> path;
        int32_t laps;
    } cases[] = {
        {"through the zone from the start", {{4000, 300}, {4100, 300}, {4300, 300}}, 0},
        {"checkpoint then zone", {{3850, 6000}, {4100, 300}}, 1},
        {"zone twice after one checkpoint",
         {{3850, 6500}, {4100, 300}, {4500, 300}, {4100, 300}},
         1},
        {"two laps", {{3850, 6500}, {4100, 300}, {3850, 6500}, {4100, 300}}, 2},
        {"checkpoint missed by one unit", {{3850, 5500}, {4100, 300}}, 0},
        {"checkpoint just reached", {{3850, 5501}, {4100, 300}}, 1},
        {"left edge of the zone", {{3850, 6500}, {4079, 0}, {4080, 0}}, 1},
        {"right edge of the zone", {{3850, 6500}, {4380, 0}, {4379, 0}}, 1},
        {"far edge of the zone", {{3850, 6500}, {4200, 600}, {4200, 599}}, 1},
        {"outside the zone only", {{3850, 6500}, {4079, 0}, {4380, 0}, {4200, 600}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LapsAlong(c.path), c.laps) << c.name;
    }
}

// The rows are successive steps of one driver, so their order matters. BestLapTime must start at
// NoBestLap, since no lap is shorter than a zeroed best. The completing step still shows the
// finished lap's time, and the next clock runs from that tick: 101 gives 1, and 250 gives 250 -
// 200 = 50.
TEST(CheckLap, TimesLapsAndKeepsOnlyShorterBest) {
    DriverState driver{};
    driver.BestLapTime = NoBestLap;
    const struct {
        int32_t tick, x, z;
        int32_t laps, lapTime, best;
        bool completed;
    } steps[] = {
        {10, 4100, 300, 0, 10, NoBestLap, false},  // the start line counts nothing
        {60, 3850, 6500, 0, 60, NoBestLap, false}, // checkpoint
        {100, 4100, 300, 1, 100, 100, true},       // lap 1 of 100 ticks
        {101, 4100, 400, 1, 1, 100, false},        // the next lap's clock runs
        {150, 3850, 6500, 1, 50, 100, false},
        {200, 4100, 300, 2, 100, 100, true}, // as long: best stays
        {230, 3850, 6500, 2, 30, 100, false},
        {250, 4100, 300, 3, 50, 50, true}, // shorter: best taken
    };
    for (const auto& s : steps) {
        driver.PlayerCar.X = s.x;
        driver.PlayerCar.Z = s.z;
        EXPECT_EQ(CheckLap(driver, s.tick), s.completed) << "tick " << s.tick;
        EXPECT_EQ(driver.LapCount, s.laps) << "tick " << s.tick;
        EXPECT_EQ(driver.LapTime, s.lapTime) << "tick " << s.tick;
        EXPECT_EQ(driver.BestLapTime, s.best) << "tick " << s.tick;
    }
}

// Hundredths are cut off, not rounded: 80 / 18.2 = 4.395 seconds shows as 04:39. At 109200 ticks,
// 100 minutes, the tens digit is 10, and the character ten past "0" is ":".
TEST(FormatLapTime, ShowsMinutesSecondsAndHundredthsOfTheTimersTicks) {
    const struct {
        int32_t ticks;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},      {80, "00:04:39"},
        {100, "00:05:49"},    {1092, "01:00:00"},   // 18.2 ticks a second
        {109199, "99:59:94"}, {109200, ":0:00:00"}, // from 100 minutes on the first character runs
                                                    // past "9"
    };
    for (const auto& c : cases) {
        char text[LapTimeChars];
        FormatLapTime(c.ticks, text);
        // The length is passed explicitly, so the comparison needs no terminator in text.
        EXPECT_EQ(std::string(text, LapTimeChars), c.text) << c.ticks;
    }
}

} // namespace
