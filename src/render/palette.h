// The one 256-colour palette of the run: the 16-colour set twice, a sky ramp and a ground ramp.
#pragma once

#include <cstdint>

// One entry in the display's order.
struct PaletteEntry {
    uint8_t Blue;
    uint8_t Green;
    uint8_t Red;
    uint8_t Options; // 1 (reserved) for 16..31 and the ramps, else 0
};

constexpr int32_t PaletteEntries = 256;

// 0..15 and 16..31 the 16-colour set, 100..149 the sky ramp, 150..199 the ground ramp, all
// other entries black. Built once on the main thread before any worker exists, then read-only.
extern PaletteEntry Palette[PaletteEntries];

void BuildPalette(PaletteEntry (&Entries)[PaletteEntries]);
