// The debug trace of the playing mix buffer over a finished 400 x 200 frame.
#pragma once

#include <cstdint>

// Draws Count dots (at most 551), dot i at column i and row (byte 2i of the playing buffer) / 2,
// in Colour. Columns beyond 399 are left out; nothing outside the frame is written. Safe to
// call while the mixer runs on another thread.
void DrawSoundBuffer(uint8_t* Frame, uint8_t Colour, int32_t Count);
