// The tools' replay of a demo.
#include "tool_replay.h"

#include "autopilot.h"

#include "sim/demo_run.h"
#include "sim/settings.h"

#include <cstdio>
#include <string>

// Plays a demo through the same set-up and tick as a live run; StartDemoReplay goes first because
// SetUpRun chooses race or watch by the settings the demo brings.
bool StartToolReplay(const char* Tool, const char* Path) {
    std::string reason;
    if (!StartDemoReplay(Path, reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", Tool, Path, reason.c_str());
        return false;
    }
    SetUpRun(GameSettings.WatchOnly != 0);
    return true;
}

bool StepToolReplay() {
    RunSimulationTick(GameSettings.WatchOnly != 0, false);
    return !ReplayReport.Finished.load();
}
