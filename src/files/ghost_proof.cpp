// Drives a ghost's race again and takes its lap only when the race bears out what the file claims.
#include "files/ghost_proof.h"

#include "files/demo_replay.h"
#include "files/race_keeper.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "sim/race_run.h"

#include <memory>

namespace {

std::string Lap(int32_t Number) {
    return "lap " + std::to_string(Number);
}

// What the file claims before anything is driven: the course, the rules, and a race that is a
// whole, sound demo of this course naming the ghost's driver.
bool CheckClaims(const GhostFile& Ghost, const RaceWorld& World, DemoReplay& Replay,
                 std::string& Reason) {
    if (Ghost.CourseHash != World.CourseHash) {
        Reason = "a ghost of \"" + ShownText(Ghost.Title) + "\"; this course is \"" +
                 ShownText(World.CourseTitle) + "\"";
        return false;
    }
    // The hash covers the course file, title line and all: a matching course has that title.
    if (Ghost.Title != World.CourseTitle) {
        Reason = "its course title is not that of its course";
        return false;
    }
    // An older ghost is driven again by the rules it was raced by, as its race's demo is.
    if (Ghost.Rules < FirstRules || Ghost.Rules > RulesVersion) {
        Reason = "a ghost raced by rules " + std::to_string(Ghost.Rules) +
                 "; this game races by rules " + std::to_string(FirstRules) + " to " +
                 std::to_string(RulesVersion);
        return false;
    }
    std::string why;
    if (!Replay.OpenBytes(Ghost.Race, World.CourseHash, why)) {
        Reason = "its race cannot be replayed: " + why;
        return false;
    }
    const DemoHeader& header = Replay.Header();
    if (header.Watch || Ghost.Slot >= header.DriverCount) {
        Reason = "its race has no driver " + std::to_string(Ghost.Slot + 1);
    } else if (Ghost.Driver != header.Names[Ghost.Slot]) {
        Reason = "its race names another driver";
    } else if (!Replay.Summary().Ended) {
        Reason = "its race is cut short";
    } else if (Replay.Summary().Ticks > MaxKeptRaceTicks) {
        Reason = "its race is longer than a ghost may hold";
    }
    return Reason.empty();
}

// What driving the race again found of the ghost's lap.
struct DrivenLap {
    int32_t OutOfStepAt = -1; // the first checksum that disagreed
    bool Completed = false;   // the lap's number was reached
    bool RaceGoesOn = false;  // ticks follow the tick that completed it
    int32_t Ticks = 0;
    bool Fastest = false; // it became the race's record
};

DrivenLap DriveAgain(const GhostFile& Ghost, const RaceWorld& World, DemoReplay& Replay,
                     RaceRun& Run) {
    DrivenLap lap;
    // Laps become records as in the race that set it, so the lap leaves its path as the record.
    const auto none = std::make_unique<LapRecordType>();
    Replay.SetUpRun(Run.State, *none);
    Run.State.RecordsTaken = true;
    Run.Source = &Replay;
    AddRaceWatcher(Run, Replay);
    StartRun(Run, Ghost.Slot);
    while (StepRun(Run, World)) {
        if (Replay.Report.FirstMismatchTick.load() >= 0) {
            break;
        }
        if (lap.Completed) {
            lap.RaceGoesOn = true;
            break;
        }
        const DriverEvents& events = Run.Events.Drivers[Ghost.Slot];
        if (events.LapCompleted && Run.State.Drivers[Ghost.Slot].LapCount == Ghost.Lap) {
            lap = {-1, true, false, events.LapTicks, events.NewRecord};
        }
    }
    lap.OutOfStepAt = Replay.Report.FirstMismatchTick.load();
    return lap;
}

bool Refuse(std::string& Reason, std::string Why) {
    Reason = std::move(Why);
    return false;
}

} // namespace

bool ProveGhost(const GhostFile& Ghost, const RaceWorld& World, LapRecordType& Record,
                std::string& Reason) {
    const auto replay = std::make_unique<DemoReplay>();
    replay->TellsStderr = false;
    if (!CheckClaims(Ghost, World, *replay, Reason)) {
        return false;
    }
    const auto run = std::make_unique<RaceRun>();
    const DrivenLap lap = DriveAgain(Ghost, World, *replay, *run);
    if (lap.OutOfStepAt >= 0) {
        return Refuse(Reason, "its inputs do not drive the race it recorded (out of step at tick " +
                                  std::to_string(lap.OutOfStepAt) + ")");
    }
    if (!lap.Completed) {
        return Refuse(Reason, "its race ends before " + Lap(Ghost.Lap) + " is completed");
    }
    if (lap.RaceGoesOn) {
        return Refuse(Reason, "its race goes on after " + Lap(Ghost.Lap));
    }
    if (lap.Ticks != Ghost.LapTicks) {
        return Refuse(Reason, "its lap takes " + std::to_string(lap.Ticks) +
                                  " ticks when driven, not the " + std::to_string(Ghost.LapTicks) +
                                  " it claims");
    }
    if (!lap.Fastest) {
        return Refuse(Reason, "its " + Lap(Ghost.Lap) + " is not the fastest of its race");
    }
    Record = run->State.LapRecord;
    Record.Date = Ghost.Date;
    return true;
}

bool LoadGhostFile(const std::string& Path, const RaceWorld& World, GhostFile& Ghost,
                   LapRecordType& Record, std::string& Refusal) {
    std::vector<uint8_t> bytes;
    std::string why;
    bool proved = ReadWholeFile(Path, MaxGhostFileBytes(), bytes, why);
    if (proved && bytes.size() > MaxGhostFileBytes()) {
        why = "longer than any ghost file";
        proved = false;
    }
    proved = proved && DecodeGhost(bytes.data(), bytes.size(), Ghost, why) &&
             ProveGhost(Ghost, World, Record, why);
    if (!proved) {
        Refusal = Path + ": " + why;
    }
    return proved;
}

bool GhostOfRecord(const LapRecordFile& File, GhostFile& Ghost, std::string& Reason) {
    if (File.Version < 2) {
        return Refuse(Reason, "the record was set before records kept their race");
    }
    if (File.Race.empty()) {
        return Refuse(Reason, "the record was set after more than " +
                                  std::to_string(MaxKeptRaceTicks) +
                                  " ticks of one race, longer than records keep their race");
    }
    DemoHeader header{};
    std::string why;
    if (!ReadDemoHeaderOf(File.Race, header, why)) {
        return Refuse(Reason, "the record's race is damaged: " + why);
    }
    Ghost = {header.Rules, File.CourseHash, File.Title,        File.Driver, File.Record.Date,
             File.Slot,    File.Lap,        File.Record.Ticks, File.Race};
    return true;
}
