// HUD text: the 8 x 8 font, strings and lap times drawn into the frame.
#pragma once

#include "platform/bitmap_font.h"

#include <cstdint>

// The HUD draws with the font the menus and dialogs use.
constexpr const uint8_t* HudFont = BitmapFont;

constexpr int32_t MaxTextLength = 80;

// Text (cut to its first 80 characters) with its top-left corner at (X, Y), transparent
// background; character k covers columns X + 8k .. X + 8k + 7 of rows Y .. Y + 7. A glyph row
// whose run of bytes would leave the image is left out.
void DrawText(int32_t X, int32_t Y, uint8_t Colour, const char* Text);

// Exactly Length characters of any code (0 included), otherwise as DrawText.
void DrawCharacters(int32_t X, int32_t Y, uint8_t Colour, const char* Text, int32_t Length);

// Ticks of the 18.2 Hz game timer as "mm:ss:hh" (minutes, seconds, hundredths); from 100
// minutes on the first character runs past "9".
void DrawTime(int32_t X, int32_t Y, int32_t Ticks, uint8_t Colour);
