// The runs the tools make, without threads, clocks or a window: a race or watch run from the
// program's start, driven by the autopilot or by a pointer resting in one place, or a demo
// replayed; optionally recorded, and heard when a tool mixes its sound. kartloop-sim,
// kartloop-shot, kartloop-bench and the tests share them.
#pragma once

#include "files/demo_recorder.h"
#include "files/demo_replay.h"
#include "files/race_keeper.h"
#include "sim/controls.h"
#include "sim/input_source.h"
#include "sim/race_run.h"
#include "world/race_world.h"

#include <cstdint>
#include <string>
#include <vector>

// The screen the tools' pointer rests on.
constexpr int32_t ToolScreenWidth = 1024;
constexpr int32_t ToolScreenHeight = 768;

// The timer as the game's first steps see it: the step of a run's first tick comes before the
// timer has counted that tick, every later one a tick after the last.
class ToolClock {
  public:
    int32_t Next() { return Steps++ == 0 ? 0 : 1; }

  private:
    int32_t Steps = 0;
};

// Driver Slot, or the watch camera, from a pointer that rests where it was put.
class RestingPointer : public InputSource {
  public:
    int32_t X = ToolScreenWidth / 2;
    int32_t Y = ToolScreenHeight / 2;
    int32_t Slot = 0;
    bool NextInputs(const RaceState& State, TickInputs& Inputs) override;

  private:
    ToolClock Clock;
};

// Every driver by the autopilot.
class AutopilotDrivers : public InputSource {
  public:
    const RaceWorld* World = nullptr;
    bool NextInputs(const RaceState& State, TickInputs& Inputs) override;

  private:
    ToolClock Clock;
};

struct ToolRun {
    const RaceWorld* World = nullptr;
    RaceRun Run{};
    RestingPointer Pointer;
    AutopilotDrivers Autopilot;
    DemoReplay Replay;
    DemoRecorder Recorder;
    RaceKeeper Keeper; // the race its records keep
    bool Recording = false;
    bool Sounds = false;       // the mixer follows the steps (the sound-buffer trace)
    std::string RecordsFolder; // new records are saved here; "" saves none
    std::string Driver;        // the name they carry
    bool RecordsLost = false;  // a new record could not be saved
};

// What a tool's run is to be.
struct ToolRunPlan {
    bool Watch = false;
    int32_t Drivers = 1;
    bool Autopilot = false;
    int32_t PointerX = ToolScreenWidth / 2;
    int32_t PointerY = ToolScreenHeight / 2;
    std::string RecordsFolder; // the course's record raced from here (none without)
    bool SaveRecords = false;  // and every lap that beats it printed and saved there, with
    std::string Driver = "";   // this name and the race up to it
    bool Sounds = false;
    int32_t Laps = 0; // a race of laps; 0 the endless race
};

// A race or watch run as the plan says, on the loaded World; BeginToolRun starts it.
void SetUpToolRun(ToolRun& Tool, const RaceWorld& World, const ToolRunPlan& Plan);
// False, with one line on stderr after the tool's name, for a race of laps or one that keeps
// records on a course without a way round (clean laps need one).
bool ToolPlanFitsCourse(const RaceWorld& World, const ToolRunPlan& Plan, const char* ToolName);
// The run's start: its watchers see the start state, the mixer its set-up when it is heard.
void BeginToolRun(ToolRun& Tool);

// The demo at Path instead: opened and checked against World's course, set up with the record
// the plan's folder holds (raced only when it is the demo's), and begun. False with the reason
// on stderr after the tool's name.
bool SetUpToolReplay(ToolRun& Tool, const RaceWorld& World, const ToolRunPlan& Plan,
                     const char* ToolName, const std::string& Path);

// Records the run set up into Path, before BeginToolRun, its drivers under Names (none
// without); false with the reason on stderr.
bool RecordToolRun(ToolRun& Tool, const char* ToolName, const std::string& Path,
                   const GameSettingsRecord& Settings, const std::vector<std::string>& Names = {});

// One tick: the step, the sounds when asked, and when the plan said so a new record offered to
// the records folder (files/record_keeping.h) and printed as "record <ticks>", "record <ticks>
// not kept: the records folder holds <ticks>" or "record <ticks> not saved: <reason>". False
// once a replayed demo has no more ticks (nothing is stepped).
bool StepToolRun(ToolRun& Tool);

// The end of the run: the recording's last entries.
void FinishToolRun(ToolRun& Tool);
