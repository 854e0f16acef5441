// The frames of one autopilot lap of the shipped course, recorded once and replayed by the
// benchmarks: everything a frame is drawn from, and the screen polygons it paints.
#pragma once

#include "render/scene.h"
#include "sim/cars.h"

#include <cstdint>
#include <vector>

struct LapFrame {
    int32_t CameraX, CameraY, CameraZ, CameraHeading;
    CarTableType Cars;
    int32_t LapCount, LapTime, BestLapTime, Speed;
};

struct ScreenPolygon {
    int32_t VertexCount;
    ScreenPoint Points[MaxProjectedPoints];
    uint8_t Colour;
};

// Races the autopilot from the start until it completes a lap (at most MaxTicks ticks), one
// frame per tick. Needs the world loaded.
std::vector<LapFrame> RecordLap(int32_t MaxTicks);

// Puts the frame back into the globals DrawFrame reads.
void RestoreLapFrame(const LapFrame& Frame);

// The polygons RenderScene paints for the frame, in painting order.
std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame);
