// The step of a race and of a watch run.
#include "sim/race_step.h"

#include "angles/angles.h"
#include "sim/autopilot.h"
#include "sim/back_to_road.h"
#include "sim/computer_cars.h"
#include "sim/lap_records.h"
#include "sim/laps.h"
#include "sim/player_car.h"
#include "sim/race_progress.h"
#include "sim/wrong_way.h"

#include <algorithm>
#include <climits>

namespace {

void TakeControls(PlayerCarState& Car, const DriverInputs& Inputs) {
    Car.Steer = Inputs.Steer;
    Car.Throttle = Inputs.Throttle;
}

void ClipToCourse(PlayerCarState& Car) {
    Car.X = ClipToRange(Car.X + Car.StepX, 0, CourseLimit);
    Car.Z = ClipToRange(Car.Z + Car.StepZ, 0, CourseLimit);
}

// The push lands after the mirror: the others see it one step later.
void CollideDriver(RaceState& State, int32_t Slot, RaceEvents& Events) {
    PlayerCarState& car = State.Drivers[Slot].PlayerCar;
    const CarContact contact = CollideWithCars(State.CarTable, State.DriverCount, car.X, car.Z,
                                               car.Speed, car.Heading, Slot);
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        if ((contact.DriversTouched >> d & 1u) != 0) {
            Events.Drivers[d].Impact = true;
        }
    }
    if (contact.Ahead) {
        Events.Drivers[Slot].Impact = true;
    }
}

// Since rules 2 the race knows the way round: clean laps, the race of laps, the way back.
bool KnowsTheWayRound(const RaceState& State) {
    return State.Rules >= 2;
}

void FinishDriverStep(RaceState& State, const RaceWorld& World, int32_t Slot, RaceEvents& Events) {
    DriverState& driver = State.Drivers[Slot];
    DriverEvents& events = Events.Drivers[Slot];
    CollideDriver(State, Slot, Events);
    TrackRoad(driver, World.Course, events);
    const bool lapCompleted = CheckLap(driver, State.StepTickCount);
    if (lapCompleted) {
        events.LapCompleted = true;
        events.LapTicks = driver.LapTime;
    }
    bool recordable = lapCompleted;
    if (KnowsTheWayRound(State)) {
        recordable = FollowProgress(State, World.Route, Slot, driver.CheckpointPassed, lapCompleted,
                                    driver.LapTime);
        if (World.Route.Found && !DriverDone(State, Slot)) {
            TrackWrongWay(driver, World.Route, events);
        }
    }
    FollowLapRecord(State, Slot, lapCompleted, recordable, events);
}

// Before the start signal nothing moves: the cars stand on the grid, seen where they stand.
void HoldOnTheGrid(RaceState& State, const RaceWorld& World, RaceEvents& Events) {
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        const PlayerCarState& car = State.Drivers[d].PlayerCar;
        Events.Drivers[d].HeardFromX = car.X;
        Events.Drivers[d].HeardFromZ = car.Z;
        MirrorPlayerCar(State, d);
        FollowProgress(State, World.Route, d, false, false, 0);
    }
    FollowComputerProgress(State, World.Route);
}

// A driver's inputs, or the autopilot's once the driver's race is done.
DriverInputs InputsOf(const RaceState& State, const RaceWorld& World, const TickInputs& Inputs,
                      int32_t Slot) {
    DriverInputs inputs = Inputs.Drivers[Slot];
    if (DriverDone(State, Slot)) {
        DriveByAutopilot(State, World.Course, Slot, inputs);
        inputs.Events = 0;
    }
    return inputs;
}

// A driver leaves only a race of several, so that a race always keeps someone at the wheel; its
// car stops where it was and is gone from the table, and its slot stays its own.
void TakeLeaves(RaceState& State, const TickInputs& Inputs) {
    if (State.DriverCount < 2) {
        return;
    }
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        if ((Inputs.Drivers[d].Events & RaceEventLeave) != 0) {
            State.Drivers[d].Left = true;
            State.CarTable.Gone |= 1u << d;
        }
    }
}

void StepRaceCars(RaceState& State, const RaceWorld& World, const TickInputs& Inputs,
                  RaceEvents& Events) {
    // A driver may leave during the start signal too.
    TakeLeaves(State, Inputs);
    const bool wayRound = KnowsTheWayRound(State);
    if (wayRound && BeforeGo(State)) {
        HoldOnTheGrid(State, World, Events);
        return;
    }
    const int32_t drivers = State.DriverCount;
    DriverInputs inputs[MaxDrivers];
    for (int32_t d = 0; d < drivers; ++d) {
        inputs[d] = InputsOf(State, World, Inputs, d);
    }
    const WayRound* route = wayRound && World.Route.Found ? &World.Route : nullptr;
    for (int32_t d = 0; d < drivers; ++d) {
        if (!State.Drivers[d].Left && (inputs[d].Events & RaceEventBackToRoad) != 0) {
            ReturnToRoad(State.Drivers[d], route, Events.Drivers[d]);
        }
    }
    for (int32_t d = 0; d < drivers; ++d) {
        if (State.Drivers[d].Left) {
            continue;
        }
        PlayerCarState& car = State.Drivers[d].PlayerCar;
        TakeControls(car, inputs[d]);
        StepPlayerCar(car, World.Course, Events.Drivers[d]);
        Events.Drivers[d].HeardFromX = car.X;
        Events.Drivers[d].HeardFromZ = car.Z;
    }
    StepComputerCars(State, World.Course, Events);
    for (int32_t d = 0; d < drivers; ++d) {
        if (!State.Drivers[d].Left) {
            ClipToCourse(State.Drivers[d].PlayerCar);
            MirrorPlayerCar(State, d);
        }
    }
    for (int32_t d = 0; d < drivers; ++d) {
        if (!State.Drivers[d].Left) {
            FinishDriverStep(State, World, d, Events);
        }
    }
    if (wayRound) {
        FollowComputerProgress(State, World.Route);
        JudgeRace(State, Events);
    }
}

// A driver's restart, with the laps of the race it asks for; -1 when nobody asked. The rules
// before 2 knew no restart.
int32_t RestartAskedFor(const RaceState& State, const TickInputs& Inputs) {
    if (State.Watch || !KnowsTheWayRound(State)) {
        return -1;
    }
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        if ((Inputs.Drivers[d].Events & RaceEventRestart) != 0) {
            return RestartLaps(Inputs.Drivers[d].Events);
        }
    }
    return -1;
}

// The same race again from the grid, by the same rules, against the record as it is now.
void RestartRace(RaceState& State, int32_t Laps) {
    static thread_local LapRecordType record; // too large for a stack; each thread's own
    record = State.LapRecord;
    const uint32_t rules = State.Rules;
    const bool records = State.RecordsTaken;
    SetUpRace(State, State.DriverCount, Laps);
    State.Rules = rules;
    State.RecordsTaken = records;
    State.LapRecord = record;
}

// A camera flown far enough by a hostile demo stops at the edge of the numbers instead of
// wrapping round.
int32_t AddClamped(int32_t Value, int32_t Step) {
    return static_cast<int32_t>(
        std::clamp(int64_t{Value} + Step, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

void FlyCamera(RaceState& State, const CameraCommand& Camera) {
    State.CameraX = AddClamped(State.CameraX, Camera.StepX);
    State.CameraZ = AddClamped(State.CameraZ, Camera.StepZ);
    State.CameraHeading = WrapAngle(State.CameraHeading + Camera.Turn);
}

} // namespace

void MirrorPlayerCar(RaceState& State, int32_t Slot) {
    const PlayerCarState& car = State.Drivers[Slot].PlayerCar;
    CarState& mirror = State.CarTable.Cars[Slot];
    mirror.X = car.X;
    mirror.Z = car.Z;
    mirror.Heading = car.Heading;
    mirror.Speed = car.Speed;
}

RaceEvents StepRace(RaceState& State, const RaceWorld& World, const TickInputs& Inputs) {
    RaceEvents events{};
    const int32_t restart = RestartAskedFor(State, Inputs);
    if (restart >= 0) {
        RestartRace(State, restart);
        events.Restarted = true;
        return events;
    }
    State.StepTickCount += Inputs.Clock;
    if (State.Watch) {
        StepComputerCars(State, World.Course, events);
        FlyCamera(State, Inputs.Camera);
    } else {
        StepRaceCars(State, World, Inputs, events);
    }
    return events;
}
