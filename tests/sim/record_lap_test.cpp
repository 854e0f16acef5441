// The record lap on the shipped course: the autopilot sets it, the file keeps it, the ghost
// drives it again, and the computer cars drive through the ghost as if it were not there.
#include "autopilot.h"
#include "fresh_run.h"
#include "sim_report.h"

#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "shell/coordination.h"
#include "shell/game_loop.h"
#include "files/lap_record_file.h"
#include "sim/race_state_hash.h"
#include "world/course_hash.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RecordLap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnterShippedCourse("data"); }

    // A race from the program's start, with the autopilot or with the pointer at rest.
    static void StartRace() {
        StartLikeTheProgram();
        SetUpRace();
    }

    const ScratchFolder Scratch{"kartloop-record-lap"};
    const fs::path Folder = Scratch.Path() / "records"; // the first record makes it
};

using Path = std::vector<LapPathPoint>;

LapPathPoint PlayerPoint() {
    return {static_cast<uint16_t>(PlayerCar.X), static_cast<uint16_t>(PlayerCar.Z),
            static_cast<uint16_t>(PlayerCar.Heading)};
}

bool SamePoint(const LapPathPoint& A, int32_t X, int32_t Z, int32_t Heading) {
    return A.X == X && A.Z == Z && A.Heading == Heading;
}

TEST_F(RecordLap, TheFirstLapSetsTheRecordAndItsGhostDrivesItAgain) {
    LapRecordsEnabled = true;
    KeepLapRecordsIn(Folder, CourseHash(), "Shipped course");
    StartRace();
    // The test's own account of lap 1: where the car was at each tick of the lap clock.
    Path lap1;
    while (LapCount == 0 && TickCount.load() < 2000) {
        RunSimulationTick(false, true);
        lap1.push_back(PlayerPoint());
    }
    ASSERT_EQ(LapCount, 1) << "the autopilot did not finish a lap";
    ASSERT_EQ(LapRecord.Ticks, BestLapTime);
    ASSERT_EQ(static_cast<int32_t>(lap1.size()), LapRecord.Ticks + 1);
    for (size_t t = 0; t < lap1.size(); ++t) {
        const LapPathPoint& p = LapRecord.Path.Points[t];
        ASSERT_TRUE(SamePoint(p, lap1[t].X, lap1[t].Z, lap1[t].Heading)) << "tick " << t;
    }

    // The file holds exactly the record.
    auto file = std::make_unique<LapRecordFile>();
    ASSERT_TRUE(ReadLapRecordFile(LapRecordFileName(Folder, CourseHash()), CourseHash(), *file));
    EXPECT_EQ(file->Title, "Shipped course");
    EXPECT_EQ(file->Record.Ticks, LapRecord.Ticks);
    EXPECT_EQ(std::memcmp(file->Record.Path.Points, LapRecord.Path.Points,
                          lap1.size() * sizeof(LapPathPoint)),
              0);

    // Lap 2: the ghost is where the car was at the same tick of lap 1, from the line on.
    int32_t ghostTicks = 0;
    const int32_t lap2Start = LapStart;
    while (LapCount == 1 && TickCount.load() < 4000) {
        const int32_t t = TickCount.load() - lap2Start;
        RunSimulationTick(false, true);
        if (LapCount == 1 && t < static_cast<int32_t>(lap1.size())) {
            ASSERT_TRUE(GhostCar.Present) << "tick " << t;
            ASSERT_TRUE(
                SamePoint(lap1[static_cast<size_t>(t)], GhostCar.X, GhostCar.Z, GhostCar.Heading))
                << "tick " << t;
            ++ghostTicks;
        }
    }
    EXPECT_GT(ghostTicks, LapRecord.Ticks / 2);
}

// The ghost put exactly onto computer car 1 for a whole run: every car moves as it did
// without a ghost.
TEST_F(RecordLap, AComputerCarDrivesThroughTheGhostUnhindered) {
    constexpr int32_t Ticks = 1500;
    LapRecordsEnabled = false;
    LapRecord = {};
    StartRace();
    auto record = std::make_unique<LapRecordType>();
    record->Ticks = record->Path.Ticks = Ticks;
    std::vector<CarState> alone;
    for (int32_t tick = 0; tick <= Ticks; ++tick) {
        RunSimulationTick(false, false);
        const CarState& car = CarTable.Cars[1];
        record->Path.Points[tick] = {static_cast<uint16_t>(car.X), static_cast<uint16_t>(car.Z),
                                     static_cast<uint16_t>(car.Heading)};
        alone.push_back(car);
    }
    const uint64_t withoutGhost = RaceStateHash();

    LapRecord = *record;
    StartRace();
    int32_t onTheCar = 0;
    for (int32_t tick = 0; tick <= Ticks; ++tick) {
        RunSimulationTick(false, false);
        const CarState& car = CarTable.Cars[1];
        ASSERT_EQ(car.X, alone[static_cast<size_t>(tick)].X) << "tick " << tick;
        ASSERT_EQ(car.Speed, alone[static_cast<size_t>(tick)].Speed) << "tick " << tick;
        onTheCar += GhostCar.Present && GhostCar.X == car.X && GhostCar.Z == car.Z;
    }
    EXPECT_EQ(onTheCar, Ticks + 1) << "the ghost was not where the car was";
    EXPECT_EQ(RaceStateHash(), withoutGhost);
}

} // namespace
