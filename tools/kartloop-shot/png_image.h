// Writing a frame as an RGB PNG file, colours through the game's palette.
#pragma once

#include <cstdint>

// Frame is FrameBytes palette indices; each pixel becomes Scale x Scale pixels (nearest
// neighbour). False, with a line on stderr, when the file cannot be written.
bool WriteFramePng(const char* Path, const uint8_t* Frame, int32_t Scale);
