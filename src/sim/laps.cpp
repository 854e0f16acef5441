// The lap rule and the player's lap clock.
#include "sim/laps.h"

#include "sim/race_state.h"
#include "sim/tick_clock.h"

#include <cstring>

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
    // 64 bits keep a lap left running for days from overflowing.
    int64_t hundredths = int64_t{Ticks} * 1000 / LapClockTicksPerTenSeconds;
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

bool CheckLap(DriverState& Driver, int32_t Now) {
    Driver.LapTime = Now - Driver.LapStart;
    if (PassLapMarks(Driver.CheckpointPassed, Driver.PlayerCar.X, Driver.PlayerCar.Z)) {
        ++Driver.LapCount;
        if (Driver.LapTime < Driver.BestLapTime) {
            Driver.BestLapTime = Driver.LapTime;
        }
        Driver.LapStart = Now;
        return true;
    }
    return false;
}
