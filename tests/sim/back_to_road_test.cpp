// Back to the road: the last road cell under a driven car, the return to it on the driver's
// Backspace, and the hint after a long excursion, as the race step tells them.
#include "sim/back_to_road.h"

#include "sim/controls.h"
#include "sim/race_state.h"
#include "sim/race_step.h"
#include "sim/race_viewer.h"
#include "sim_fixture.h"
#include "world/course.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int32_t Centre = 384;

class BackToRoad : public ::testing::Test {
  protected:
    // A race of Drivers and no computer car, watched from driver 0's car.
    void StartRace(int32_t Drivers = 1) {
        SetUpRace(*State, Drivers);
        State->CarTable.Count = Drivers - 1;
        StartViewing(Viewer, *State, 0);
    }

    // One step with the pointer of every driver at (X, Y) of a 1024 x 768 screen, and Keys
    // pressed by driver KeysOf.
    RaceEvents Step(int32_t X = 512, int32_t Y = Centre, uint32_t Keys = 0, int32_t KeysOf = 0) {
        TickInputs inputs = TickInputsAtStart;
        for (int32_t d = 0; d < State->DriverCount; ++d) {
            DriveByPointer({X, Y, 1024, 768}, State->Drivers[d].PlayerCar.Speed, inputs.Drivers[d]);
        }
        inputs.Drivers[KeysOf].Events = Keys;
        const RaceEvents events = StepRace(*State, *World, inputs);
        FollowStep(Viewer, *State, events);
        return events;
    }

    // A road along row 3 (Z 300..399) through an off-road field: the start (4000, 300) is on it.
    void RoadAlongRowThree() const {
        FillOffRoad(World->Course);
        for (int32_t column = 0; column < CourseSize; ++column) {
            SetOffRoad(World->Course, column, 3, false);
        }
    }

    PlayerCarState& Car(int32_t Slot = 0) { return State->Drivers[Slot].PlayerCar; }

    const std::unique_ptr<RaceWorld> World = AllRoadWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    RaceViewer Viewer{};
};

TEST_F(BackToRoad, ReturnsToTheLastRoadCellFacingTheWayItDroveThere) {
    StartRace();
    RoadAlongRowThree();
    // Full throttle and a hard right: the car leaves the road towards -z and skids onto the grass.
    RoadCellRecord expected{};
    int32_t offRoadSteps = 0;
    for (int32_t tick = 0; tick < 400 && offRoadSteps < 30; ++tick) {
        const RaceEvents events = Step(1000, 767);
        EXPECT_FALSE(events.Drivers[0].BackOnRoad);
        if (!IsOffRoadAt(World->Course, Car().X, Car().Z)) {
            expected = {Car().X / 100, Car().Z / 100, Car().TravelDir};
        } else {
            ++offRoadSteps;
        }
    }
    ASSERT_EQ(offRoadSteps, 30) << "the car never left the road";
    ASSERT_NE(Car().Speed, 0);
    ASSERT_NE(Car().Heading, expected.Heading) << "the car turned on since it left";
    // Lap progress made so far must survive the return.
    DriverState& driver = State->Drivers[0];
    driver.CheckpointPassed = true;
    const int32_t lapStart = driver.LapStart;
    const int32_t lapTime = driver.LapTime;

    // Coasting: a car at standstill stays there.
    const RaceEvents events = Step(512, Centre, RaceEventBackToRoad);
    EXPECT_EQ(Car().X, expected.Column * 100 + 50);
    EXPECT_EQ(Car().Z, expected.Row * 100 + 50);
    EXPECT_EQ(Car().Heading, expected.Heading);
    EXPECT_EQ(Car().TravelDir, expected.Heading);
    EXPECT_EQ(Car().Speed, 0);
    EXPECT_FALSE(Car().Skidding);
    EXPECT_FALSE(Car().WasSkidding);
    EXPECT_EQ(Car().YawRate, 0);
    EXPECT_EQ(Squeals(events.Drivers[0]), "stop, stop") << "the return, then the standing car";
    EXPECT_TRUE(driver.CheckpointPassed);
    EXPECT_EQ(driver.LapStart, lapStart);
    EXPECT_EQ(driver.LapTime, lapTime + 1);
    EXPECT_EQ(driver.LapCount, 0);
    // The camera and the car table see the car where it now stands.
    EXPECT_EQ(Viewer.CameraX, Car().X);
    EXPECT_EQ(State->CarTable.Cars[0].Z, Car().Z);
    EXPECT_TRUE(events.Drivers[0].BackOnRoad);

    // One press is one return: the next step drives on from there.
    EXPECT_FALSE(Step(512, 767).Drivers[0].BackOnRoad);
    EXPECT_GT(Car().Speed, 0);
}

TEST_F(BackToRoad, EachDriversBackspaceReturnsOnlyItsOwnCar) {
    StartRace(3);
    for (int32_t tick = 0; tick < 20; ++tick) {
        Step(512, 767);
    }
    const RoadCellRecord last = State->Drivers[1].LastRoadCell;
    ASSERT_GT(Car(1).Speed, 0);
    const RaceEvents events = Step(512, Centre, RaceEventBackToRoad, 1); // coasting
    for (int32_t d = 0; d < 3; ++d) {
        EXPECT_EQ(events.Drivers[d].BackOnRoad, d == 1) << "driver " << d;
    }
    // Driver 1 stands on the centre of the cell it last drove on; the others drove on.
    EXPECT_EQ(Car(1).Speed, 0);
    EXPECT_EQ(Car(1).X, last.Column * 100 + 50);
    EXPECT_EQ(Car(1).Z, last.Row * 100 + 50);
    EXPECT_GT(Car(0).Speed, 0);
    EXPECT_GT(Car(2).Speed, 0);
}

TEST_F(BackToRoad, TheHintComesOncePerExcursionAfterFiveSeconds) {
    StartRace();
    FillOffRoad(World->Course); // the standing car is off the road from the first step
    int32_t hints = 0;
    for (int32_t tick = 1; tick <= 300; ++tick) {
        hints += Step().Drivers[0].OffRoadHint ? 1 : 0;
        EXPECT_EQ(hints, tick < OffRoadHintTicks ? 0 : 1) << "tick " << tick;
    }

    // Driving back onto the road ends the excursion; leaving it again starts a new one.
    const int32_t column = Car().X / 100;
    const int32_t row = Car().Z / 100;
    SetOffRoad(World->Course, column, row, false);
    EXPECT_FALSE(Step().Drivers[0].OffRoadHint);
    EXPECT_EQ(State->Drivers[0].OffRoadTicks, 0);
    SetOffRoad(World->Course, column, row, true);
    for (int32_t tick = 1; tick <= OffRoadHintTicks; ++tick) {
        EXPECT_EQ(Step().Drivers[0].OffRoadHint, tick == OffRoadHintTicks) << "tick " << tick;
    }

    // So does the way back: the start cell, off-road here, is where it returns to.
    EXPECT_TRUE(Step(512, Centre, RaceEventBackToRoad).Drivers[0].BackOnRoad);
    for (int32_t tick = 2; tick <= OffRoadHintTicks; ++tick) {
        EXPECT_EQ(Step().Drivers[0].OffRoadHint, tick == OffRoadHintTicks) << "tick " << tick;
    }
}

} // namespace
