// Loads the world in the order of the game's start-up, without a window or sound device.
#include "tool_world.h"

#include "render/angles.h"
#include "render/palette.h"
#include "sim/cars.h"
#include "sim/coordination.h"
#include "world/course.h"
#include "world/world_loading.h"

bool LoadToolWorld() {
    if (!LoadWorld()) {
        return false;
    }
    BuildArcSinTable();
    CarTable = {};
    if (!LoadCourseGrid()) {
        return false;
    }
    BuildPalette(Palette);
    ScreenWidth = 1024;
    ScreenHeight = 768;
    return true;
}
