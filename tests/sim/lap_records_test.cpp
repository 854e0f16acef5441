// Lap records: which laps set one, the path kept with it, and the ghost that drives it again.
#include "sim/lap_records.h"

#include "sim/laps.h"
#include "sim/race_notices.h"
#include "sim/step_inputs.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Notices;
int32_t SinkCalls = 0;

void CollectNotice(const char* Text) {
    Notices.emplace_back(Text);
}

void CountRecord(LapRecordType& Record) {
    ++SinkCalls;
    Record.Date = 1234;
}

constexpr LapPathPoint OnTheLine = {4100, 300, 90};

// The lap clock and the recording as the race set-up leaves them, records enabled.
void StartRecording() {
    ResetSimulation();
    StepTickCount = 0;
    LapStart = 0;
    LapCount = 0;
    BestLapTime = NoBestLap;
    CheckpointPassed = false;
    LapRecord = {};
    LapRecordsEnabled = true;
    LapRecordSink = CountRecord;
    RaceNoticeSink = CollectNotice;
    Notices.clear();
    SinkCalls = 0;
    StartLapRecording();
}

// One step of the race as far as the records see it: the car placed, the lap check, the
// recording, then the next step's clock.
void StepAt(const LapPathPoint& Point) {
    PlayerCar.X = Point.X;
    PlayerCar.Z = Point.Z;
    PlayerCar.Heading = Point.Heading;
    FollowLapRecord(CheckLap());
    ++StepTickCount;
}

// Drives the car round a lap that ends Ticks ticks after the current lap began: a different
// point at every tick, the checkpoint half way, the finish zone last. After each step, Watch
// sees the lap tick it was. Answers the points by lap tick (0 is the line the lap began on).
std::vector<LapPathPoint> DriveLap(int32_t Ticks, int32_t Shift,
                                   const std::function<void(int32_t)>& Watch = {}) {
    std::vector<LapPathPoint> path(static_cast<size_t>(Ticks + 1), OnTheLine);
    for (int32_t t = StepTickCount - LapStart; t <= Ticks; ++t) {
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

void ExpectPath(const LapPath& Path, const std::vector<LapPathPoint>& Expected) {
    ASSERT_EQ(Path.Ticks + 1, static_cast<int32_t>(Expected.size()));
    for (size_t t = 0; t < Expected.size(); ++t) {
        EXPECT_EQ(Path.Points[t].X, Expected[t].X) << "tick " << t;
        EXPECT_EQ(Path.Points[t].Z, Expected[t].Z) << "tick " << t;
        EXPECT_EQ(Path.Points[t].Heading, Expected[t].Heading) << "tick " << t;
    }
}

TEST(LapRecords, OnlyAFasterLapReplacesTheRecord) {
    StartRecording();
    const std::vector<LapPathPoint> first = DriveLap(100, 0);
    EXPECT_EQ(LapRecord.Ticks, 100);
    EXPECT_EQ(LapRecord.Date, 1234) << "the sink stamps the record it saves";
    ExpectPath(LapRecord.Path, first);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0], "New lap record 00:05:49");

    const struct {
        int32_t ticks;
        bool record;
    } laps[] = {{120, false}, {100, false}, {80, true}, {81, false}};
    int32_t calls = 1;
    for (const auto& lap : laps) {
        const std::vector<LapPathPoint> path = DriveLap(lap.ticks, lap.ticks);
        calls += lap.record;
        EXPECT_EQ(SinkCalls, calls) << lap.ticks;
        if (lap.record) {
            EXPECT_EQ(LapRecord.Ticks, lap.ticks);
            ExpectPath(LapRecord.Path, path);
        }
    }
    EXPECT_EQ(LapRecord.Ticks, 80);
    EXPECT_EQ(Notices.back(), "New lap record 00:04:39");
}

TEST(LapRecords, TheGhostDrivesTheRecordLapFromTheLineEachLap) {
    StartRecording();
    EXPECT_FALSE(GhostCar.Present);
    const std::vector<LapPathPoint> record = DriveLap(60, 0);
    ASSERT_EQ(LapRecord.Ticks, 60);
    // Lap tick 0 is the step that completed the lap: the ghost sets off from the line.
    EXPECT_TRUE(GhostCar.Present);
    EXPECT_EQ(GhostCar.X, record[0].X);
    // A slower lap: the ghost follows the record tick for tick, then is gone at its line.
    for (const int32_t ticks : {75, 90}) {
        DriveLap(ticks, 5, [&](int32_t t) {
            if (t == ticks) {
                return; // the lap just completed: the ghost has started again
            }
            ASSERT_EQ(GhostCar.Present, t <= 60) << "tick " << t;
            if (t <= 60) {
                EXPECT_EQ(GhostCar.X, record[static_cast<size_t>(t)].X) << "tick " << t;
                EXPECT_EQ(GhostCar.Z, record[static_cast<size_t>(t)].Z) << "tick " << t;
                EXPECT_EQ(GhostCar.Heading, record[static_cast<size_t>(t)].Heading) << "tick " << t;
            }
        });
    }
    EXPECT_EQ(LapRecord.Ticks, 60);
}

TEST(LapRecords, WithoutRecordsEnabledAKnownRecordIsRacedButNeverReplaced) {
    StartRecording();
    LapRecordsEnabled = false;
    LapRecord.Ticks = 200;
    LapRecord.Path.Ticks = 200;
    for (int32_t t = 0; t <= 200; ++t) {
        LapRecord.Path.Points[t] = {static_cast<uint16_t>(t), 7, 0};
    }
    DriveLap(50, 0, [](int32_t t) {
        if (t < 50) {
            EXPECT_TRUE(GhostCar.Present && GhostCar.X == t && GhostCar.Z == 7) << "tick " << t;
        }
    });
    EXPECT_EQ(LapCount, 1);
    EXPECT_EQ(LapRecord.Ticks, 200);
    EXPECT_EQ(SinkCalls, 0);
    EXPECT_TRUE(Notices.empty());
}

TEST(LapRecords, ALapTooLongForItsPathSetsNoRecord) {
    StartRecording();
    DriveLap(MaxRecordLapTicks + 1, 0);
    EXPECT_EQ(LapCount, 1);
    EXPECT_EQ(LapRecord.Ticks, 0);
    DriveLap(MaxRecordLapTicks, 0);
    EXPECT_EQ(LapRecord.Ticks, MaxRecordLapTicks);
}

TEST(LapRecords, TicksTheLoopCaughtUpInOneStepRepeatTheLastPoint) {
    StartRecording();
    StepAt({100, 100, 1});
    StepAt({110, 100, 2});
    StepTickCount += 3; // three ticks posted while one step ran
    StepAt({140, 100, 3});
    StepAt({3850, 6500, 4});
    StepAt(OnTheLine);
    ASSERT_EQ(LapRecord.Ticks, 7);
    const uint16_t xs[] = {100, 110, 110, 110, 110, 140, 3850, 4100};
    for (int32_t t = 0; t < 8; ++t) {
        EXPECT_EQ(LapRecord.Path.Points[t].X, xs[t]) << "tick " << t;
    }
}

} // namespace
