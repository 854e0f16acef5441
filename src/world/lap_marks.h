// The race's fixed places, the same on every course: the heading a lap leaves the line in, the
// finish zone across the start straight and the far checkpoint that arms a lap.
#pragma once

#include <cstdint>
#include <cstdlib>

// The grids face +x, the way a lap leaves the line.
constexpr int32_t StartHeading = 90;

// The finish zone: X from FinishLeft up to FinishRight, Z below FinishDepth (both exclusive).
// Its left edge is the start line the course map draws.
constexpr int32_t FinishLeft = 4080;
constexpr int32_t FinishRight = 4380;
constexpr int32_t FinishDepth = 600;

constexpr int32_t CheckpointX = 3850;
constexpr int32_t CheckpointZ = 6500;
constexpr int32_t CheckpointRadius = 1000; // Manhattan distance, exclusive

// The two marks of a lap at a position in course units.
inline bool AtCheckpoint(int32_t X, int32_t Z) {
    return std::abs(CheckpointX - X) + std::abs(CheckpointZ - Z) < CheckpointRadius;
}
inline bool InFinishZone(int32_t X, int32_t Z) {
    return FinishLeft <= X && X < FinishRight && Z < FinishDepth;
}
