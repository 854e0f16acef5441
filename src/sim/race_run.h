// A run as the game's thread, the tools and the tests drive it: the race, its viewer, where the
// inputs come from and who watches. One tick is three calls, so that the game can hold its world
// lock around the middle one only; StepRun makes all three for callers without threads.
#pragma once

#include "sim/input_source.h"
#include "sim/race_events.h"
#include "sim/race_state.h"
#include "sim/race_viewer.h"
#include "world/race_world.h"

// A demo replayed or recorded, and the race kept for its records.
constexpr int32_t MaxRaceWatchers = 3;

struct RaceRun {
    RaceState State;
    RaceViewer Viewer;
    TickInputs Inputs; // the last tick's (its cross-hair is the one drawn)
    RaceEvents Events; // the last step's
    InputSource* Source;
    RaceWatcher* Watchers[MaxRaceWatchers];
};

// After SetUpRace or SetUpWatch: the viewer of driver ViewerSlot, the inputs at rest, and the
// watchers told the start state.
void StartRun(RaceRun& Run, int32_t ViewerSlot);
// Adds a watcher before StartRun; false when the run has as many as it can take.
bool AddRaceWatcher(RaceRun& Run, RaceWatcher& Watcher);

// The next tick's inputs from the source; false when it has none.
bool TakeNextInputs(RaceRun& Run);
// The step with the inputs taken, and the viewer after it.
void StepTakenInputs(RaceRun& Run, const RaceWorld& World);
// The watchers see the step.
void TellWatchers(RaceRun& Run);

// All three; false (and nothing stepped) when the source has no more ticks.
bool StepRun(RaceRun& Run, const RaceWorld& World);
