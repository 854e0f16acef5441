// What one tick of a race takes from outside it: per driver slot the steering, the throttle and
// the one-shot keys, the watch camera's flight, and how far the timer has gone. Whoever fills it
// (the live pointer and joystick, a demo, the autopilot, the network) is an InputSource.
#pragma once

#include <cstdint>

constexpr int32_t MaxDrivers = 4;

// Bits of a driver's one-shot events, and all of them that a game produces. A driver who leaves
// a race of several (a network peer that went away) is gone from the tick that carries it on. A
// restart carries the laps of the race it starts (0 for the endless race) in RaceEventLaps.
constexpr uint32_t RaceEventBackToRoad = 1u << 0;
constexpr uint32_t RaceEventLeave = 1u << 1;
constexpr uint32_t RaceEventRestart = 1u << 2;
constexpr uint32_t RaceEventLapsShift = 3;
constexpr uint32_t RaceEventLaps = 0x7Fu << RaceEventLapsShift;
constexpr uint32_t KnownRaceEvents =
    RaceEventBackToRoad | RaceEventLeave | RaceEventRestart | RaceEventLaps;
// The most laps a race can have.
constexpr int32_t MaxRaceLaps = 99;

constexpr uint32_t RestartEvent(int32_t Laps) {
    return RaceEventRestart | static_cast<uint32_t>(Laps) << RaceEventLapsShift;
}
constexpr int32_t RestartLaps(uint32_t Events) {
    return static_cast<int32_t>((Events & RaceEventLaps) >> RaceEventLapsShift);
}
// Events a game can produce: known bits only, and laps only with a restart, at most MaxRaceLaps.
constexpr bool KnownEventBits(uint32_t Events) {
    return (Events & ~KnownRaceEvents) == 0 && RestartLaps(Events) <= MaxRaceLaps &&
           ((Events & RaceEventRestart) != 0 || RestartLaps(Events) == 0);
}

// The widest steering and throttle a live game gives (joystick counts reach 5000 against a
// centre of 1): what a demo or a network peer may hand the step.
constexpr int32_t MaxSteerInput = 200000;
constexpr int32_t MaxThrottleInput = 1000;

// A cross-hair position in image pixels, y counted up from the bottom row. Drawn, never raced.
struct CrossHairPoint {
    int32_t X;
    int32_t Y;
};
// Where a pointer resting at the screen's centre is drawn: what a source that has no pointer
// (the autopilot, a demo that did not record one) shows.
constexpr CrossHairPoint CrossHairAtRest = {200, 100};

struct DriverInputs {
    int32_t Steer;
    int32_t Throttle;
    uint32_t Events;          // RaceEvent bits
    CrossHairPoint CrossHair; // where the driver's pointer or stick stood
};

// The free camera's flight in one watch tick: a move along X and Z, then a turn (0..359).
struct CameraCommand {
    int32_t StepX;
    int32_t StepZ;
    int32_t Turn;
};

struct TickInputs {
    int32_t Clock; // timer ticks since the previous step: usually 1, 0 or more after a delay
    DriverInputs Drivers[MaxDrivers]; // watch mode: Drivers[0].CrossHair only
    CameraCommand Camera;             // watch mode only
};

// The inputs before the first tick: what a demo's first tick is told apart from.
constexpr TickInputs TickInputsAtStart = {
    1,
    {{0, 0, 0, CrossHairAtRest},
     {0, 0, 0, CrossHairAtRest},
     {0, 0, 0, CrossHairAtRest},
     {0, 0, 0, CrossHairAtRest}},
    {0, 0, 0},
};
