// Builds the palette: the bit-per-channel colour set and the two backdrop ramps.
#include "render/palette.h"

#include <cstring>

PaletteEntry Palette[PaletteEntries];

namespace {

// Index bit 0 is blue, 1 green, 2 red and 3 bright; each lit bit adds 120.
uint8_t SetChannel(int32_t Index, int32_t ChannelBit) {
    const int32_t lit = ((Index & ChannelBit) != 0) + ((Index & 8) != 0);
    return static_cast<uint8_t>(lit * 120);
}

} // namespace

void BuildPalette(PaletteEntry (&Entries)[PaletteEntries]) {
    std::memset(Entries, 0, sizeof Entries);
    for (int32_t i = 0; i < 32; ++i) {
        Entries[i] = {SetChannel(i, 1), SetChannel(i, 2), SetChannel(i, 4),
                      static_cast<uint8_t>(i > 15)};
    }
    // The sky lightens towards the horizon; the ground darkens towards the bottom of the image.
    for (int32_t i = 0; i < 50; ++i) {
        const auto sky = static_cast<uint8_t>(i * 40 / 64 + 200);
        Entries[100 + i] = {sky, sky, static_cast<uint8_t>(i * 200 / 64), 1};
        const auto earth = static_cast<uint8_t>(i * 40 / 64 * 4);
        Entries[199 - i] = {earth, static_cast<uint8_t>((i * 20 / 64 + 40) * 4), earth, 1};
    }
}
