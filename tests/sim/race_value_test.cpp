// The race as a value: races set up and stepped alike stay alike whatever else runs beside
// them, a copy is a race of its own, every race starts from the same state, and the checksum
// sees the race and nothing that one viewer sees on its own.
#include "shipped_course.h"
#include "sim/autopilot.h"
#include "sim/race_state.h"
#include "sim/race_state_hash.h"
#include "sim/race_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The whole numbers are copied into two arrays in the same order and compared as one block, so a
// mismatch names the driver but not the field. A field must stand at the same place in both lists,
// or equal cars would seem to differ.
void ExpectSameCar(const PlayerCarState& A, const PlayerCarState& B, int32_t Slot) {
    const int32_t a[] = {A.Steer,   A.YawRate, A.Speed,       A.CarryX,    A.CarryZ,
                         A.StepX,   A.StepZ,   A.GripReserve, A.TravelDir, A.Throttle,
                         A.Heading, A.X,       A.Y,           A.Z};
    const int32_t b[] = {B.Steer,   B.YawRate, B.Speed,       B.CarryX,    B.CarryZ,
                         B.StepX,   B.StepZ,   B.GripReserve, B.TravelDir, B.Throttle,
                         B.Heading, B.X,       B.Y,           B.Z};
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "driver " << Slot << "'s car";
    EXPECT_EQ(A.Skidding, B.Skidding) << "driver " << Slot;
    EXPECT_EQ(A.WasSkidding, B.WasSkidding) << "driver " << Slot;
}

// A path of Ticks holds Ticks + 1 points, so 900 ticks compare points 0 to 900, and 0 ticks still
// compare one. A negative count has no points to compare. Points past the count are ignored, so
// leftovers of a longer lap don't matter.
bool SamePath(const LapPath& A, const LapPath& B) {
    return A.Ticks == B.Ticks &&
           (A.Ticks < 0 ||
            std::memcmp(A.Points, B.Points,
                        sizeof(LapPathPoint) * static_cast<size_t>(A.Ticks + 1)) == 0);
}

void ExpectSameDriver(const DriverState& A, const DriverState& B, int32_t Slot) {
    ExpectSameCar(A.PlayerCar, B.PlayerCar, Slot);
    const int32_t a[] = {A.LapCount,
                         A.LapTime,
                         A.BestLapTime,
                         A.LapStart,
                         A.LastRoadCell.Column,
                         A.LastRoadCell.Row,
                         A.LastRoadCell.Heading,
                         A.OffRoadTicks};
    const int32_t b[] = {B.LapCount,
                         B.LapTime,
                         B.BestLapTime,
                         B.LapStart,
                         B.LastRoadCell.Column,
                         B.LastRoadCell.Row,
                         B.LastRoadCell.Heading,
                         B.OffRoadTicks};
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "driver " << Slot << "'s laps and road";
    EXPECT_EQ(A.CheckpointPassed, B.CheckpointPassed) << "driver " << Slot;
    EXPECT_TRUE(SamePath(A.CurrentLap, B.CurrentLap)) << "driver " << Slot << "'s lap path";
    EXPECT_EQ(A.CurrentLapTooLong, B.CurrentLapTooLong) << "driver " << Slot;
    // The ghost's position is compared even when no ghost is present, so two absent ghosts must
    // agree on X and Z as well.
    EXPECT_EQ(A.GhostCar.Present, B.GhostCar.Present) << "driver " << Slot;
    EXPECT_EQ(A.GhostCar.X, B.GhostCar.X) << "driver " << Slot;
    EXPECT_EQ(A.GhostCar.Z, B.GhostCar.Z) << "driver " << Slot;
}

// Every part of the two races, not only what the checksum covers.
void ExpectSameRace(const RaceState& A, const RaceState& B) {
    EXPECT_EQ(RaceStateHash(A), RaceStateHash(B));
    // These must match before the loops run, because A's counts bound the reads from both races. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(A.Watch, B.Watch);
    ASSERT_EQ(A.DriverCount, B.DriverCount);
    for (int32_t d = 0; d < A.DriverCount; ++d) {
        ExpectSameDriver(A.Drivers[d], B.Drivers[d], d);
    }
    ASSERT_EQ(A.CarTable.Count, B.CarTable.Count);
    // Count is the number of the last slot, so the loop includes it and also takes in slot 0,
    // which is empty in watch mode.
    for (int32_t slot = 0; slot <= A.CarTable.Count; ++slot) {
        const CarState& a = A.CarTable.Cars[slot];
        const CarState& b = B.CarTable.Cars[slot];
        EXPECT_TRUE(a.X == b.X && a.Z == b.Z && a.Heading == b.Heading && a.Speed == b.Speed &&
                    a.Colour == b.Colour)
            << "car " << slot;
    }
    EXPECT_EQ(A.RandomSeed, B.RandomSeed);
    EXPECT_EQ(A.StepTickCount, B.StepTickCount);
    EXPECT_EQ(A.RecordsTaken, B.RecordsTaken);
    EXPECT_EQ(A.LapRecord.Ticks, B.LapRecord.Ticks);
    EXPECT_TRUE(SamePath(A.LapRecord.Path, B.LapRecord.Path)) << "the record's path";
    // The camera belongs to the race only in watch mode; in a driven race the checksum ignores it,
    // and so does this comparison.
    if (A.Watch) {
        EXPECT_TRUE(A.CameraX == B.CameraX && A.CameraZ == B.CameraZ &&
                    A.CameraHeading == B.CameraHeading);
    }
}

// Each test gets its own fixture and so loads the course anew. The helpers use World unchecked,
// which is why every test first asserts that it isn't null.
class RaceValue : public ::testing::Test {
  protected:
    // A race of Drivers on the shipped course, taking records.
    static std::unique_ptr<RaceState> NewRace(int32_t Drivers) {
        auto state = std::make_unique<RaceState>();
        SetUpRace(*state, Drivers);
        // This has to follow SetUpRace, which clears the flag.
        state->RecordsTaken = true;
        return state;
    }

    // Every driver by its own autopilot; in watch mode the camera drifts and turns.
    TickInputs Inputs(const RaceState& State) const {
        TickInputs inputs = TickInputsAtStart;
        // In watch mode DriverCount is 0, so no autopilot runs and only the camera command is of
        // use.
        for (int32_t d = 0; d < State.DriverCount; ++d) {
            DriveByAutopilot(State, World->Course, d, inputs.Drivers[d]);
        }
        // The turn is taken from the race's own clock, at ticks 0, 7, 14 and so on. Inputs thus
        // depend on nothing but the state, and equal races get equal inputs.
        inputs.Camera = {2, -3, State.StepTickCount % 7 == 0 ? 1 : 0};
        return inputs;
    }

    void Race(RaceState& State, int32_t Ticks) const {
        for (int32_t tick = 0; tick < Ticks; ++tick) {
            // The inputs are worked out in full from the state before the step changes it.
            StepRace(State, *World, Inputs(State));
        }
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld();
};

// Stepped in turn, two races would part if any of the race lived outside its value.
TEST_F(RaceValue, RacesSetUpAndSteppedAlikeStayAlikeAndOtherInputsPartThem) {
    ASSERT_NE(World, nullptr);
    const auto first = NewRace(3);
    const auto second = NewRace(3);
    const auto other = NewRace(3);
    constexpr int32_t Changed = 300;
    for (int32_t tick = 0; tick < 1500; ++tick) {
        StepRace(*first, *World, Inputs(*first));
        StepRace(*second, *World, Inputs(*second));
        TickInputs inputs = Inputs(*other);
        // A single nudge of driver 2's steering, in one tick; from the next tick on the autopilot
        // steers again from wherever the car then is.
        if (tick == Changed) {
            inputs.Drivers[2].Steer += 5;
        }
        StepRace(*other, *World, inputs);
        ASSERT_EQ(RaceStateHash(*first), RaceStateHash(*second)) << "tick " << tick;
        // The checksums are taken after the step, so they must differ from tick 300 itself, and
        // stay apart for all 1200 ticks left, however the autopilot corrects.
        if (tick >= Changed) {
            ASSERT_NE(RaceStateHash(*other), RaceStateHash(*first)) << "tick " << tick;
        } else {
            ASSERT_EQ(RaceStateHash(*other), RaceStateHash(*first)) << "tick " << tick;
        }
    }
    // Without a finished lap and a record, the comparison below would say little about lap times
    // and paths.
    for (int32_t d = 0; d < 3; ++d) {
        ASSERT_GE(first->Drivers[d].LapCount, 1) << "driver " << d << " raced no lap";
    }
    ASSERT_GT(first->LapRecord.Ticks, 0);
    ExpectSameRace(*first, *second);
}

TEST_F(RaceValue, ACopyIsARaceOfItsOwn) {
    ASSERT_NE(World, nullptr);
    const auto original = NewRace(2);
    Race(*original, 500);
    const uint64_t before = RaceStateHash(*original);
    const auto copy = std::make_unique<RaceState>(*original);
    Race(*copy, 500);
    // Shows that the copy really moved on; otherwise an unchanged original would prove nothing.
    EXPECT_NE(RaceStateHash(*copy), before);
    EXPECT_EQ(RaceStateHash(*original), before) << "stepping the copy changed the original";
    // Nothing of the race was left behind by the copy: the original catches it up exactly.
    Race(*original, 500);
    ExpectSameRace(*original, *copy);
}

// The second race of a program starts where the first did, whatever the first left behind.
TEST_F(RaceValue, EveryRaceStartsFromTheSameState) {
    ASSERT_NE(World, nullptr);
    for (const bool watch : {false, true}) {
        const auto used = NewRace(2);
        // The watch set-up goes over a driven race here, so the used state holds leftovers of both
        // kinds by the time it is set up again.
        if (watch) {
            SetUpWatch(*used);
        }
        Race(*used, 1200);
        // A seed still at 0 would make the check for its reset below pass without any reset.
        ASSERT_NE(used->RandomSeed, 0u) << "the computer cars drew nothing";
        const auto fresh = std::make_unique<RaceState>();
        if (watch) {
            SetUpWatch(*used);
            SetUpWatch(*fresh);
        } else {
            SetUpRace(*used, 2);
            SetUpRace(*fresh, 2);
        }
        EXPECT_EQ(used->RandomSeed, 0u);
        ExpectSameRace(*used, *fresh);
        // Racing on brings out leftovers that the comparison doesn't read but a later step does.
        Race(*used, 600);
        Race(*fresh, 600);
        ExpectSameRace(*used, *fresh);
    }
}

// A lap record raced against moves a ghost, which no car ever meets: the race and its checksum
// are the same with any record or none.
TEST_F(RaceValue, TheRecordRacedAgainstChangesNothingOfTheRace) {
    ASSERT_NE(World, nullptr);
    const auto plain = NewRace(1);
    const auto withRecord = NewRace(1);
    // NewRace turned records on; with both off, the two races differ at the start in the lap
    // record alone.
    plain->RecordsTaken = withRecord->RecordsTaken = false;
    LapRecordType& record = withRecord->LapRecord;
    // Both counts are set alike, and the loop fills 901 points, from X 3800 to 4700 along Z 300.
    record.Ticks = record.Path.Ticks = 900;
    for (int32_t t = 0; t <= 900; ++t) {
        // Straight through the grid, where the computer cars drive.
        record.Path.Points[t] = {static_cast<uint16_t>(3800 + t), 300, 90};
    }
    int32_t ghostTicks = 0;
    for (int32_t tick = 0; tick < 900; ++tick) {
        StepRace(*plain, *World, Inputs(*plain));
        StepRace(*withRecord, *World, Inputs(*withRecord));
        ghostTicks += withRecord->Drivers[0].GhostCar.Present ? 1 : 0;
        ASSERT_EQ(RaceStateHash(*plain), RaceStateHash(*withRecord)) << "tick " << tick;
    }
    // The equal checksums mean something only if the ghost was out for nearly all of the 900
    // ticks.
    EXPECT_GT(ghostTicks, 800);
    EXPECT_FALSE(plain->Drivers[0].GhostCar.Present);
}

TEST(RaceStateHash, SeesTheRaceAndNothingAViewerSeesOnItsOwn) {
    // Each case changes one thing in a newly set up race and says whether the checksum must
    // notice. A change to be seen has to differ from the set-up's value, as a grip of 7 does from
    // 0.
    const struct {
        const char* What;
        bool Watch;
        std::function<void(RaceState&)> Change;
        bool Seen;
    } cases[] = {
        {"a driver's car", false, [](RaceState& S) { S.Drivers[2].PlayerCar.X += 1; }, true},
        {"a driver's grip", false, [](RaceState& S) { S.Drivers[0].PlayerCar.GripReserve = 7; },
         true},
        {"a driver's laps", false, [](RaceState& S) { S.Drivers[1].LapCount = 1; }, true},
        {"a driver's checkpoint", false, [](RaceState& S) { S.Drivers[1].CheckpointPassed = true; },
         true},
        {"a driver's road cell", false, [](RaceState& S) { S.Drivers[2].LastRoadCell.Row = 9; },
         true},
        {"a driver's excursion", false, [](RaceState& S) { S.Drivers[0].OffRoadTicks = 3; }, true},
        {"a driver's lap path", false, [](RaceState& S) { S.Drivers[0].CurrentLap.Ticks = 4; },
         true},
        {"a computer car", false, [](RaceState& S) { S.CarTable.Cars[5].Speed = 1; }, true},
        {"a car's colour", false, [](RaceState& S) { S.CarTable.Cars[4].Colour = 1; }, true},
        {"the seed", false, [](RaceState& S) { S.RandomSeed = 1; }, true},
        {"the step clock", false, [](RaceState& S) { S.StepTickCount = 1; }, true},
        {"records taken", false, [](RaceState& S) { S.RecordsTaken = true; }, false},
        {"the watch camera", true, [](RaceState& S) { S.CameraHeading = 1; }, true},
        {"a camera in a race", false, [](RaceState& S) { S.CameraX = 100; }, false},
        {"the record raced", false, [](RaceState& S) { S.LapRecord.Ticks = 100; }, false},
        {"a ghost", false,
         [](RaceState& S) {
             S.Drivers[0].GhostCar = {true, 1, 2, 3};
         },
         false},
        {"a slot nobody drives", false, [](RaceState& S) { S.Drivers[3].PlayerCar.X = 1; }, false},
    };
    for (const auto& c : cases) {
        // A new state for each case keeps one change from hiding in the next.
        const auto state = std::make_unique<RaceState>();
        if (c.Watch) {
            SetUpWatch(*state);
        } else {
            // Three drivers take slots 0 to 2, which leaves Drivers[3] as the slot nobody drives
            // and makes cars 4 and 5 computer cars.
            SetUpRace(*state, 3);
        }
        const uint64_t before = RaceStateHash(*state);
        c.Change(*state);
        // This fails both ways: when a part of the race goes unnoticed, and when something outside
        // it alters the checksum.
        EXPECT_EQ(RaceStateHash(*state) != before, c.Seen) << c.What;
    }
}

} // namespace
