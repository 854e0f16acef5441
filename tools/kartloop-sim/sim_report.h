// kartloop-sim's bookkeeping: laps of the computer cars by the game's own lap rule and the
// report lines.
#pragma once

#include "sim/race_state.h"

#include <cstdint>

struct CarLaps {
    bool CheckpointPassed;
    int32_t Laps;
    int32_t LapStart; // tick at which the current lap began
    int32_t Best;     // shortest lap in ticks, -1 for none yet
};

struct LapCounter {
    CarLaps Cars[MaxComputerCars + 1];
};

void StartLapCounter(LapCounter& Counter);
// After the step of tick Tick (0-based): the lap rule for every computer car of State.
void CountComputerLaps(LapCounter& Counter, const RaceState& State, int32_t Tick);
// One "car ..." line per slot (the drivers' cars first, by their own laps), then
// "state <hash>".
void PrintReport(const LapCounter& Counter, const RaceState& State);
// A race of laps: one "place <P> car <slot> time <ticks or -> best <ticks or ->" line per car,
// first place first; the time from the start signal to the last lap's end, "-" for a car that
// did not finish; the best clean lap.
void PrintPlaces(const RaceState& State);
