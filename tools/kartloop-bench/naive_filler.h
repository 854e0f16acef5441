// A straightforward scanline filler, the yardstick for our own fills: the same backdrop and the
// same screen polygons, each row's ends found by intersecting every edge with the row.
#pragma once

#include "lap_frames.h"

#include <cstdint>
#include <vector>

// Paints the backdrop and then the polygons of 3 to 5 points, in order, into a 400 x 200 image.
void DrawNaiveFrame(uint8_t* Image, const std::vector<ScreenPolygon>& Polygons);
