// Sets up, steps and ends the tools' runs.
#include "tool_run.h"

#include "files/lap_record_file.h"
#include "files/record_keeping.h"
#include "platform/shown_text.h"
#include "render/frame.h"
#include "shell/race_sounds.h"
#include "sim/autopilot.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

PointerReading Reading(const RestingPointer& Pointer) {
    return {Pointer.X, Pointer.Y, ToolScreenWidth, ToolScreenHeight};
}

// The record driver Slot has just set, with its name and the race up to it, offered to the
// records folder as the game offers it, and what became of it printed; a faster lap saved there
// by another run meanwhile is raced from then on.
void KeepToolRecord(ToolRun& Tool, int32_t Slot) {
    RaceState& state = Tool.Run.State;
    auto file = std::make_unique<LapRecordFile>();
    file->CourseHash = Tool.World->CourseHash;
    file->Title = Tool.World->CourseTitle;
    file->Record = state.LapRecord;
    file->Record.Date = static_cast<int64_t>(std::time(nullptr));
    file->Driver = Tool.Driver;
    file->Slot = Slot;
    // The race so far comes from the Keeper, which SetUpToolRun starts as a watcher only when
    // records are to be saved. Without a race there is no lap to point to, so Lap is then 0.
    file->Race = Tool.Keeper.DemoSoFar(state);
    file->Lap = file->Race.empty() ? 0 : state.Drivers[Slot].LapCount;
    auto better = std::make_unique<LapRecordType>();
    const RecordKeeping keeping = KeepCourseRecord(Tool.RecordsFolder, *file, *better);
    const int32_t ticks = file->Record.Ticks;
    switch (keeping.Kept) {
    case RecordKept::Saved:
        std::printf("record %d\n", ticks);
        break;
    case RecordKept::FileHoldsBetter:
        std::printf("record %d not kept: the records folder holds %d\n", ticks, better->Ticks);
        // Later laps must now beat the folder's record, not the slower one just set here.
        TakeFileRecord(state, *better);
        break;
    case RecordKept::NotSaved:
        std::printf("record %d not saved: %s\n", ticks, keeping.Reason.c_str());
        // The run goes on after a failed save; the flag stays set so that the tool can tell at the
        // end.
        Tool.RecordsLost = true;
        break;
    }
}

// kartloop-sim's records: the step's record kept once, as the driver who set it last in the step
// (a later driver's record beats an earlier one's in the same tick); kartloop-shot only races
// them.
void FollowRecords(ToolRun& Tool) {
    const RaceRun& run = Tool.Run;
    if (Tool.RecordsFolder.empty()) {
        return;
    }
    // The state holds a single LapRecord, so one save a step is enough: if drivers 0 and 2 both
    // set a record in this step, setter ends as 2, whose record is the one in the state.
    int32_t setter = -1;
    for (int32_t d = 0; d < run.State.DriverCount; ++d) {
        if (run.Events.Drivers[d].NewRecord) {
            setter = d;
        }
    }
    if (setter >= 0) {
        KeepToolRecord(Tool, setter);
    }
}

// Without a folder Record is left as the caller made it.
void LoadRecord(const RaceWorld& World, const ToolRunPlan& Plan, LapRecordType& Record) {
    if (!Plan.RecordsFolder.empty()) {
        LoadCourseRecord(Plan.RecordsFolder, World.CourseHash, Record);
    }
}

} // namespace

// Add every watcher before this call, as RecordToolRun does with the recorder; one added later
// misses the start state.
void BeginToolRun(ToolRun& Tool) {
    StartRun(Tool.Run, 0);
    if (Tool.Sounds) {
        StartRaceSounds(Tool.Run.State, Tool.Run.Viewer, false);
    }
}

// Each call moves the clock on, so ask once per step: the first call gives 0, the later ones 1. A
// watch run steers the camera and leaves the driver's controls alone; a race drives the car in
// Slot.
bool RestingPointer::NextInputs(const RaceState& State, TickInputs& Inputs) {
    Inputs.Clock = Clock.Next();
    Inputs.Drivers[Slot].CrossHair = CrossHairOfPointer(Reading(*this));
    if (State.Watch) {
        Inputs.Camera = FlyByPointer(Reading(*this), State.CameraHeading);
    } else {
        DriveByPointer(Reading(*this), State.Drivers[Slot].PlayerCar.Speed, Inputs.Drivers[Slot]);
    }
    return true;
}

bool AutopilotDrivers::NextInputs(const RaceState& State, TickInputs& Inputs) {
    Inputs.Clock = Clock.Next();
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        DriveByAutopilot(State, World->Course, d, Inputs.Drivers[d]);
    }
    return true;
}

// Tool keeps pointers to World and, through Run.Source and the watchers, to its own members, so
// World must outlive it and Tool must stay where it is once set up. A caller may replace
// Run.Source afterwards, as the network race does.
void SetUpToolRun(ToolRun& Tool, const RaceWorld& World, const ToolRunPlan& Plan) {
    Tool.World = &World;
    Tool.Sounds = Plan.Sounds;
    Tool.Pointer.X = Plan.PointerX;
    Tool.Pointer.Y = Plan.PointerY;
    Tool.Autopilot.World = &World;
    RaceRun& run = Tool.Run;
    if (Plan.Watch) {
        SetUpWatch(run.State);
    } else {
        SetUpRace(run.State, Plan.Drivers, Plan.Laps);
        // Only a run given a records folder races records, as only the game's own race does.
        run.State.RecordsTaken = !Plan.RecordsFolder.empty();
        LoadRecord(World, Plan, run.State.LapRecord);
        // An empty folder here turns off FollowRecords, so a plan without SaveRecords still races
        // the loaded record but neither prints nor writes new ones.
        Tool.RecordsFolder = Plan.SaveRecords ? Plan.RecordsFolder : "";
        Tool.Driver = Plan.Driver;
        if (!Tool.RecordsFolder.empty()) {
            DemoHeader header = DemoHeaderOf(run.State, World.CourseHash, GameSettingsRecord{});
            NameDrivers(header, Plan.Driver);
            Tool.Keeper.Start(header);
            AddRaceWatcher(run, Tool.Keeper);
        }
    }
    // A watch run takes the pointer even when the autopilot is asked for, since the autopilot only
    // drives cars. The cast gives both branches the common type InputSource pointer.
    run.Source =
        Plan.Autopilot && !Plan.Watch ? static_cast<InputSource*>(&Tool.Autopilot) : &Tool.Pointer;
}

bool ToolPlanFitsCourse(const RaceWorld& World, const ToolRunPlan& Plan, const char* ToolName) {
    // On a course with no route found, 3 laps are refused, and so is an endless race with a
    // records folder; an endless race without one and a watch run pass.
    if (World.Route.Found || Plan.Watch || (Plan.Laps == 0 && Plan.RecordsFolder.empty())) {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", ToolName, NoWayRoundText);
    return false;
}

// Ends by beginning the run itself, so the caller goes straight on to StepToolRun and does not
// call BeginToolRun.
bool SetUpToolReplay(ToolRun& Tool, const RaceWorld& World, const ToolRunPlan& Plan,
                     const char* ToolName, const std::string& Path) {
    Tool.World = &World;
    Tool.Sounds = Plan.Sounds;
    std::string reason;
    if (!Tool.Replay.Open(Path, World.CourseHash, reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", ToolName, Path.c_str(), reason.c_str());
        return false;
    }
    const auto record = std::make_unique<LapRecordType>();
    // A watch demo has no laps to race, so it gets the empty record.
    if (!Tool.Replay.Header().Watch) {
        LoadRecord(World, Plan, *record);
    }
    Tool.Replay.SetUpRun(Tool.Run.State, *record);
    Tool.Run.Source = &Tool.Replay;
    AddRaceWatcher(Tool.Run, Tool.Replay);
    BeginToolRun(Tool);
    return true;
}

// Call it after SetUpToolRun, because the header is built from the state and the world set there.
// When Names is empty the drivers are named from the plan's Driver.
bool RecordToolRun(ToolRun& Tool, const char* ToolName, const std::string& Path,
                   const GameSettingsRecord& Settings, const std::vector<std::string>& Names) {
    std::string reason;
    DemoHeader header = DemoHeaderOf(Tool.Run.State, Tool.World->CourseHash, Settings);
    if (Names.empty()) {
        NameDrivers(header, Tool.Driver);
    } else {
        NameDrivers(header, Names);
    }
    if (!Tool.Recorder.Start(Path, header, reason)) {
        std::fprintf(stderr, "%s: cannot record '%s': %s\n", ToolName, ShownText(Path).c_str(),
                     reason.c_str());
        return false;
    }
    // Recording is what lets FinishToolRun close the recorder, so it is set only once the recorder
    // really watches the run.
    Tool.Recording = AddRaceWatcher(Tool.Run, Tool.Recorder);
    return Tool.Recording;
}

bool StepToolRun(ToolRun& Tool) {
    // Sounds and records both read the events of the step just made; returning here when nothing
    // was stepped keeps the last step's events from being played or saved twice.
    if (!StepRun(Tool.Run, *Tool.World)) {
        return false;
    }
    if (Tool.Sounds) {
        PlayStepSounds(Tool.Run.State, Tool.Run.Viewer, Tool.Run.Events);
    }
    FollowRecords(Tool);
    return true;
}

void FinishToolRun(ToolRun& Tool) {
    // Clearing the flag makes a second call do nothing, and a run that was never recorded passes
    // straight through.
    if (Tool.Recording) {
        Tool.Recorder.Finish(Tool.Run.State);
        Tool.Recording = false;
    }
}
