// Whole runs on every shipped course as the tools make them: the computer cars keep lapping, the
// autopilot drives every driver round, a pointer at rest leaves the car standing, and a run
// repeats exactly.
#include "shipped_course.h"
#include "sim_report.h"
#include "tool_run.h"

#include "sim/cars.h"
#include "sim/laps.h"
#include "sim/race_state_hash.h"
#include "world/course.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t LongRun = 20000;
// What "keeps racing" allows a computer car: a short run over the verge (a second), and no
// crawl after the start (three seconds below speed 150).
constexpr int32_t MaxOffRoadRun = 20;
constexpr int32_t MaxCrawl = 55;
constexpr int32_t StartTicks = 300;

// The longest stretches of consecutive ticks each computer car spent off the road and crawling.
struct Conduct {
    int32_t OffRoad[MaxComputerCars + 1];
    int32_t Crawl[MaxComputerCars + 1];
    int32_t OffRoadRun[MaxComputerCars + 1];
    int32_t CrawlRun[MaxComputerCars + 1];

    void Watch(const RaceState& State, const CourseGrid& Course, int32_t Tick) {
        for (int32_t slot = FirstComputerSlot(State); slot <= State.CarTable.Count; ++slot) {
            const CarState& c = State.CarTable.Cars[slot];
            OffRoadRun[slot] = IsOffRoadAt(Course, c.X, c.Z) ? OffRoadRun[slot] + 1 : 0;
            CrawlRun[slot] = Tick >= StartTicks && c.Speed < 150 ? CrawlRun[slot] + 1 : 0;
            OffRoad[slot] = std::max(OffRoad[slot], OffRoadRun[slot]);
            Crawl[slot] = std::max(Crawl[slot], CrawlRun[slot]);
        }
    }

    void ExpectRacing(const RaceState& State) const {
        for (int32_t slot = FirstComputerSlot(State); slot <= State.CarTable.Count; ++slot) {
            EXPECT_LE(OffRoad[slot], MaxOffRoadRun) << "car " << slot << " ticks off the road";
            EXPECT_LE(Crawl[slot], MaxCrawl) << "car " << slot << " ticks below speed 150";
        }
    }
};

// The data folder of each course, from the source folder.
const char* const ShippedCourses[] = {"data", "data/courses/downs", "data/courses/docks"};

class ShippedCourse : public ::testing::TestWithParam<const char*> {
  protected:
    // A run from the program's start, as kartloop-sim makes it, with its lap bookkeeping.
    struct Run {
        std::unique_ptr<ToolRun> Tool = std::make_unique<ToolRun>();
        LapCounter Laps{};
        Conduct Cars{};
        const RaceState& State() const { return Tool->Run.State; }
    };

    std::unique_ptr<Run> Race(const ToolRunPlan& Plan, int32_t Ticks) const {
        auto run = std::make_unique<Run>();
        SetUpToolRun(*run->Tool, *World, Plan);
        BeginToolRun(*run->Tool);
        StartLapCounter(run->Laps);
        for (int32_t tick = 0; tick < Ticks; ++tick) {
            StepToolRun(*run->Tool);
            CountComputerLaps(run->Laps, run->State(), tick);
            run->Cars.Watch(run->State(), World->Course, tick);
        }
        return run;
    }

    static ToolRunPlan Plan(bool Watch, bool Autopilot, int32_t Drivers = 1) {
        ToolRunPlan plan;
        plan.Watch = Watch;
        plan.Autopilot = Autopilot;
        plan.Drivers = Drivers;
        return plan;
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld(GetParam());
};

TEST_P(ShippedCourse, WatchModeCarsKeepLapping) {
    ASSERT_NE(World, nullptr);
    const auto run = Race(Plan(true, false), LongRun);
    ASSERT_EQ(run->State().CarTable.Count, 7);
    for (int32_t slot = 1; slot <= 7; ++slot) {
        EXPECT_GE(run->Laps.Cars[slot].Laps, 15) << "car " << slot;
    }
    run->Cars.ExpectRacing(run->State());
    // Slot 0 is nobody in watch mode: a standing car at the origin.
    EXPECT_EQ(run->State().CarTable.Cars[0].X, 0);
    EXPECT_EQ(run->State().CarTable.Cars[0].Speed, 0);
}

TEST_P(ShippedCourse, AutopilotRacesThePlayerRound) {
    ASSERT_NE(World, nullptr);
    const auto run = Race(Plan(false, true), LongRun);
    const DriverState& player = run->State().Drivers[0];
    EXPECT_GE(player.LapCount, 10);
    EXPECT_LT(player.BestLapTime, NoBestLap);
    for (int32_t slot = 1; slot <= 6; ++slot) {
        EXPECT_GE(run->Laps.Cars[slot].Laps, 15) << "car " << slot;
    }
    run->Cars.ExpectRacing(run->State());
}

// Four drivers, each by its own autopilot, and three computer cars: everyone laps, at the pace
// of thirty laps in 20000 ticks.
TEST_P(ShippedCourse, AutopilotsRaceFourDriversRound) {
    ASSERT_NE(World, nullptr);
    const auto run = Race(Plan(false, true, 4), 6000);
    ASSERT_EQ(run->State().DriverCount, 4);
    ASSERT_EQ(run->State().CarTable.Count, 6);
    for (int32_t d = 0; d < 4; ++d) {
        EXPECT_GE(run->State().Drivers[d].LapCount, 9) << "driver " << d;
    }
    for (int32_t slot = 4; slot <= 6; ++slot) {
        EXPECT_GE(run->Laps.Cars[slot].Laps, 9) << "car " << slot;
    }
    EXPECT_EQ(run->Laps.Cars[0].Laps, 0) << "a driven car is counted by its own laps";
    run->Cars.ExpectRacing(run->State());
}

TEST_P(ShippedCourse, PointerAtRestLeavesThePlayerStanding) {
    ASSERT_NE(World, nullptr);
    const auto run = Race(Plan(false, false), 500);
    const PlayerCarState& car = run->State().Drivers[0].PlayerCar;
    // Only the cars leaving the grid nudge it.
    EXPECT_LT(std::abs(car.X - 4000) + std::abs(car.Z - 300), 100);
    EXPECT_EQ(car.Speed, 0);
    EXPECT_EQ(run->State().Drivers[0].LapCount, 0);
}

TEST_P(ShippedCourse, SameInputsGiveTheSameState) {
    ASSERT_NE(World, nullptr);
    for (const bool watch : {false, true}) {
        const uint64_t first = RaceStateHash(Race(Plan(watch, true, 2), 3000)->State());
        EXPECT_EQ(RaceStateHash(Race(Plan(watch, true, 2), 3000)->State()), first)
            << (watch ? "watch" : "race");
        EXPECT_NE(RaceStateHash(Race(Plan(watch, true, 2), 2999)->State()), first)
            << (watch ? "watch" : "race") << ": the hash sees a step";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCourse, ShippedCourse, ::testing::ValuesIn(ShippedCourses),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             const std::string folder = Info.param;
                             return folder.substr(folder.rfind('/') + 1);
                         });

} // namespace
