// The race as one value: everything the outcome of a race or a watch run depends on, for one to
// four drivers. It can be copied, hashed, stepped side by side with another and thrown away.
#pragma once

#include "sim/back_to_road.h"
#include "sim/cars.h"
#include "sim/lap_records.h"
#include "sim/tick_inputs.h"

#include <cstdint>

// The version of the race rules: raised whenever a change alters what the step computes, so a
// demo, a ghost or a peer made under other rules is known as such.
constexpr uint32_t RulesVersion = 1;

constexpr int32_t RaceCars = 7; // drivers and computer cars of a race together
constexpr int32_t WatchComputerCars = 7;

// One driver slot: the driven car, its laps and its way back to the road.
struct DriverState {
    PlayerCarState PlayerCar;
    int32_t LapCount;
    int32_t LapTime;     // ticks since the current lap began
    int32_t BestLapTime; // NoBestLap until a lap is completed
    int32_t LapStart;    // StepTickCount when the current lap began
    bool CheckpointPassed;
    RoadCellRecord LastRoadCell;
    int32_t OffRoadTicks; // steps since the car left the road (up to the hint, and one more)
    LapPath CurrentLap;   // the lap being driven; Ticks is the last tick noted, -1 before it
    bool CurrentLapTooLong;
    GhostCarState GhostCar; // the record lap at the tick of this driver's lap
    bool Left;              // the driver has left the race: the car stands still, unseen
};

struct RaceState {
    bool Watch;
    int32_t DriverCount; // 1..MaxDrivers in a race, 0 in watch mode
    DriverState Drivers[MaxDrivers];
    CarTableType CarTable;
    // The free camera of watch mode; a race's camera follows whoever watches it (RaceViewer).
    int32_t CameraX;
    int32_t CameraY;
    int32_t CameraZ;
    int32_t CameraHeading;
    // A faster lap of a driver becomes LapRecord: a race that keeps records, or a replay of one.
    bool RecordsTaken;
    LapRecordType LapRecord; // the record raced against; Ticks 0 for none
    uint32_t RandomSeed;     // the computer cars' draws
    int32_t StepTickCount;   // the timer's count as the step saw it: the lap clock
};

// Race: the drivers on the first places of the grid (the first where the player starts), the
// computer cars on the rest, RaceCars cars in all; lap clocks at 0, seed at its start. The
// record and RecordsTaken are the caller's to set afterwards.
void SetUpRace(RaceState& State, int32_t Drivers);
// Watch: seven computer cars and the free camera at its start.
void SetUpWatch(RaceState& State);

// The car-table slot of the first computer car.
inline int32_t FirstComputerSlot(const RaceState& State) {
    return State.Watch ? 1 : State.DriverCount;
}
