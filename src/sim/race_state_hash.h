// One number for the whole state of a race or watch run, to tell two runs apart.
#pragma once

#include <cstdint>

// 64-bit FNV-1a over every field of CarTable, PlayerCar, the camera, the lap values and clock,
// the way back to the road, the step's clock and the computer cars' random seed. Game-logic
// thread (or a tool's only thread).
uint64_t RaceStateHash();
