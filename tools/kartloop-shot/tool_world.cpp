// Loads the world in the order of the game's start-up, without a window or sound device.
#include "tool_world.h"

#include "render/palette.h"
#include "sim/coordination.h"
#include "sim/race_world.h"

bool LoadToolWorld() {
    if (!LoadRaceWorld()) {
        return false;
    }
    BuildPalette(Palette);
    ScreenWidth = 1024;
    ScreenHeight = 768;
    return true;
}
