// Whole runs on every shipped course, without threads or clocks: the computer cars keep lapping,
// the autopilot drives the player round through the pointer, and a run repeats exactly.
#include "autopilot.h"
#include "fresh_run.h"
#include "sim_report.h"

#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "shell/coordination.h"
#include "sim/race_state_hash.h"
#include "world/course.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t LongRun = 20000;
// What "keeps racing" allows a computer car: a short run over the verge (a second), and no
// crawl after the start (three seconds below speed 150).
constexpr int32_t MaxOffRoadRun = 20;
constexpr int32_t MaxCrawl = 55;
constexpr int32_t StartTicks = 300;

// The longest stretches of consecutive ticks each car spent off the road and crawling.
struct Conduct {
    int32_t OffRoad[MaxComputerCars + 1];
    int32_t Crawl[MaxComputerCars + 1];
    int32_t offRoadRun[MaxComputerCars + 1];
    int32_t crawlRun[MaxComputerCars + 1];

    void Watch(int32_t tick) {
        for (int32_t slot = 1; slot <= CarTable.Count; ++slot) {
            const CarState& c = CarTable.Cars[slot];
            offRoadRun[slot] = IsOffRoadAt(c.X, c.Z) ? offRoadRun[slot] + 1 : 0;
            crawlRun[slot] = tick >= StartTicks && c.Speed < 150 ? crawlRun[slot] + 1 : 0;
            OffRoad[slot] = std::max(OffRoad[slot], offRoadRun[slot]);
            Crawl[slot] = std::max(Crawl[slot], crawlRun[slot]);
        }
    }

    void ExpectRacing() const {
        for (int32_t slot = 1; slot <= CarTable.Count; ++slot) {
            EXPECT_LE(OffRoad[slot], MaxOffRoadRun) << "car " << slot << " ticks off the road";
            EXPECT_LE(Crawl[slot], MaxCrawl) << "car " << slot << " ticks below speed 150";
        }
    }
};

// The data folder of each course, from the source folder.
const char* const ShippedCourses[] = {"data", "data/courses/downs", "data/courses/docks"};

class ShippedCourse : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { EnterShippedCourse(GetParam()); }

    static LapCounter Run(bool Watch, bool Autopilot, int32_t Ticks, Conduct* Cars = nullptr) {
        StartLikeTheProgram();
        SetUpRun(Watch);
        LapCounter laps;
        StartLapCounter(laps);
        for (int32_t tick = 0; tick < Ticks; ++tick) {
            RunSimulationTick(Watch, Autopilot);
            CountComputerLaps(laps, tick);
            if (Cars != nullptr) {
                Cars->Watch(tick);
            }
        }
        return laps;
    }
};

TEST_P(ShippedCourse, WatchModeCarsKeepLapping) {
    Conduct conduct{};
    const LapCounter laps = Run(true, false, LongRun, &conduct);
    ASSERT_EQ(CarTable.Count, 7);
    for (int32_t slot = 1; slot <= 7; ++slot) {
        EXPECT_GE(laps.Cars[slot].Laps, 15) << "car " << slot;
    }
    conduct.ExpectRacing();
    // Slot 0 is nobody in watch mode: a standing car at the origin.
    EXPECT_EQ(CarTable.Cars[0].X, 0);
    EXPECT_EQ(CarTable.Cars[0].Speed, 0);
}

TEST_P(ShippedCourse, AutopilotRacesThePlayerRound) {
    Conduct conduct{};
    const LapCounter laps = Run(false, true, LongRun, &conduct);
    EXPECT_GE(LapCount, 10);
    EXPECT_LT(BestLapTime, NoBestLap);
    for (int32_t slot = 1; slot <= 6; ++slot) {
        EXPECT_GE(laps.Cars[slot].Laps, 15) << "car " << slot;
    }
    conduct.ExpectRacing();
}

TEST_P(ShippedCourse, PointerAtRestLeavesThePlayerStanding) {
    Run(false, false, 500);
    // Only the cars leaving the grid nudge it.
    EXPECT_LT(std::abs(PlayerCar.X - 4000) + std::abs(PlayerCar.Z - 300), 100);
    EXPECT_EQ(PlayerCar.Speed, 0);
    EXPECT_EQ(LapCount, 0);
}

TEST_P(ShippedCourse, SameInputsGiveTheSameState) {
    for (const bool watch : {false, true}) {
        Run(watch, true, 3000);
        const uint64_t first = RaceStateHash();
        Run(watch, true, 3000);
        EXPECT_EQ(RaceStateHash(), first) << (watch ? "watch" : "race");
        Run(watch, true, 2999);
        EXPECT_NE(RaceStateHash(), first) << (watch ? "watch" : "race") << ": the hash sees a step";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCourse, ShippedCourse, ::testing::ValuesIn(ShippedCourses),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             const std::string folder = Info.param;
                             return folder.substr(folder.rfind('/') + 1);
                         });

} // namespace
