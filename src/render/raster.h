// The 400 x 200 colour-indexed frame and the pixel, span, triangle and quadrilateral fills.
#pragma once

#include <cstdint>

constexpr int32_t FrameWidth = 400;
constexpr int32_t FrameHeight = 200;
constexpr int32_t FrameBytes = FrameWidth * FrameHeight;

// The image every drawing routine writes through: FrameBytes bytes, rows of exactly
// FrameWidth bytes, row 0 at the top. Set at the start of each frame, render thread only.
extern uint8_t* FrameBuffer;

// A screen position, possibly far outside the frame. Within one polygon the x differences must
// fit in int16 for the edges to be exact; larger ones are drawn wrongly but still safely.
struct ScreenPoint {
    int16_t x;
    int16_t y;
};

// None of the fills writes outside the frame, whatever the coordinates.
void PutPixel(int32_t X, int32_t Y, uint8_t Colour);
// Row Y from column min(X1, X2) to max(X1, X2), both inclusive.
void FillSpan(int32_t Y, int32_t X1, int32_t X2, uint8_t Colour);
// The top row holds only the apex pixel and the bottom row only the lowest vertex.
void FillTriangle(ScreenPoint P1, ScreenPoint P2, ScreenPoint P3, uint8_t Colour);
// A convex quadrilateral in any vertex order; vertices on one row break ties by argument order.
void FillQuad(ScreenPoint P1, ScreenPoint P2, ScreenPoint P3, ScreenPoint P4, uint8_t Colour);
