// Demos of whole runs on the shipped course: recorded through the recorder as the tools record
// them, replayed to the same states with the same inputs, the record they were raced against,
// the committed demos of before the race was a value, and every way a file can go wrong on the
// way.
#include "shipped_course.h"
#include "tool_run.h"

#include "files/demo_file.h"
#include "files/demo_recorder.h"
#include "files/demo_replay.h"
#include "files/lap_record_file.h"
#include "sim/input_source.h"
#include "sim/lap_records.h"
#include "sim/race_state_hash.h"

#include "same_inputs.h"
#include "scratch_folder.h"
#include "steering_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct DemoRun {
    bool Watch = false;
    bool Autopilot = false;
    int32_t PointerX = 512, PointerY = 384;
    int32_t Ticks = 0;
    int32_t Drivers = 1;
    std::vector<int32_t> BackToRoadAt{}; // ticks before whose step driver 0 presses Backspace
    bool Weave = false; // the pointer sweeps across the screen: a new steering every tick
    int32_t Laps = 0;   // a race of laps
    std::vector<int32_t> RestartAt{}; // ticks before whose step driver 0 restarts the race
};

// A run's inputs as the test scripts them on top of the tool's own source: Backspace, the
// sweeping pointer, and the cross-hair where the pointer stands.
class ScriptedInputs : public InputSource {
  public:
    ScriptedInputs(ToolRun& Tool, const DemoRun& Run) : Tool(Tool), Run(Run) {}

    bool NextInputs(const RaceState& State, TickInputs& Inputs) override {
        RestingPointer& pointer = Tool.Pointer;
        if (Run.Weave) {
            pointer.X = 312 + Tick * 37 % 400;
            pointer.Y = Tick / 50 % 2 == 0 ? 700 : 300;
        }
        InputSource& source = Run.Autopilot ? static_cast<InputSource&>(Tool.Autopilot) : pointer;
        if (!source.NextInputs(State, Inputs)) {
            return false;
        }
        const bool backspace = std::find(Run.BackToRoadAt.begin(), Run.BackToRoadAt.end(), Tick) !=
                               Run.BackToRoadAt.end();
        const bool restart =
            std::find(Run.RestartAt.begin(), Run.RestartAt.end(), Tick) != Run.RestartAt.end();
        Inputs.Drivers[0].Events =
            (backspace ? RaceEventBackToRoad : 0) | (restart ? RestartEvent(Run.Laps) : 0);
        if (!Run.Autopilot) {
            Inputs.Drivers[0].CrossHair = {pointer.X * 400 / ToolScreenWidth,
                                           pointer.Y * 200 / ToolScreenHeight};
        }
        ++Tick;
        return true;
    }

  private:
    ToolRun& Tool;
    const DemoRun& Run;
    int32_t Tick = 0;
};

// What a recording saw: the state hash after the set-up and after each tick, and each tick's
// inputs.
struct Recorded {
    std::vector<uint64_t> Hashes;
    std::vector<TickInputs> Inputs;
};

// What a replay saw, and the run it left.
struct Replayed {
    std::unique_ptr<ToolRun> Tool = std::make_unique<ToolRun>();
    std::vector<TickInputs> Inputs;
    std::string Said; // stderr
    const DemoReplayReport& Report() const { return Tool->Replay.Report; }
    const RaceState& State() const { return Tool->Run.State; }
};

// Binary mode here and in WriteBytes keeps the bytes as they are on disk, so offsets into the
// vector are offsets into the file.
std::vector<uint8_t> ReadBytes(const fs::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream file(Path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<long>(Bytes.size()));
}

class ShippedDemo : public ::testing::Test {
  protected:
    // The run R set up as the tools set it up, racing the record kept in Records ("" for none).
    std::unique_ptr<ToolRun> SetUpRun(const DemoRun& R, const std::string& Records = "") const {
        auto tool = std::make_unique<ToolRun>();
        ToolRunPlan plan{R.Watch, R.Drivers, R.Autopilot, R.PointerX, R.PointerY, Records};
        plan.Laps = R.Laps;
        SetUpToolRun(*tool, *World, plan);
        return tool;
    }

    // Records R into Path; Finish false leaves the recording as a killed game leaves it, its
    // file still open.
    Recorded Record(const DemoRun& R, const fs::path& Path, const std::string& Records = "",
                    bool Finish = true) {
        Unfinished = SetUpRun(R, Records);
        ToolRun& tool = *Unfinished;
        ScriptedInputs inputs(tool, R);
        tool.Run.Source = &inputs;
        GameSettingsRecord settings{};
        settings.UseJoystick = 1;
        settings.SoundMixing = 1;
        EXPECT_TRUE(RecordToolRun(tool, "test", Path.string(), settings));
        BeginToolRun(tool);
        Recorded recorded{{RaceStateHash(tool.Run.State)}, {}};
        for (int32_t tick = 0; tick < R.Ticks; ++tick) {
            StepToolRun(tool);
            recorded.Hashes.push_back(RaceStateHash(tool.Run.State));
            recorded.Inputs.push_back(tool.Run.Inputs);
        }
        tool.Run.Source = nullptr;
        if (Finish) {
            FinishToolRun(tool);
        }
        return recorded;
    }

    // Replays Path to its end from the program's start, racing the record kept in Records;
    // nullptr when the demo was refused.
    std::unique_ptr<Replayed> Replay(const fs::path& Path, const std::string& Records = "") const {
        auto replayed = std::make_unique<Replayed>();
        ToolRunPlan plan;
        plan.RecordsFolder = Records;
        ::testing::internal::CaptureStderr();
        const bool opened = SetUpToolReplay(*replayed->Tool, *World, plan, "test", Path.string());
        while (opened && StepToolRun(*replayed->Tool)) {
            replayed->Inputs.push_back(replayed->Tool->Run.Inputs);
        }
        replayed->Said = ::testing::internal::GetCapturedStderr();
        return opened ? std::move(replayed) : nullptr;
    }

    static void ExpectInStep(const Replayed& R, int32_t Ticks) {
        EXPECT_EQ(R.Report().FirstMismatchTick.load(), -1) << R.Said;
        EXPECT_EQ(R.Report().TicksPlayed.load(), Ticks);
        EXPECT_TRUE(R.Report().Finished.load());
    }

    // A lap record of the shipped course, set by the autopilot and kept in Folder.
    std::unique_ptr<LapRecordType> SetRecord(const fs::path& Folder) const {
        auto tool = SetUpRun({.Autopilot = true});
        tool->RecordsFolder = Folder.string();
        tool->Run.State.RecordsTaken = true;
        BeginToolRun(*tool);
        while (tool->Run.State.LapRecord.Ticks == 0 && tool->Run.State.StepTickCount < 2000) {
            StepToolRun(*tool);
        }
        auto record = std::make_unique<LapRecordType>();
        EXPECT_TRUE(LoadCourseRecord(Folder.string(), World->CourseHash, *record));
        return record;
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld();
    const ScratchFolder Scratch{"kartloop-demo"};
    const fs::path Demo = Scratch.Path() / "run.demo";
    std::unique_ptr<ToolRun> Unfinished; // the last recording's run
};

TEST_F(ShippedDemo, RecordedRunsReplayToTheSameStatesWithTheSameInputs) {
    ASSERT_NE(World, nullptr);
    const struct {
        const char* What;
        DemoRun R;
    } runs[] = {
        {"autopilot race", {.Autopilot = true, .Ticks = 1500}},
        {"watch run", {.Watch = true, .PointerX = 600, .PointerY = 500, .Ticks = 1000}},
        {"race with Backspace",
         {.Autopilot = true, .Ticks = 1500, .BackToRoadAt = {250, 251, 900}}},
        {"race steered hard left", {.PointerX = 40, .PointerY = 700, .Ticks = 400}},
        {"pointer sweeping", {.Ticks = 400, .Weave = true}},
        {"two drivers", {.Autopilot = true, .Ticks = 800, .Drivers = 2}},
        {"four drivers", {.Autopilot = true, .Ticks = 800, .Drivers = 4}},
        {"race of two laps to its end", {.Autopilot = true, .Ticks = 1400, .Laps = 2}},
        {"race of a lap restarted on the way and at its end",
         {.Autopilot = true, .Ticks = 1400, .Laps = 1, .RestartAt = {300, 1100}}},
    };
    uint64_t autopilotHash = 0;
    for (const auto& run : runs) {
        const Recorded recorded = Record(run.R, Demo);
        const auto replayed = Replay(Demo);
        ASSERT_NE(replayed, nullptr) << run.What;
        ExpectInStep(*replayed, run.R.Ticks);
        EXPECT_EQ(RaceStateHash(replayed->State()), recorded.Hashes.back()) << run.What;
        EXPECT_EQ(replayed->State().DriverCount, run.R.Watch ? 0 : run.R.Drivers) << run.What;
        ASSERT_EQ(replayed->Inputs.size(), recorded.Inputs.size()) << run.What;
        for (size_t t = 0; t < recorded.Inputs.size(); ++t) {
            ASSERT_TRUE(SameInputs(replayed->Inputs[t], recorded.Inputs[t]))
                << run.What << ": the inputs of tick " << t;
        }
        const DemoHeader& header = replayed->Tool->Replay.Header();
        EXPECT_EQ(header.Version, DemoVersion) << run.What;
        EXPECT_EQ(header.Rules, RulesVersion) << run.What;
        EXPECT_EQ(header.Watch, run.R.Watch) << run.What;
        EXPECT_EQ(header.Laps, run.R.Laps) << run.What;
        EXPECT_EQ(replayed->State().Laps, run.R.Laps) << run.What;
        const GameSettingsRecord settings = replayed->Tool->Replay.Settings();
        EXPECT_EQ(settings.WatchOnly != 0, run.R.Watch) << run.What;
        EXPECT_EQ(settings.SoundMixing, 1) << run.What;
        EXPECT_EQ(settings.UseJoystick, 0) << run.What << ": the demo steers, not a joystick";
        EXPECT_EQ(replayed->Said.find("abruptly"), std::string::npos) << replayed->Said;
        if (autopilotHash == 0) {
            autopilotHash = recorded.Hashes.back();
        } else if (!run.R.BackToRoadAt.empty()) {
            EXPECT_NE(recorded.Hashes.back(), autopilotHash) << "Backspace changed nothing";
        }
    }
}

TEST_F(ShippedDemo, AChangedInputIsCaughtByTheNextChecksum) {
    ASSERT_NE(World, nullptr);
    Record({.Autopilot = true, .Ticks = 600}, Demo);
    std::vector<uint8_t> bytes = ReadBytes(Demo);
    int32_t tick = 0;
    const size_t changedAt = SteeringChangeAt(bytes, 100, tick);
    ASSERT_NE(changedAt, 0u);
    bytes[changedAt] ^= 0x01;
    WriteBytes(Demo, bytes);

    const auto replayed = Replay(Demo);
    ASSERT_NE(replayed, nullptr);
    const int32_t nextChecksum =
        (tick + DemoChecksumTicks - 1) / DemoChecksumTicks * DemoChecksumTicks;
    EXPECT_EQ(replayed->Report().FirstMismatchTick.load(), nextChecksum) << "changed tick " << tick;
    EXPECT_NE(replayed->Said.find(ReplayOutOfStepText(nextChecksum)), std::string::npos)
        << replayed->Said;
    // The replay goes on to the end of the file.
    EXPECT_EQ(replayed->Report().TicksPlayed.load(), 600);
}

TEST_F(ShippedDemo, ACutFileReplaysToItsLastWholeEntry) {
    ASSERT_NE(World, nullptr);
    const Recorded recorded = Record({.Autopilot = true, .Ticks = 700, .Drivers = 2}, Demo);
    const std::vector<uint8_t> whole = ReadBytes(Demo);
    for (const size_t keep : {whole.size() / 3, whole.size() / 2 + 1, whole.size() - 1}) {
        WriteBytes(Demo, {whole.begin(), whole.begin() + static_cast<long>(keep)});
        const auto replayed = Replay(Demo);
        ASSERT_NE(replayed, nullptr) << keep;
        const int32_t played = replayed->Report().TicksPlayed.load();
        EXPECT_GT(played, 0);
        EXPECT_EQ(replayed->Report().FirstMismatchTick.load(), -1) << keep;
        EXPECT_EQ(RaceStateHash(replayed->State()), recorded.Hashes[static_cast<size_t>(played)])
            << "cut at " << keep;
        EXPECT_NE(
            replayed->Said.find("The demo stops abruptly after tick " + std::to_string(played)),
            std::string::npos)
            << replayed->Said;
    }
}

// A game killed while it records leaves the blocks written so far: the file replays, while it
// is still open, up to at most a block before the last tick stepped.
TEST_F(ShippedDemo, ARecordingStillBeingWrittenReplaysToItsLastBlock) {
    ASSERT_NE(World, nullptr);
    for (const int32_t ticks : {DemoBlockTicks - 1, 5 * DemoChecksumTicks, 700, 719}) {
        const Recorded recorded =
            Record({.Autopilot = true, .Ticks = ticks, .Drivers = 2}, Demo, "", false);
        const auto replayed = Replay(Demo);
        ASSERT_NE(replayed, nullptr) << ticks;
        const int32_t played = replayed->Report().TicksPlayed.load();
        EXPECT_GE(played, ticks - DemoBlockTicks) << ticks << " ticks recorded";
        EXPECT_LE(played, ticks);
        EXPECT_EQ(replayed->Report().FirstMismatchTick.load(), -1) << ticks;
        EXPECT_EQ(RaceStateHash(replayed->State()), recorded.Hashes[static_cast<size_t>(played)])
            << ticks;
        Unfinished.reset();
    }
}

TEST_F(ShippedDemo, ADemoThisGameCannotPlayIsRefusedWithItsReason) {
    ASSERT_NE(World, nullptr);
    Record({.Autopilot = true, .Ticks = 100}, Demo);
    const std::vector<uint8_t> good = ReadBytes(Demo);
    std::vector<uint8_t> otherRules = good;
    otherRules[90] = 3; // the rules, after the settings
    std::vector<uint8_t> damaged = good;
    damaged.push_back(0x90);
    const fs::path other = Scratch.Path() / "other.demo";
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        uint64_t Course;
        std::string Reason;
    } cases[] = {
        {"another course's", good, World->CourseHash + 1,
         "the demo was recorded on another course"},
        {"other rules", otherRules, World->CourseHash,
         "the demo was raced by rules 3 (this game races by rules 1 to 2)"},
        {"damaged", damaged, World->CourseHash,
         "the demo goes on after its end at byte " + std::to_string(good.size())},
        {"no demo", {'R', 'A', 'C', 'E'}, World->CourseHash, "not a demo file"},
    };
    for (const auto& c : cases) {
        WriteBytes(other, c.Bytes);
        DemoReplay replay;
        std::string reason;
        EXPECT_FALSE(replay.Open(other.string(), c.Course, reason)) << c.What;
        EXPECT_EQ(reason, c.Reason) << c.What;
    }
    DemoReplay replay;
    std::string reason;
    EXPECT_TRUE(replay.Open(Demo.string(), World->CourseHash, reason)) << reason;
}

// The steering and the cross-hair change every tick and the pedal every 50, more often than a
// driver's: only what changed is stored (a tag, the driver's mask, the changed numbers), under
// six bytes a tick where every number of the tick would take over twenty.
TEST_F(ShippedDemo, ALongRaceStaysSmall) {
    ASSERT_NE(World, nullptr);
    Record({.Ticks = 20000, .Weave = true}, Demo);
    EXPECT_LT(fs::file_size(Demo), 20000u * 6);
}

// A demo names the record it was raced against; a replay races that record only while the
// course still has it, and otherwise none: no ghost the race never had.
TEST_F(ShippedDemo, AReplayRacesTheRecordItWasRacedAgainstOrNone) {
    ASSERT_NE(World, nullptr);
    const fs::path records = Scratch.Path() / "records";
    const auto record = SetRecord(records);
    ASSERT_GT(record->Ticks, 0);
    Record({.Autopilot = true, .Ticks = 400}, Demo, records.string());
    {
        DemoReplay replay;
        std::string reason;
        ASSERT_TRUE(replay.Open(Demo.string(), World->CourseHash, reason)) << reason;
        EXPECT_TRUE(replay.Header().RecordsTaken);
        EXPECT_EQ(replay.Header().RecordTicks, record->Ticks);
        EXPECT_EQ(replay.Header().RecordHash, LapRecordHash(*record));
        // Another record: of the same time on another path, or none at all.
        auto other = std::make_unique<LapRecordType>(*record);
        other->Path.Points[record->Ticks / 2].X ^= 1;
        // Without its record the replay takes none of its laps as records either: it would show
        // a record the race never had.
        const struct {
            const char* What;
            const LapRecordType* Record;
            int32_t Raced;
            bool Taken;
        } cases[] = {
            {"the same record", record.get(), record->Ticks, true},
            {"another path", other.get(), 0, false},
            {"no record", nullptr, 0, false},
        };
        for (const auto& c : cases) {
            const auto none = std::make_unique<LapRecordType>();
            const auto state = std::make_unique<RaceState>();
            replay.SetUpRun(*state, c.Record != nullptr ? *c.Record : *none);
            EXPECT_EQ(state->LapRecord.Ticks, c.Raced) << c.What;
            EXPECT_EQ(state->RecordsTaken, c.Taken) << c.What;
        }
    }
    // Through the tool: the same record is raced with its ghost, another is not; the race is
    // in step either way.
    const auto same = Replay(Demo, records.string());
    ASSERT_NE(same, nullptr);
    ExpectInStep(*same, 400);
    EXPECT_EQ(same->State().LapRecord.Ticks, record->Ticks);
    EXPECT_TRUE(same->State().Drivers[0].GhostCar.Present);

    auto changedFile = std::make_unique<LapRecordFile>();
    changedFile->CourseHash = World->CourseHash;
    changedFile->Record = *record;
    changedFile->Record.Path.Points[record->Ticks / 2].X ^= 1;
    std::string reason;
    ASSERT_TRUE(SaveCourseRecord(records.string(), *changedFile, reason)) << reason;
    const auto changed = Replay(Demo, records.string());
    ASSERT_NE(changed, nullptr);
    ExpectInStep(*changed, 400);
    EXPECT_EQ(changed->State().LapRecord.Ticks, 0);
    EXPECT_FALSE(changed->State().Drivers[0].GhostCar.Present);
}

TEST_F(ShippedDemo, TheCommittedDemosOfVersionOneReplayAsTheyAlwaysDid) {
    ASSERT_NE(World, nullptr);
    // A course record now does not make a demo of before records were named race one.
    const fs::path records = Scratch.Path() / "records";
    SetRecord(records);
    const struct {
        const char* Name;
        bool Watch;
        int32_t Ticks;
        int32_t OutOfStepAt;
    } demos[] = {
        {"autopilot_race.demo", false, 2000, -1},
        {"watch_run.demo", true, 1200, -1},
        {"out_of_step.demo", false, -1, 182},
    };
    for (const auto& d : demos) {
        const auto replayed = Replay(ShippedFolder("tests/data") + "/" + d.Name, records.string());
        ASSERT_NE(replayed, nullptr) << d.Name;
        EXPECT_EQ(replayed->Tool->Replay.Header().Version, 1) << d.Name;
        EXPECT_EQ(replayed->Report().FirstMismatchTick.load(), d.OutOfStepAt) << d.Name;
        EXPECT_TRUE(replayed->Report().Finished.load()) << d.Name;
        if (d.Ticks >= 0) {
            EXPECT_EQ(replayed->Report().TicksPlayed.load(), d.Ticks) << d.Name;
        }
        EXPECT_EQ(replayed->State().Watch, d.Watch) << d.Name;
        EXPECT_EQ(replayed->Tool->Replay.Settings().WatchOnly != 0, d.Watch) << d.Name;
        EXPECT_EQ(replayed->State().LapRecord.Ticks, 0) << d.Name;
        EXPECT_FALSE(replayed->State().Drivers[0].GhostCar.Present) << d.Name;
    }
}

} // namespace
