// The race and watch set-ups, the grid for one to four drivers, the order of the race step, and
// what the viewer sees and hears after it.
#include "sim/race_step.h"

#include "sim/computer_cars.h"
#include "sim/laps.h"
#include "sim/player_car.h"
#include "sim/race_state.h"
#include "sim/race_state_hash.h"
#include "sim/race_viewer.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Place P of today's grid: the player's, then a line along X in two lanes.
CarState GridPlace(int32_t P) {
    if (P == 0) {
        return {4000, 300, 90, 0, 0};
    }
    return {3700 + 150 * P, P % 2 == 1 ? 250 : 350, 90, 0, CarColours[P]};
}

class RaceStep : public ::testing::Test {
  protected:
    // A race of Drivers on an all-road course, with the computer cars up to slot LastCar.
    void StartRace(int32_t Drivers, int32_t LastCar) {
        SetUpRace(*State, Drivers);
        State->CarTable.Count = LastCar;
        StartViewing(Viewer, *State, 0);
    }

    // A step with every driver coasting and the watch camera still, and the viewer after it.
    RaceEvents Step(const CameraCommand& Camera = {0, 0, 0}) {
        TickInputs inputs = TickInputsAtStart;
        inputs.Camera = Camera;
        const RaceEvents events = StepRace(*State, *World, inputs);
        FollowStep(Viewer, *State, events);
        return events;
    }

    PlayerCarState& Car(int32_t Slot = 0) { return State->Drivers[Slot].PlayerCar; }

    // Two drivers heading along +z, driver 1 close ahead of driver 0.
    void LineUpTwoDrivers() {
        StartRace(2, 1);
        Car(0).X = 4000;
        Car(0).Z = 4000;
        Car(0).Heading = Car(0).TravelDir = 0;
        Car(1).X = 4000;
        Car(1).Z = 4100;
        Car(1).Heading = Car(1).TravelDir = 0;
    }

    const std::unique_ptr<RaceWorld> World = AllRoadWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    RaceViewer Viewer{};
};

// The drivers take the first places, the computer cars the rest, seven cars in all; with one
// driver exactly the grid the game always had.
TEST_F(RaceStep, SetUpRacePutsDriversAndComputerCarsOnTheGrid) {
    for (int32_t drivers = 1; drivers <= MaxDrivers; ++drivers) {
        // What a race before this one left behind counts for nothing.
        std::memset(State.get(), 0xA5, sizeof *State);
        SetUpRace(*State, drivers);
        StartViewing(Viewer, *State, 0);
        EXPECT_FALSE(State->Watch);
        EXPECT_EQ(State->DriverCount, drivers);
        ASSERT_EQ(State->CarTable.Count, RaceCars - 1) << drivers << " drivers";
        EXPECT_EQ(State->StepTickCount, 0);
        EXPECT_EQ(State->RandomSeed, 0u);
        EXPECT_FALSE(State->RecordsTaken);
        EXPECT_EQ(State->LapRecord.Ticks, 0);
        for (int32_t d = 0; d < drivers; ++d) {
            const DriverState& driver = State->Drivers[d];
            const PlayerCarState& car = driver.PlayerCar;
            const CarState place = GridPlace(d);
            EXPECT_EQ(car.X, place.X) << drivers << " drivers, driver " << d;
            EXPECT_EQ(car.Z, place.Z) << drivers << " drivers, driver " << d;
            EXPECT_EQ(car.Y, EyeHeight);
            EXPECT_EQ(car.Heading, 90);
            EXPECT_EQ(car.TravelDir, 90);
            EXPECT_EQ(car.Speed, 0);
            EXPECT_EQ(car.GripReserve, 0);
            EXPECT_EQ(driver.LapCount, 0);
            EXPECT_EQ(driver.LapTime, 0);
            EXPECT_EQ(driver.BestLapTime, NoBestLap);
            EXPECT_FALSE(driver.CheckpointPassed);
            EXPECT_EQ(driver.LastRoadCell.Column, place.X / 100);
            EXPECT_EQ(driver.LastRoadCell.Row, place.Z / 100);
            EXPECT_EQ(driver.OffRoadTicks, 0);
            EXPECT_EQ(driver.CurrentLap.Ticks, -1);
            EXPECT_FALSE(driver.GhostCar.Present);
            // A driven car's slot waits for the first step's mirror; a lone driver's car is
            // never seen and has no colour, among several the first place shows the seventh's.
            const CarState& slot = State->CarTable.Cars[d];
            EXPECT_EQ(slot.X, 0);
            EXPECT_EQ(slot.Colour, drivers == 1 ? 0 : d == 0 ? CarColours[7] : CarColours[d]);
        }
        for (int32_t slot = drivers; slot < RaceCars; ++slot) {
            const CarState& c = State->CarTable.Cars[slot];
            const CarState place = GridPlace(slot);
            EXPECT_EQ(c.X, place.X) << drivers << " drivers, car " << slot;
            EXPECT_EQ(c.Z, place.Z) << drivers << " drivers, car " << slot;
            EXPECT_EQ(c.Heading, 90);
            EXPECT_EQ(c.Speed, 0);
            EXPECT_EQ(c.Colour, CarColours[slot]);
            // The viewer in driver 0's car hears each from where it stands.
            EXPECT_EQ(Viewer.LastDistance[slot],
                      std::abs(place.X - 4000) + std::abs(place.Z - 300));
        }
        Step();
        for (int32_t d = 0; d < drivers; ++d) {
            EXPECT_EQ(State->CarTable.Cars[d].X, GridPlace(d).X) << "the mirror of driver " << d;
            EXPECT_EQ(State->CarTable.Cars[d].Z, GridPlace(d).Z) << "the mirror of driver " << d;
        }
    }
    // With one driver the distances are the grid's as the game always heard them.
    SetUpRace(*State, 1);
    StartViewing(Viewer, *State, 0);
    const int32_t heard[] = {200, 50, 200, 350, 500, 650};
    for (int32_t slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(Viewer.LastDistance[slot], heard[slot - 1]) << slot;
    }
}

TEST_F(RaceStep, SetUpRaceTakesOneToFourDrivers) {
    for (const int32_t asked : {-3, 0, 5, 100}) {
        SetUpRace(*State, asked);
        EXPECT_EQ(State->DriverCount, asked < 1 ? 1 : MaxDrivers) << asked;
        EXPECT_EQ(State->CarTable.Count, RaceCars - 1) << asked;
    }
}

TEST_F(RaceStep, SetUpWatchSevenCarsAndTheFreeCamera) {
    std::memset(State.get(), 0xA5, sizeof *State);
    SetUpWatch(*State);
    EXPECT_TRUE(State->Watch);
    EXPECT_EQ(State->DriverCount, 0);
    EXPECT_EQ(FirstComputerSlot(*State), 1);
    ASSERT_EQ(State->CarTable.Count, 7);
    for (int32_t slot = 1; slot <= 7; ++slot) {
        EXPECT_EQ(State->CarTable.Cars[slot].X, 4750 - 150 * slot) << slot;
        EXPECT_EQ(State->CarTable.Cars[slot].Z, slot % 2 == 1 ? 250 : 350) << slot;
        EXPECT_EQ(State->CarTable.Cars[slot].Colour, CarColours[slot]) << slot;
    }
    EXPECT_EQ(State->CarTable.Cars[7].Colour, 16);
    EXPECT_EQ(State->CarTable.Cars[0].X, 0);
    EXPECT_EQ(State->CameraX, 5500);
    EXPECT_EQ(State->CameraY, 50);
    EXPECT_EQ(State->CameraZ, 200);
    EXPECT_EQ(State->CameraHeading, 270);
    EXPECT_EQ(State->Drivers[0].LapCount, 0);
    EXPECT_EQ(State->Drivers[0].BestLapTime, NoBestLap);
}

TEST_F(RaceStep, HoldsTheDriversOnTheCourse) {
    const struct {
        int32_t x, z, heading, clippedX, clippedZ;
    } cases[] = {{8090, 4000, 90, 8100, 4000},
                 {5, 4000, 270, 0, 4000},
                 {4000, 8095, 0, 4000, 8100},
                 {4000, 3, 180, 4000, 0}};
    for (const auto& c : cases) {
        StartRace(1, 0);
        Car().X = c.x;
        Car().Z = c.z;
        Car().Heading = Car().TravelDir = c.heading;
        Car().Speed = 600;
        Step();
        EXPECT_EQ(Car().X, c.clippedX);
        EXPECT_EQ(Car().Z, c.clippedZ);
        // Slot 0 and the viewer's camera follow the driver.
        EXPECT_EQ(State->CarTable.Cars[0].X, c.clippedX);
        EXPECT_EQ(State->CarTable.Cars[0].Speed, Car().Speed);
        EXPECT_EQ(Viewer.CameraX, c.clippedX);
        EXPECT_EQ(Viewer.CameraY, EyeHeight);
        EXPECT_EQ(Viewer.CameraHeading, c.heading);
    }
}

TEST_F(RaceStep, ADriversPushLandsAfterTheMirrorAndIsAnImpact) {
    StartRace(1, 1);
    Car().X = 4000;
    Car().Z = 4000;
    Car().Heading = Car().TravelDir = 0;
    State->CarTable.Cars[1] = {4000, 4100, 0, 0, 17};
    const RaceEvents events = Step();
    // Car 1 crept 0 units; the driver, 100 behind it, is pushed back by 25 after slot 0 and
    // the camera took its position.
    EXPECT_EQ(State->CarTable.Cars[0].Z, 4000);
    EXPECT_EQ(Viewer.CameraZ, 4000);
    EXPECT_EQ(Car().Z, 3975);
    EXPECT_TRUE(events.Drivers[0].Impact);
}

TEST_F(RaceStep, DriversRunningIntoEachOtherAreBothImpacts) {
    LineUpTwoDrivers();
    const RaceEvents events = Step();
    EXPECT_TRUE(events.Drivers[0].Impact) << "driver 0 ran into driver 1";
    EXPECT_TRUE(events.Drivers[1].Impact) << "driver 1 was run into";
    EXPECT_EQ(Car(0).Z, 3975);
    // Each test moves its own car only, out of the other's mirror of before the pushes.
    EXPECT_EQ(Car(1).Z, 4125);
}

// A driver who leaves is gone from the tick that says so: its car stands where it was, nothing
// runs into it, the viewer neither sees nor hears it, and the checksum tells the race apart from
// one where it stayed; a lone driver never leaves.
TEST_F(RaceStep, ALeavingDriverIsGoneFromThatTickOn) {
    LineUpTwoDrivers();
    const RaceState stayed = *State;
    TickInputs inputs = TickInputsAtStart;
    inputs.Drivers[1].Events = RaceEventLeave;
    inputs.Drivers[1].Throttle = 40;
    const RaceEvents events = StepRace(*State, *World, inputs);
    EXPECT_TRUE(State->Drivers[1].Left);
    EXPECT_TRUE(CarGone(State->CarTable, 1));
    EXPECT_FALSE(events.Drivers[0].Impact) << "driver 0 drove through where driver 1 stood";
    EXPECT_FALSE(events.Drivers[1].Impact);
    EXPECT_EQ(Car(1).Z, 4100);
    EXPECT_EQ(Car(1).Speed, 0) << "a car that left takes no throttle";
    EXPECT_FALSE(HearsCar(Viewer, *State, 1));
    RaceState other = stayed;
    StepRace(other, *World, TickInputsAtStart);
    EXPECT_NE(RaceStateHash(*State), RaceStateHash(other));
    // Later ticks leave it where it is, whatever its inputs say.
    inputs.Drivers[1].Events = 0;
    StepRace(*State, *World, inputs);
    EXPECT_EQ(Car(1).Z, 4100);

    StartRace(1, 1);
    inputs.Drivers[0].Events = RaceEventLeave;
    StepRace(*State, *World, inputs);
    EXPECT_FALSE(State->Drivers[0].Left);
    EXPECT_EQ(State->CarTable.Gone, 0u);
}

// The engines are heard from where the viewer's car stood when the computer cars moved, each
// car coming closer or going away, never the viewer's own.
TEST_F(RaceStep, TheViewerHearsEveryCarButItsOwn) {
    for (const int32_t viewer : {0, 1}) {
        StartRace(2, 2);
        StartViewing(Viewer, *State, viewer);
        Viewer.LastDistance[2] = 600;
        State->CarTable.Cars[2] = {500, 0, 0, 300, 17};
        RaceEvents events{};
        events.Drivers[viewer].HeardFromX = 0;
        events.Drivers[viewer].HeardFromZ = 0;
        events.Drivers[1 - viewer].HeardFromX = 9000; // the other driver is heard nowhere
        State->CarTable.Cars[1 - viewer] = {0, 300, 0, 0, 0};
        FollowStep(Viewer, *State, events);
        EXPECT_EQ(Viewer.Heard[2].Distance, 500) << "viewer " << viewer;
        EXPECT_EQ(Viewer.Heard[2].Closing, 10) << "viewer " << viewer;
        EXPECT_EQ(Viewer.LastDistance[2], 500);
        EXPECT_EQ(Viewer.Heard[1 - viewer].Distance, 300) << "the other driver's car";
        EXPECT_FALSE(HearsCar(Viewer, *State, viewer));
        EXPECT_TRUE(HearsCar(Viewer, *State, 1 - viewer));
        EXPECT_FALSE(HearsCar(Viewer, *State, 3)) << "beyond the car table";

        State->CarTable.Cars[2].X = 1500;
        FollowStep(Viewer, *State, events);
        EXPECT_EQ(Viewer.Heard[2].Distance, 1500);
        EXPECT_EQ(Viewer.Heard[2].Closing, -50) << "going away fast, held at -50";
    }
}

TEST_F(RaceStep, WatchEnginesAreHeardFromTheCameraBeforeItsFlightAndSlotZeroStaysEmpty) {
    SetUpWatch(*State);
    StartViewing(Viewer, *State, 0);
    for (int i = 0; i < 50; ++i) {
        const int32_t listenX = Viewer.ListenX;
        const int32_t listenZ = Viewer.ListenZ;
        Step({3, -4, i % 2 == 0 ? 1 : 0});
        for (int32_t slot = 1; slot <= 7; ++slot) {
            const CarState& c = State->CarTable.Cars[slot];
            ASSERT_EQ(Viewer.Heard[slot].Distance,
                      std::abs(c.X - listenX) + std::abs(c.Z - listenZ))
                << "step " << i << ", car " << slot;
        }
        ASSERT_EQ(Viewer.ListenX, State->CameraX);
        ASSERT_EQ(Viewer.ListenZ, State->CameraZ);
        ASSERT_EQ(Viewer.CameraHeading, State->CameraHeading);
    }
    EXPECT_EQ(State->CameraX, 5500 + 150);
    EXPECT_EQ(State->CameraZ, 200 - 200);
    EXPECT_EQ(State->CameraHeading, 270 + 25);
    const CarState& empty = State->CarTable.Cars[0];
    EXPECT_EQ(empty.X, 0);
    EXPECT_EQ(empty.Z, 0);
    EXPECT_EQ(empty.Heading, 0);
    EXPECT_EQ(empty.Speed, 0);
    EXPECT_EQ(State->Drivers[0].LapCount, 0);
    EXPECT_EQ(State->Drivers[0].PlayerCar.X, 0) << "nobody drives in watch mode";
}

} // namespace
