// The lap rule and the player's lap clock.
#include "sim/laps.h"

#include "sim/cars.h"
#include "sim/step_inputs.h"

#include <cstdlib>
#include <cstring>

int32_t LapCount = 0;
int32_t LapTime = 0;
int32_t BestLapTime = NoBestLap;
int32_t LapStart = 0;
bool CheckpointPassed = false;

namespace {

constexpr int32_t CheckpointX = 3850;
constexpr int32_t CheckpointZ = 6500;
constexpr int32_t CheckpointRadius = 1000; // Manhattan distance, exclusive

} // namespace

bool AtCheckpoint(int32_t X, int32_t Z) {
    return std::abs(CheckpointX - X) + std::abs(CheckpointZ - Z) < CheckpointRadius;
}

bool InFinishZone(int32_t X, int32_t Z) {
    return FinishLeft <= X && X < FinishRight && Z < FinishDepth;
}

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

void FormatLapTime(int32_t Ticks, char (&Text)[LapTimeChars]) {
    // 18.2 ticks make a second; 64 bits keep a lap left running for days from overflowing.
    int64_t hundredths = int64_t{Ticks} * 1000 / 182;
    int64_t seconds = hundredths / 100;
    hundredths %= 100;
    const int64_t minutes = seconds / 60;
    seconds %= 60;
    const auto digit = [](int64_t Value) { return static_cast<char>('0' + Value); };
    const char text[LapTimeChars] = {digit(minutes / 10),    digit(minutes % 10),   ':',
                                     digit(seconds / 10),    digit(seconds % 10),   ':',
                                     digit(hundredths / 10), digit(hundredths % 10)};
    std::memcpy(Text, text, sizeof text);
}

bool CheckLap() {
    const int32_t now = StepTickCount;
    LapTime = now - LapStart;
    if (PassLapMarks(CheckpointPassed, PlayerCar.X, PlayerCar.Z)) {
        ++LapCount;
        if (LapTime < BestLapTime) {
            BestLapTime = LapTime;
        }
        LapStart = now;
        return true;
    }
    return false;
}
