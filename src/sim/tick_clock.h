// The race's clock, in the three figures its rules are written with. Each stays the value its
// rule was made with: the timer's 55 ms make 18.18 ticks a second, which the lap clock reads as
// 18.2 (a shown second is 1.001 s of ticks) and the frame-rate report as 18 (0.99 s), close
// enough for what each shows that neither is worth a change to what players see.
#pragma once

#include <cstdint>

// What the timer waits between two ticks; a network race may race faster by a plan of its own.
constexpr uint32_t TickPeriodMs = 55;

// The lap clock: 182 ticks make ten seconds, so a lap of T ticks is shown as T × 1000 / 182
// hundredths.
constexpr int32_t LapClockTicksPerTenSeconds = 182;

// The frame-rate report's ticks a second: frames counted over some ticks, times 18, over them.
constexpr double FrameReportTicksPerSecond = 18;
