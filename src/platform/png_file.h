// PNG encoding of a true-colour picture: the screenshot key and the tools write the same bytes.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of an 8-bit RGB PNG file of Width x Height pixels (0x00RRGGBB, top row first); every
// colour is kept exactly. Empty when the picture is empty or libpng fails.
std::vector<uint8_t> EncodePng(const uint32_t* Pixels, int Width, int Height);
// The same as an 8-bit RGBA file of pixels 0xAARRGGBB: icons, whose corners show through.
std::vector<uint8_t> EncodePngWithAlpha(const uint32_t* Pixels, int Width, int Height);
