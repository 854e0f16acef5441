// The race as one value: everything the outcome of a race or a watch run depends on, for one to
// four drivers. It can be copied, hashed, stepped side by side with another and thrown away.
#pragma once

#include "sim/back_to_road.h"
#include "sim/cars.h"
#include "sim/lap_records.h"
#include "sim/tick_inputs.h"

#include <cstdint>

// The version of the race rules: raised whenever a change alters what the step computes, so a
// demo, a ghost or a peer made under other rules is known as such. Rules 2 made only clean laps
// (the eight sectors of the way round in order) records and ghosts, put a car back on the road
// facing the way round, and brought the race of laps with its start, places and finish; a race
// set up by older rules is stepped by them.
constexpr uint32_t RulesVersion = 2;
constexpr uint32_t FirstRules = 1;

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
    int32_t WrongWayTicks;  // steps driven against the way round since it last drove along it
    bool WrongWayTold;      // and the notice was given for it
};

// How far a car has come in the race: its clean laps and where it is along the way round. One
// for every slot of the car table, driven and computer cars alike (rules 2 on).
struct CarProgress {
    bool CheckpointPassed; // a computer car's lap rule; a driven car's is its DriverState's
    int32_t NextSector;    // sectors of this lap entered in order, 0 .. WayRoundSectors
    int32_t ToGo;          // still to go in this lap, counted from the last sector entered in order
    int32_t CleanLaps;
    int32_t LapStart;     // a computer car's lap clock: StepTickCount when its lap began
    int32_t BestCleanLap; // ticks; NoBestLap until one
    int32_t FinishTick;   // StepTickCount when its last lap of a race of laps ended; NotFinished
    int32_t Place;        // 1 .. once the race has given it its place; 0 before
    int32_t Since;        // StepTickCount when CleanLaps or ToGo last changed
};
constexpr int32_t NotFinished = -1;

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
    uint32_t Rules;          // the rules the race runs by: RulesVersion, or an older demo's
    int32_t Laps;            // of a race of laps, 1..MaxRaceLaps; 0 for the endless race
    int32_t OverTick;        // StepTickCount when a race of laps gave every car its place
    CarProgress Progress[MaxComputerCars + 1]; // by car-table slot
};

// Race: the drivers on the first places of the grid (the first where the player starts), the
// computer cars on the rest, RaceCars cars in all; lap clocks at 0 (a race of Laps laps at its
// start signal), seed at its start, by the rules of RulesVersion. The record and RecordsTaken
// are the caller's to set afterwards, as are the rules of a replayed race.
void SetUpRace(RaceState& State, int32_t Drivers, int32_t Laps = 0);
// Watch: seven computer cars and the free camera at its start.
void SetUpWatch(RaceState& State);

// The car-table slot of the first computer car.
inline int32_t FirstComputerSlot(const RaceState& State) {
    return State.Watch ? 1 : State.DriverCount;
}
