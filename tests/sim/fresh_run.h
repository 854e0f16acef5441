// The state a run leaves behind, put back as the program starts, so that a second run in one
// test process starts where a fresh program would (watch mode, for one, leaves the lap values
// as it finds them).
#pragma once

#include "sim/back_to_road.h"
#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "sim/laps.h"

inline void ForgetTheLastRun() {
    CarTable = {};
    PlayerCar = {};
    CameraX = CameraY = CameraZ = CameraHeading = 0;
    RandomSeed = 0;
    LapCount = LapTime = LapStart = 0;
    BestLapTime = NoBestLap;
    CheckpointPassed = false;
    LastRoadCell = {};
    OffRoadTicks = 0;
}
