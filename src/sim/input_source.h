// The two ends of a run that the step itself never sees: whoever fills each tick's inputs (the
// live pointer and joystick, a demo being replayed, the autopilot, the network), and whoever
// watches each step go by (a demo being recorded, a demo being checked as it replays).
#pragma once

#include "sim/race_state.h"
#include "sim/race_viewer.h"
#include "sim/tick_inputs.h"

class InputSource {
  public:
    virtual ~InputSource() = default;
    // The next tick's inputs for the race as it stands before that tick; false when the source
    // has no more ticks (a demo played to its end): nothing is then stepped.
    virtual bool NextInputs(const RaceState& State, TickInputs& Inputs) = 0;
};

class RaceWatcher {
  public:
    virtual ~RaceWatcher() = default;
    // The state the run starts from, before its first tick.
    virtual void Started(const RaceState& State, const RaceViewer& Viewer) = 0;
    // A tick has been stepped with Inputs, and State and Viewer are what it left.
    virtual void Stepped(const TickInputs& Inputs, const RaceState& State,
                         const RaceViewer& Viewer) = 0;
};
