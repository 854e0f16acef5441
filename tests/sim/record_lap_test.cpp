// The record lap on the shipped course: the autopilot sets it, the tool keeps it in its file,
// the ghost drives it again, and the computer cars drive through the ghost as if it were not
// there.
#include "shipped_course.h"
#include "tool_run.h"

#include "files/lap_record_file.h"
#include "sim/race_state_hash.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Path = std::vector<LapPathPoint>;

LapPathPoint PointOf(const PlayerCarState& Car) {
    return {static_cast<uint16_t>(Car.X), static_cast<uint16_t>(Car.Z),
            static_cast<uint16_t>(Car.Heading)};
}

bool SamePoint(const LapPathPoint& A, int32_t X, int32_t Z, int32_t Heading) {
    return A.X == X && A.Z == Z && A.Heading == Heading;
}

class RecordLap : public ::testing::Test {
  protected:
    // A race from the program's start, with the autopilot or with the pointer at rest.
    std::unique_ptr<ToolRun> StartRace(bool Autopilot, const std::string& RecordsFolder = "") {
        auto tool = std::make_unique<ToolRun>();
        ToolRunPlan plan;
        plan.Autopilot = Autopilot;
        plan.RecordsFolder = RecordsFolder;
        plan.SaveRecords = !RecordsFolder.empty();
        SetUpToolRun(*tool, *World, plan);
        BeginToolRun(*tool);
        return tool;
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld();
    const ScratchFolder Scratch{"kartloop-record-lap"};
    const fs::path Folder = Scratch.Path() / "records"; // the first record makes it
};

TEST_F(RecordLap, TheFirstLapSetsTheRecordAndItsGhostDrivesItAgain) {
    ASSERT_NE(World, nullptr);
    const auto tool = StartRace(true, Folder.string());
    const RaceState& state = tool->Run.State;
    const DriverState& player = state.Drivers[0];
    // The test's own account of lap 1: where the car was at each tick of the lap clock.
    Path lap1;
    while (player.LapCount == 0 && state.StepTickCount < 2000) {
        StepToolRun(*tool);
        lap1.push_back(PointOf(player.PlayerCar));
    }
    ASSERT_EQ(player.LapCount, 1) << "the autopilot did not finish a lap";
    ASSERT_TRUE(tool->Run.Events.Drivers[0].NewRecord);
    ASSERT_EQ(state.LapRecord.Ticks, player.BestLapTime);
    ASSERT_EQ(static_cast<int32_t>(lap1.size()), state.LapRecord.Ticks + 1);
    for (size_t t = 0; t < lap1.size(); ++t) {
        const LapPathPoint& p = state.LapRecord.Path.Points[t];
        ASSERT_TRUE(SamePoint(p, lap1[t].X, lap1[t].Z, lap1[t].Heading)) << "tick " << t;
    }

    // The file holds exactly the record, under the course's title, dated by the saver.
    auto file = std::make_unique<LapRecordFile>();
    ASSERT_TRUE(ReadLapRecordFile(LapRecordFileName(Folder.string(), World->CourseHash),
                                  World->CourseHash, *file));
    EXPECT_EQ(file->Title, World->CourseTitle);
    EXPECT_GT(file->Record.Date, 0);
    EXPECT_EQ(file->Record.Ticks, state.LapRecord.Ticks);
    EXPECT_EQ(std::memcmp(file->Record.Path.Points, state.LapRecord.Path.Points,
                          lap1.size() * sizeof(LapPathPoint)),
              0);

    // Lap 2: the ghost is where the car was at the same tick of lap 1, from the line on.
    int32_t ghostTicks = 0;
    const int32_t lap2Start = player.LapStart;
    while (player.LapCount == 1 && state.StepTickCount < 4000) {
        StepToolRun(*tool);
        const int32_t t = state.StepTickCount - lap2Start;
        if (player.LapCount == 1 && t < static_cast<int32_t>(lap1.size())) {
            const GhostCarState& ghost = player.GhostCar;
            ASSERT_TRUE(ghost.Present) << "tick " << t;
            ASSERT_TRUE(SamePoint(lap1[static_cast<size_t>(t)], ghost.X, ghost.Z, ghost.Heading))
                << "tick " << t;
            ++ghostTicks;
        }
    }
    EXPECT_GT(ghostTicks, state.LapRecord.Ticks / 2);
}

// The ghost put exactly onto computer car 1 for a whole run: every car moves as it did
// without a ghost.
TEST_F(RecordLap, AComputerCarDrivesThroughTheGhostUnhindered) {
    ASSERT_NE(World, nullptr);
    constexpr int32_t Ticks = 1500;
    auto record = std::make_unique<LapRecordType>();
    record->Ticks = record->Path.Ticks = Ticks;
    std::vector<CarState> alone;
    const auto plain = StartRace(false);
    for (int32_t tick = 0; tick <= Ticks; ++tick) {
        StepToolRun(*plain);
        const CarState& car = plain->Run.State.CarTable.Cars[1];
        record->Path.Points[tick] = {static_cast<uint16_t>(car.X), static_cast<uint16_t>(car.Z),
                                     static_cast<uint16_t>(car.Heading)};
        alone.push_back(car);
    }

    const auto ghosted = StartRace(false);
    ghosted->Run.State.LapRecord = *record;
    int32_t onTheCar = 0;
    for (int32_t tick = 0; tick <= Ticks; ++tick) {
        StepToolRun(*ghosted);
        const CarState& car = ghosted->Run.State.CarTable.Cars[1];
        ASSERT_EQ(car.X, alone[static_cast<size_t>(tick)].X) << "tick " << tick;
        ASSERT_EQ(car.Speed, alone[static_cast<size_t>(tick)].Speed) << "tick " << tick;
        const GhostCarState& ghost = ghosted->Run.State.Drivers[0].GhostCar;
        onTheCar += ghost.Present && ghost.X == car.X && ghost.Z == car.Z;
    }
    EXPECT_EQ(onTheCar, Ticks + 1) << "the ghost was not where the car was";
    EXPECT_EQ(RaceStateHash(ghosted->Run.State), RaceStateHash(plain->Run.State));
}

} // namespace
