// Laps of the race: the checkpoint-then-finish rule, the lap count and the lap times in ticks.
#pragma once

#include "world/lap_marks.h"

#include <cstdint>

struct DriverState;

constexpr int32_t NoBestLap = 999999;

// Advances one car's lap rule at (X, Z): the checkpoint arms it, the finish zone then completes
// the lap (and disarms it). True when this position completes a lap.
bool PassLapMarks(bool& Passed, int32_t X, int32_t Z);

constexpr int32_t LapTimeChars = 8;
// Ticks of the 18.2 Hz game timer as "mm:ss:hh" (minutes, seconds, hundredths), the form the HUD
// and the titles show; from 100 minutes on the first character runs past "9".
void FormatLapTime(int32_t Ticks, char (&Text)[LapTimeChars]);

// A driver's lap check, once per race step with the step's clock Now: LapTime, and on a
// completed lap LapCount, BestLapTime (only when shorter) and the start of the next lap.
// True when this step completed a lap.
bool CheckLap(DriverState& Driver, int32_t Now);
