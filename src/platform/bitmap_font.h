// The 8 x 8 bitmap font shared by the HUD and the window system's menus and dialogs.
#pragma once

#include <cstdint>

constexpr int32_t BitmapFontGlyphs = 256;
constexpr int32_t BitmapFontGlyphBytes = 8;

// Code page 437: glyph c is bytes c x 8 .. c x 8 + 7, one byte per pixel row (top row first),
// bit 7 the leftmost pixel, a 1 bit drawn. Printable ASCII 32..126 and the shades, box-drawing
// and block glyphs 176..223 are drawn (219 a full block), and 251, the check mark; 0, 255 and
// the other codes are blank.
extern const uint8_t BitmapFont[BitmapFontGlyphs * BitmapFontGlyphBytes];
