// What one step of a race tells the world outside it: laps, records and notices to show, and
// the facts the sounds follow. The step only fills this; the shell or a tool carries it out.
#pragma once

#include "sim/tick_inputs.h"

#include <cstdint>

// What the tyres did, in the order they did it within the step.
enum class SquealCommand : uint8_t {
    Stop,   // stops the squeal if it plays
    Start,  // starts it if it does not
    Volume, // sets its volume to the value
};

struct SquealAction {
    SquealCommand Command;
    int32_t Volume;
};

constexpr int32_t MaxSquealActions = 4;

struct DriverEvents {
    // Where the car stood when the computer cars moved: their engines are heard from there.
    int32_t HeardFromX;
    int32_t HeardFromZ;
    int32_t EngineSpeed; // the speed the engine's pitch follows
    int32_t SquealCount;
    SquealAction Squeal[MaxSquealActions];
    bool Impact;       // the car ran into a car ahead, or a car ran into it
    bool LapCompleted; // in LapTicks ticks
    int32_t LapTicks;
    bool NewRecord;   // that lap became the record raced against
    bool BackOnRoad;  // Backspace put the car back
    bool OffRoadHint; // long enough off the road to be told how to come back
    bool WrongWay;    // long enough against the way round to be told
    bool Finished;    // the car completed the last lap of a race of laps
};

struct RaceEvents {
    DriverEvents Drivers[MaxDrivers];
    bool Restarted; // the race started again from the grid; nothing else moved
    bool RaceOver;  // every car of a race of laps has its place
};

inline void AddSqueal(DriverEvents& Events, SquealCommand Command, int32_t Volume = 0) {
    if (Events.SquealCount < MaxSquealActions) {
        Events.Squeal[Events.SquealCount++] = {Command, Volume};
    }
}
