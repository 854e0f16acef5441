// A scene far denser than any course file may hold: the shipped scenery several times over.
#pragma once

#include "world/polygon.h"

#include <cstdint>
#include <vector>

// Copies of World's polygons, copy k moved k x 40 drawing units along x and z, so that the
// copies overlap on the screen without hiding one another exactly. Built directly, past the
// reader's cap on the polygon count.
std::vector<WorldPolygon> DenseScenery(int32_t Copies);
