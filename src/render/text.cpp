// Bitmap text into the frame, and lap times formatted for it.
#include "render/text.h"

#include "render/raster.h"
#include "sim/laps.h"

#include <cstring>

namespace {

// For each glyph row's bits, the eight bytes it sets (0xFF) and keeps (0), leftmost pixel
// first: a glyph row is then one masked eight-byte store instead of eight guessed branches.
struct GlyphMasks {
    uint8_t Bytes[256][8];
    GlyphMasks() {
        for (int32_t bits = 0; bits < 256; ++bits) {
            for (int32_t bit = 0; bit < 8; ++bit) {
                Bytes[bits][bit] = (bits & (0x80 >> bit)) != 0 ? 0xFF : 0;
            }
        }
    }
};
const GlyphMasks Masks;

// One glyph row of every character, written left to right as one run of bytes.
void DrawGlyphRow(uint8_t* Row, const char* Text, int32_t Length, int32_t GlyphRow,
                  uint8_t Colour) {
    const uint64_t colour = 0x0101010101010101u * Colour;
    for (int32_t k = 0; k < Length; ++k, Row += 8) {
        const uint8_t bits =
            HudFont[static_cast<uint8_t>(Text[k]) * BitmapFontGlyphBytes + GlyphRow];
        uint64_t mask = 0;
        uint64_t pixels = 0;
        std::memcpy(&mask, Masks.Bytes[bits], 8);
        std::memcpy(&pixels, Row, 8);
        pixels = (pixels & ~mask) | (colour & mask);
        std::memcpy(Row, &pixels, 8);
    }
}

} // namespace

void DrawCharacters(int32_t X, int32_t Y, uint8_t Colour, const char* Text, int32_t Length) {
    for (int32_t r = 0; r < 8; ++r) {
        // The run goes on linearly past the right edge, as the HUD's layout expects; only a
        // run reaching outside the whole image is dropped.
        const int64_t start = (int64_t{Y} + r) * FrameWidth + X;
        if (start >= 0 && start + int64_t{8} * Length <= FrameBytes) {
            DrawGlyphRow(FrameBuffer + start, Text, Length, r, Colour);
        }
    }
}

void DrawText(int32_t X, int32_t Y, uint8_t Colour, const char* Text) {
    DrawCharacters(X, Y, Colour, Text, static_cast<int32_t>(strnlen(Text, MaxTextLength)));
}

void DrawTime(int32_t X, int32_t Y, int32_t Ticks, uint8_t Colour) {
    char text[LapTimeChars];
    FormatLapTime(Ticks, text);
    DrawCharacters(X, Y, Colour, text, sizeof text);
}
