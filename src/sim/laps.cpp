// The lap rule and the player's lap clock.
#include "sim/laps.h"

#include "sim/cars.h"
#include "sim/coordination.h"

#include <cstdlib>

int32_t LapCount = 0;
int32_t LapTime = 0;
int32_t BestLapTime = NoBestLap;
int32_t LapStart = 0;
bool CheckpointPassed = false;

namespace {

constexpr int32_t CheckpointX = 3850;
constexpr int32_t CheckpointZ = 6500;
constexpr int32_t CheckpointRadius = 1000; // Manhattan distance, exclusive
constexpr int32_t FinishLeft = 4080;
constexpr int32_t FinishRight = 4380; // exclusive
constexpr int32_t FinishDepth = 600;  // exclusive

bool AtCheckpoint(int32_t x, int32_t z) {
    return std::abs(CheckpointX - x) + std::abs(CheckpointZ - z) < CheckpointRadius;
}

bool InFinishZone(int32_t x, int32_t z) {
    return FinishLeft <= x && x < FinishRight && z < FinishDepth;
}

} // namespace

bool PassLapMarks(bool& Passed, int32_t X, int32_t Z) {
    if (!Passed && AtCheckpoint(X, Z)) {
        Passed = true;
    }
    // Without the checkpoint the zone counts nothing, so the start line and a reversal through
    // it are no laps.
    if (Passed && InFinishZone(X, Z)) {
        Passed = false;
        return true;
    }
    return false;
}

void CheckLap() {
    const int32_t now = TickCount.load(std::memory_order_relaxed);
    LapTime = now - LapStart;
    if (PassLapMarks(CheckpointPassed, PlayerCar.X, PlayerCar.Z)) {
        ++LapCount;
        if (LapTime < BestLapTime) {
            BestLapTime = LapTime;
        }
        LapStart = now;
    }
}
