// Lap records: which laps set one, the path kept with it, and the ghost that drives it again.
#include "sim/lap_records.h"

#include "sim/laps.h"
#include "sim/race_events.h"
#include "sim/race_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr LapPathPoint OnTheLine = {4100, 300, 90};

class LapRecords : public ::testing::Test {
  protected:
    // A race of Drivers as its set-up leaves it, taking records.
    void StartRace(int32_t Drivers = 1) {
        SetUpRace(*State, Drivers);
        State->RecordsTaken = true;
    }

    // The part of a race step the records see for driver Slot: the car placed, the lap check,
    // the recording; then the next step's clock. Answers whether the lap set a record.
    bool StepAt(const LapPathPoint& Point, int32_t Slot = 0) {
        DriverState& driver = State->Drivers[Slot];
        driver.PlayerCar.X = Point.X;
        driver.PlayerCar.Z = Point.Z;
        driver.PlayerCar.Heading = Point.Heading;
        DriverEvents events{};
        const bool lap = CheckLap(driver, State->StepTickCount);
        FollowLapRecord(*State, Slot, lap, lap, events);
        ++State->StepTickCount;
        Records += events.NewRecord ? 1 : 0;
        return events.NewRecord;
    }

    // Drives driver 0 round a lap that ends Ticks ticks after the current lap began: a
    // different point at every tick, the checkpoint half way, the finish zone last. After each
    // step, Watch sees the lap tick it was. Answers the points by lap tick (0 is the line the
    // lap began on).
    std::vector<LapPathPoint> DriveLap(int32_t Ticks, int32_t Shift,
                                       const std::function<void(int32_t)>& Watch = {}) {
        const DriverState& driver = State->Drivers[0];
        std::vector<LapPathPoint> path(static_cast<size_t>(Ticks + 1), OnTheLine);
        for (int32_t t = State->StepTickCount - driver.LapStart; t <= Ticks; ++t) {
            LapPathPoint p{static_cast<uint16_t>(1000 + 3 * t + Shift), 2000,
                           static_cast<uint16_t>((7 * t + Shift) % 360)};
            if (t == Ticks / 2) {
                p = {3850, 6500, 0};
            } else if (t == Ticks) {
                p = OnTheLine;
            }
            path[static_cast<size_t>(t)] = p;
            StepAt(p);
            if (Watch) {
                Watch(t);
            }
        }
        return path;
    }

    const GhostCarState& Ghost() const { return State->Drivers[0].GhostCar; }

    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    int32_t Records = 0; // NewRecord events so far
};

void ExpectPath(const LapPath& Path, const std::vector<LapPathPoint>& Expected) {
    ASSERT_EQ(Path.Ticks + 1, static_cast<int32_t>(Expected.size()));
    for (size_t t = 0; t < Expected.size(); ++t) {
        EXPECT_EQ(Path.Points[t].X, Expected[t].X) << "tick " << t;
        EXPECT_EQ(Path.Points[t].Z, Expected[t].Z) << "tick " << t;
        EXPECT_EQ(Path.Points[t].Heading, Expected[t].Heading) << "tick " << t;
    }
}

TEST_F(LapRecords, OnlyAFasterLapReplacesTheRecord) {
    StartRace();
    const std::vector<LapPathPoint> first = DriveLap(100, 0);
    EXPECT_EQ(State->LapRecord.Ticks, 100);
    EXPECT_EQ(State->LapRecord.Date, 0) << "the date is the saver's to stamp, outside the step";
    ExpectPath(State->LapRecord.Path, first);
    EXPECT_EQ(Records, 1);

    const struct {
        int32_t ticks;
        bool record;
    } laps[] = {{120, false}, {100, false}, {80, true}, {81, false}};
    int32_t records = 1;
    for (const auto& lap : laps) {
        const std::vector<LapPathPoint> path = DriveLap(lap.ticks, lap.ticks);
        records += lap.record;
        EXPECT_EQ(Records, records) << lap.ticks;
        if (lap.record) {
            EXPECT_EQ(State->LapRecord.Ticks, lap.ticks);
            ExpectPath(State->LapRecord.Path, path);
        }
    }
    EXPECT_EQ(State->LapRecord.Ticks, 80);
}

TEST_F(LapRecords, TheGhostDrivesTheRecordLapFromTheLineEachLap) {
    StartRace();
    EXPECT_FALSE(Ghost().Present);
    const std::vector<LapPathPoint> record = DriveLap(60, 0);
    ASSERT_EQ(State->LapRecord.Ticks, 60);
    // Lap tick 0 is the step that completed the lap: the ghost sets off from the line.
    EXPECT_TRUE(Ghost().Present);
    EXPECT_EQ(Ghost().X, record[0].X);
    // A slower lap: the ghost follows the record tick for tick, then is gone at its line.
    for (const int32_t ticks : {75, 90}) {
        DriveLap(ticks, 5, [&](int32_t t) {
            if (t == ticks) {
                return; // the lap just completed: the ghost has started again
            }
            ASSERT_EQ(Ghost().Present, t <= 60) << "tick " << t;
            if (t <= 60) {
                EXPECT_EQ(Ghost().X, record[static_cast<size_t>(t)].X) << "tick " << t;
                EXPECT_EQ(Ghost().Z, record[static_cast<size_t>(t)].Z) << "tick " << t;
                EXPECT_EQ(Ghost().Heading, record[static_cast<size_t>(t)].Heading) << "tick " << t;
            }
        });
    }
    EXPECT_EQ(State->LapRecord.Ticks, 60);
}

TEST_F(LapRecords, WithoutRecordsTakenAKnownRecordIsRacedButNeverReplaced) {
    StartRace();
    State->RecordsTaken = false;
    State->LapRecord.Ticks = 200;
    State->LapRecord.Path.Ticks = 200;
    for (int32_t t = 0; t <= 200; ++t) {
        State->LapRecord.Path.Points[t] = {static_cast<uint16_t>(t), 7, 0};
    }
    DriveLap(50, 0, [&](int32_t t) {
        if (t < 50) {
            EXPECT_TRUE(Ghost().Present && Ghost().X == t && Ghost().Z == 7) << "tick " << t;
        }
    });
    EXPECT_EQ(State->Drivers[0].LapCount, 1);
    EXPECT_EQ(State->LapRecord.Ticks, 200);
    EXPECT_EQ(Records, 0);
}

TEST_F(LapRecords, ALapTooLongForItsPathSetsNoRecord) {
    StartRace();
    DriveLap(MaxRecordLapTicks + 1, 0);
    EXPECT_EQ(State->Drivers[0].LapCount, 1);
    EXPECT_EQ(State->LapRecord.Ticks, 0);
    DriveLap(MaxRecordLapTicks, 0);
    EXPECT_EQ(State->LapRecord.Ticks, MaxRecordLapTicks);
}

TEST_F(LapRecords, TicksTheLoopCaughtUpInOneStepRepeatTheLastPoint) {
    StartRace();
    StepAt({100, 100, 1});
    StepAt({110, 100, 2});
    State->StepTickCount += 3; // three ticks posted while one step ran
    StepAt({140, 100, 3});
    StepAt({3850, 6500, 4});
    StepAt(OnTheLine);
    ASSERT_EQ(State->LapRecord.Ticks, 7);
    const uint16_t xs[] = {100, 110, 110, 110, 110, 140, 3850, 4100};
    for (int32_t t = 0; t < 8; ++t) {
        EXPECT_EQ(State->LapRecord.Path.Points[t].X, xs[t]) << "tick " << t;
    }
}

// Every driver keeps a path of its own; the race has one record, which any driver's faster lap
// takes, and every driver's ghost drives it from that driver's own line.
TEST_F(LapRecords, DriversShareTheRecordEachWithAGhostOfItsOwn) {
    StartRace(2);
    // One tick of both drivers: driver 1 runs ten units beside driver 0.
    const auto stepBoth = [&](const LapPathPoint& First, const LapPathPoint& Second) {
        StepAt(First, 0);
        --State->StepTickCount;
        StepAt(Second, 1);
    };
    const LapPathPoint half = {3850, 6500, 0};
    for (int32_t t = 0; t < 40; ++t) {
        const auto x = static_cast<uint16_t>(1000 + t);
        // Driver 0 completes a lap of 39 ticks; driver 1 is a tick behind it.
        stepBoth(t == 20   ? half
                 : t == 39 ? OnTheLine
                           : LapPathPoint{x, 2000, 0},
                 t == 21 ? half : LapPathPoint{x, 2010, 0});
    }
    ASSERT_EQ(State->Drivers[0].LapCount, 1);
    ASSERT_EQ(State->LapRecord.Ticks, 39);
    EXPECT_EQ(State->LapRecord.Path.Points[5].Z, 2000) << "driver 0's path";
    EXPECT_EQ(Records, 1);

    stepBoth({2000, 2000, 0}, OnTheLine);
    // Driver 1's lap of 40 ticks beats nothing; its ghost sets off from its own line while
    // driver 0's is a tick into the record lap.
    EXPECT_EQ(State->Drivers[1].LapCount, 1);
    EXPECT_EQ(State->LapRecord.Ticks, 39);
    EXPECT_EQ(Records, 1);
    const LapPathPoint* record = State->LapRecord.Path.Points;
    const GhostCarState& first = State->Drivers[0].GhostCar;
    const GhostCarState& second = State->Drivers[1].GhostCar;
    ASSERT_TRUE(first.Present && second.Present);
    EXPECT_EQ(first.X, record[1].X);
    EXPECT_EQ(second.X, record[0].X);
    EXPECT_EQ(State->Drivers[1].CurrentLap.Points[0].X, OnTheLine.X) << "its own next lap";
}

} // namespace
