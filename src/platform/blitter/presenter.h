// Hands an 8-bit image and its colours from any thread to the display thread, which scales it
// into the client area, clipped to the visible rectangles, and presents it (internal).
#pragma once

#include "platform/pm.h"

#include <cstdint>
#include <vector>

constexpr int MostVisibleRects = 50;
constexpr int StagedColourCount = 256;

// Where an image goes in the client (its coordinates, origin bottom-left) and which parts of
// it are visible.
struct PresentGeometry {
    LONG DestX;
    LONG DestY;
    LONG DestWidth;
    LONG DestHeight;
    int RectCount;
    RECTL Rects[MostVisibleRects];
};

// Any thread: copies Width x Height indices (rows LineBytes apart, top row first), the 256
// colours they stand for (0x00RRGGBB) and the geometry, and asks the display thread to present
// them. That copy is the only one a picture takes on its way to the window; Owner (a blitter
// instance, 0 for none) may present it again with RestageFrame.
void StageFrame(uintptr_t Owner, const uint8_t* Indices, int Width, int Height, int LineBytes,
                const uint32_t* Colours, const PresentGeometry& Geometry);
// Any thread: the picture Owner staged last, presented again at Geometry, when it is still the
// staged one and has Width x Height; false, and nothing asked, otherwise.
bool RestageFrame(uintptr_t Owner, int Width, int Height, const PresentGeometry& Geometry);
// Any thread: the staged picture is no longer Owner's to present again (its instance has gone);
// the screenshot key still finds it.
void DisownStagedFrame(uintptr_t Owner);
// Display thread: the staged image into the client, its colours looked up as it is scaled,
// then the menu strip over it, then the present.
void PresentStagedFrame();
// Any thread: the last staged picture at its own size (0x00RRGGBB, top row first), for the
// screenshot key; false before the first blit.
bool CopyStagedPicture(std::vector<uint32_t>& Pixels, int& Width, int& Height);
// Any thread: true while blits arrive (the last one less than a second ago), as while a race
// runs; a paused game blits nothing.
bool PicturesArriving();
