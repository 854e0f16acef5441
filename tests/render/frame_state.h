// The globals a drawn frame reads, back to a plain start: an empty world on one backdrop colour,
// default settings, no joystick, no lap done yet, and the pointer at rest in the middle of a
// 1024 x 768 screen. The cars and the course are each test's own.
#pragma once

#include "platform/pm.h"
#include "shell/coordination.h"
#include "shell/joystick.h"
#include "sim/laps.h"
#include "files/settings.h"
#include "world/polygon.h"
#include "world/world_loading.h"

#include <algorithm>
#include <cstdint>

inline void ResetFrameState(uint8_t Backdrop) {
    std::fill_n(BackdropColour, BackdropRows, Backdrop);
    World.Count = 0;
    GameSettings = {};
    JoystickPresent = false;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    SetPointerPos(512, 384);
    LapCount = 0;
    LapTime = 0;
    BestLapTime = NoBestLap;
}
