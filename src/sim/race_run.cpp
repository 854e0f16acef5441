// The three calls of a tick, in their order.
#include "sim/race_run.h"

#include "sim/race_step.h"

// Watchers must be added before this, or they miss the start state. The viewer is set up first
// because they are handed it.
void StartRun(RaceRun& Run, int32_t ViewerSlot) {
    StartViewing(Run.Viewer, Run.State, ViewerSlot);
    Run.Inputs = TickInputsAtStart;
    Run.Events = {};
    for (RaceWatcher* watcher : Run.Watchers) {
        if (watcher != nullptr) {
            watcher->Started(Run.State, Run.Viewer);
        }
    }
}

bool AddRaceWatcher(RaceRun& Run, RaceWatcher& Watcher) {
    for (RaceWatcher*& slot : Run.Watchers) {
        if (slot == nullptr) {
            // Only the address is kept, so the watcher must outlive its use by the run.
            slot = &Watcher;
            return true;
        }
    }
    return false;
}

bool TakeNextInputs(RaceRun& Run) {
    // The source fills a copy that starts from the last inputs, so a refusal leaves Run.Inputs as
    // it was.
    TickInputs next = Run.Inputs;
    if (Run.Source == nullptr || !Run.Source->NextInputs(Run.State, next)) {
        return false;
    }
    Run.Inputs = next;
    return true;
}

void StepTakenInputs(RaceRun& Run, const RaceWorld& World) {
    Run.Events = StepRace(Run.State, World, Run.Inputs);
    // Needs the state and events of the step just made, so it can't come earlier.
    FollowStep(Run.Viewer, Run.State, Run.Events);
}

void TellWatchers(RaceRun& Run) {
    for (RaceWatcher* watcher : Run.Watchers) {
        if (watcher != nullptr) {
            watcher->Stepped(Run.Inputs, Run.State, Run.Viewer);
        }
    }
}

bool StepRun(RaceRun& Run, const RaceWorld& World) {
    if (!TakeNextInputs(Run)) {
        return false;
    }
    StepTakenInputs(Run, World);
    TellWatchers(Run);
    return true;
}
