// Loads the world in the order of the game's start-up, without a window or sound device.
#include "tool_world.h"

#include "render/palette.h"
#include "world/world_loading.h"

#include <cstdio>

bool LoadToolWorld(RaceWorld& World, const std::string& Folder) {
    std::string failure;
    if (!LoadRaceWorld(World, Folder, failure)) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    BuildPalette(Palette);
    return true;
}
