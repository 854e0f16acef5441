// Bitmap text into the frame, and lap times formatted for it.
#include "render/text.h"

#include "render/raster.h"
#include "sim/laps.h"

#include <cstring>

namespace {

// One glyph row of every character, written left to right as one run of bytes.
void DrawGlyphRow(uint8_t* Row, const char* Text, int32_t Length, int32_t GlyphRow,
                  uint8_t Colour) {
    for (int32_t k = 0; k < Length; ++k) {
        const uint8_t bits =
            HudFont[static_cast<uint8_t>(Text[k]) * BitmapFontGlyphBytes + GlyphRow];
        for (int32_t bit = 0; bit < 8; ++bit) {
            if (bits & (0x80 >> bit)) {
                Row[bit] = Colour;
            }
        }
        Row += 8;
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
