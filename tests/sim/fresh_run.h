// The state a run leaves behind, put back as the program starts, so that a second run in one
// test process starts where a fresh program would (watch mode, for one, leaves the lap values
// as it finds them); and the shipped course that whole runs drive on.
#pragma once

#include "angles/angles.h"
#include "platform/pm.h"
#include "sim/back_to_road.h"
#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "shell/coordination.h"
#include "sim/laps.h"
#include "sound/mixer.h"
#include "world/course.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

// ForgetTheLastRun, no channel sounding, and the pointer at the centre of a 1024 x 768 screen:
// wheel straight, coasting, watch camera still.
inline void StartLikeTheProgram() {
    ForgetTheLastRun();
    ClearMixerChannels();
    ScreenWidth.store(1024);
    ScreenHeight.store(768);
    SetPointerPos(512, 384);
}

// The source tree's Folder (a data folder) as the current folder, its course grid read and the
// angle tables built, as the start-up leaves them for the steps.
inline void EnterShippedCourse(const char* Folder) {
    const char* root = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::filesystem::current_path(std::filesystem::path(root) / Folder);
    BuildAngleTables();
    BuildArcSinTable();
    ASSERT_TRUE(LoadCourseGrid());
}
