// The set-ups of a race and of a watch run.
#include "sim/race_state.h"

#include "sim/computer_cars.h"
#include "sim/lap_records.h"
#include "sim/laps.h"
#include "sim/player_car.h"
#include "sim/race_progress.h"
#include "world/lap_marks.h"

#include <algorithm>

namespace {

// Place 0 is where the player starts; the others are a line along X beside it, alternating
// between two lanes.
CarState GridPlace(int32_t Place) {
    if (Place == 0) {
        return {4000, 300, StartHeading, 0, 0};
    }
    return {3700 + 150 * Place, Place % 2 == 1 ? 250 : 350, StartHeading, 0, CarColours[Place]};
}

void StartDriver(DriverState& Driver, const CarState& Place, int32_t LapStart) {
    Driver = {};
    Driver.LapStart = LapStart;
    PlayerCarState& car = Driver.PlayerCar;
    car.X = Place.X;
    car.Y = EyeHeight;
    car.Z = Place.Z;
    car.Heading = Place.Heading;
    ResetPlayerMotion(car);
    Driver.BestLapTime = NoBestLap;
    StartRoadTracking(Driver);
    StartLapRecording(Driver);
}

// What a watch run leaves in the driver slots: nobody drives, no lap is done.
void ClearDrivers(RaceState& State) {
    for (DriverState& driver : State.Drivers) {
        driver = {};
        driver.BestLapTime = NoBestLap;
    }
}

} // namespace

void SetUpRace(RaceState& State, int32_t Drivers, int32_t Laps) {
    State = {};
    State.Rules = RulesVersion;
    State.Laps = std::clamp(Laps, 0, MaxRaceLaps);
    State.DriverCount = std::clamp(Drivers, 1, MaxDrivers);
    ClearDrivers(State);
    State.CarTable.Count = RaceCars - 1;
    for (int32_t slot = 0; slot < RaceCars; ++slot) {
        const CarState place = GridPlace(slot);
        if (slot >= State.DriverCount) {
            State.CarTable.Cars[slot] = place;
            continue;
        }
        // A driven car's slot is all zero until the first step mirrors the car into it, as the
        // player's always was; only its colour is given now.
        StartDriver(State.Drivers[slot], place, GoTick(State));
        State.CarTable.Cars[slot].Colour = place.Colour;
    }
    // A lone driver's car is never seen, so it has no colour; among several each shows one, the
    // seventh car's colour for the first place.
    if (State.DriverCount > 1) {
        State.CarTable.Cars[0].Colour = CarColours[RaceCars];
    }
    StartProgress(State);
}

void SetUpWatch(RaceState& State) {
    State = {};
    State.Rules = RulesVersion;
    State.Watch = true;
    ClearDrivers(State);
    State.CarTable.Count = WatchComputerCars;
    for (int32_t slot = 1; slot <= WatchComputerCars; ++slot) {
        CarState& c = State.CarTable.Cars[slot];
        c = {4750 - 150 * slot, slot % 2 == 1 ? 250 : 350, StartHeading, 0, CarColours[slot]};
    }
    State.CameraX = 5500;
    State.CameraY = 50;
    State.CameraZ = 200;
    State.CameraHeading = 270;
}
