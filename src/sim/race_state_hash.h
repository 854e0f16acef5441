// One number for the state of a race or watch run, to tell two runs apart.
#pragma once

#include <cstdint>

struct RaceState;
struct RaceViewer;

// 64-bit FNV-1a over the race alone: the drivers' cars, laps and ways back to the road, the car
// table, the watch camera, the step's clock and the seed. It leaves out what a viewer sees on its
// own (the race camera, the engines' distances) and the record raced against (and whether laps
// become records), which decides only what is drawn and announced, never where a car goes; so
// two machines running one race agree, and a replay agrees whatever record the course has now.
uint64_t RaceStateHash(const RaceState& State);

// The checksum of the demos recorded before the race was a value: it also covers the camera and
// each car's distance to the listening position, as the one viewer of those races saw them.
uint64_t LegacyRaceStateHash(const RaceState& State, const RaceViewer& Viewer);
