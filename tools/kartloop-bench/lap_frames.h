// The frames of one autopilot lap of the shipped course, recorded once and replayed by the
// benchmarks: everything a frame is drawn from, and the screen polygons it paints.
#pragma once

#include "render/frame.h"
#include "render/scene.h"
#include "world/race_world.h"

#include <cstdint>
#include <vector>

// The world every benchmark draws; main loads it first.
extern const RaceWorld* BenchWorld;

// A frame is what it is drawn from.
using LapFrame = FrameSnapshot;

struct ScreenPolygon {
    int32_t VertexCount;
    ScreenPoint Points[MaxProjectedPoints];
    uint8_t Colour;
};

// Races the autopilot from the start until it completes a lap (at most MaxTicks ticks), one
// frame per tick. Needs the world loaded.
std::vector<LapFrame> RecordLap(int32_t MaxTicks);

// Cameras the lap never takes, over the whole area it covers: a 5 x 5 grid, at the lap's
// camera height and 20, 200 and 2000 course units above it, looking in eight directions, with
// the cars where the lap starts. High scenery seen from close by lands far off the screen.
std::vector<LapFrame> ViewpointFrames(const std::vector<LapFrame>& Lap);

// The polygons RenderScene paints for the frame, in painting order: of the world, or of the
// Count polygons of another static scene.
std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame);
std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame, const WorldPolygon* Scenery,
                                            int32_t Count);
