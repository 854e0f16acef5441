// Demos of whole runs on the shipped course: recorded through the steps, replayed to the same
// state hash, and every way a file can go wrong on the way.
#include "autopilot.h"
#include "fresh_run.h"
#include "tool_replay.h"

#include "platform/pm.h"
#include "shell/coordination.h"
#include "files/demo_run.h"
#include "sim/race_events.h"
#include "sim/race_state_hash.h"
#include "files/settings.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct DemoRun {
    bool Watch = false;
    bool Autopilot = false;
    int32_t PointerX = 512, PointerY = 384;
    int32_t Ticks = 0;
    std::vector<int32_t> BackToRoadAt; // ticks before whose step Backspace is pressed
    bool Weave = false; // the pointer sweeps across the screen: a new steering every tick
};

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
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(EnterShippedCourse("data"));
        Source = std::getenv("KARTLOOP_SOURCE_DIR");
    }

    // Everything a run changes, back to how the program starts.
    static void FreshStart() {
        StartLikeTheProgram();
        GameSettings = {};
    }

    // Records R into Path through the steps; answers the state hash after each tick (index 0:
    // after the set-up).
    static std::vector<uint64_t> Record(const DemoRun& R, const fs::path& Path) {
        FreshStart();
        GameSettings.WatchOnly = R.Watch ? 1 : 0;
        SetPointerPos(R.PointerX, R.PointerY);
        std::string reason;
        EXPECT_TRUE(StartDemoRecording(Path.c_str(), reason)) << reason;
        SetUpRun(R.Watch);
        std::vector<uint64_t> hashes{RaceStateHash()};
        for (int32_t tick = 0; tick < R.Ticks; ++tick) {
            for (const int32_t at : R.BackToRoadAt) {
                if (at == tick) {
                    RequestRaceEvents(RaceEventBackToRoad);
                }
            }
            if (R.Weave) {
                SetPointerPos(312 + tick * 37 % 400, tick / 50 % 2 == 0 ? 700 : 300);
            }
            RunSimulationTick(R.Watch, R.Autopilot);
            hashes.push_back(RaceStateHash());
        }
        FinishDemo();
        return hashes;
    }

    // Replays Path to its end from a fresh start; false when the demo was refused.
    static bool Replay(const fs::path& Path) {
        FreshStart();
        if (!StartToolReplay("test", Path.c_str())) {
            return false;
        }
        while (StepToolReplay()) {
        }
        FinishDemo();
        return true;
    }

    static void ExpectInStep(int32_t Ticks, bool Ended) {
        EXPECT_EQ(ReplayReport.FirstMismatchTick.load(), -1);
        EXPECT_EQ(ReplayReport.TicksPlayed.load(), Ticks);
        EXPECT_EQ(ReplayReport.FileEnded, Ended);
        EXPECT_TRUE(ReplayReport.Finished.load());
    }

    static fs::path Source;
    const ScratchFolder Scratch{"kartloop-demo"};
};

fs::path ShippedDemo::Source;

TEST_F(ShippedDemo, RecordedRunsReplayToTheSameState) {
    const struct {
        const char* What;
        DemoRun R;
    } runs[] = {
        {"autopilot race", {false, true, 512, 384, 1500, {}}},
        {"watch run", {true, false, 600, 500, 1000, {}}},
        {"race with Backspace", {false, true, 512, 384, 1500, {250, 251, 900}}},
        {"race steered hard left", {false, false, 40, 700, 400, {}}},
    };
    uint64_t autopilotHash = 0;
    for (const auto& run : runs) {
        const fs::path demo = Scratch.Path() / "run.demo";
        const std::vector<uint64_t> hashes = Record(run.R, demo);
        ASSERT_TRUE(Replay(demo)) << run.What;
        EXPECT_EQ(RaceStateHash(), hashes.back()) << run.What;
        ExpectInStep(run.R.Ticks, true);
        EXPECT_EQ(GameSettings.WatchOnly != 0, run.R.Watch) << run.What;
        if (autopilotHash == 0) {
            autopilotHash = hashes.back();
        } else if (!run.R.BackToRoadAt.empty()) {
            EXPECT_NE(hashes.back(), autopilotHash) << "Backspace changed nothing";
        }
    }
}

TEST_F(ShippedDemo, AChangedInputIsCaughtByTheNextChecksum) {
    const fs::path demo = Scratch.Path() / "race.demo";
    Record({false, true, 512, 384, 600, {}}, demo);
    std::vector<uint8_t> bytes = ReadBytes(demo);
    // The first tick entry from tick 100 on that stores a steering change and nothing before it:
    // its first value byte is the steering, and flipping its low bit turns S into -S-1.
    std::FILE* file = std::fopen(demo.c_str(), "rb");
    DemoHeader header{};
    std::string reason;
    ASSERT_TRUE(ReadDemoHeader(file, header, reason));
    DemoTick previous = DemoStartTick;
    int32_t tick = 0;
    long changedAt = -1;
    while (changedAt < 0) {
        const long at = std::ftell(file);
        const DemoEntry entry = ReadDemoEntry(file, previous);
        ASSERT_TRUE(entry.Kind == DemoEntryKind::Tick || entry.Kind == DemoEntryKind::Checksum);
        if (entry.Kind == DemoEntryKind::Tick) {
            ++tick;
            if (tick > 100 && (bytes[static_cast<size_t>(at)] & 0x03) == 0x02) {
                changedAt = at + 1;
            }
            previous = entry.Tick;
        }
    }
    std::fclose(file);
    bytes[static_cast<size_t>(changedAt)] ^= 0x01;
    WriteBytes(demo, bytes);

    ASSERT_TRUE(Replay(demo));
    const int32_t nextChecksum =
        (tick + DemoChecksumTicks - 1) / DemoChecksumTicks * DemoChecksumTicks;
    EXPECT_EQ(ReplayReport.FirstMismatchTick.load(), nextChecksum) << "changed tick " << tick;
    // The replay goes on to the end of the file.
    EXPECT_EQ(ReplayReport.TicksPlayed.load(), 600);
}

TEST_F(ShippedDemo, ACutFileReplaysToItsLastWholeEntry) {
    const fs::path demo = Scratch.Path() / "race.demo";
    const std::vector<uint64_t> hashes = Record({false, true, 512, 384, 700, {}}, demo);
    const std::vector<uint8_t> whole = ReadBytes(demo);
    for (const size_t keep : {whole.size() / 3, whole.size() / 2 + 1, whole.size() - 1}) {
        WriteBytes(demo, {whole.begin(), whole.begin() + static_cast<long>(keep)});
        ASSERT_TRUE(Replay(demo)) << keep;
        const int32_t played = ReplayReport.TicksPlayed.load();
        EXPECT_GT(played, 0);
        EXPECT_EQ(ReplayReport.FirstMismatchTick.load(), -1) << keep;
        EXPECT_FALSE(ReplayReport.FileEnded);
        EXPECT_EQ(RaceStateHash(), hashes[static_cast<size_t>(played)]) << "cut at " << keep;
    }
}

TEST_F(ShippedDemo, ADemoOfAnotherCourseIsRefused) {
    const fs::path demo = Scratch.Path() / "race.demo";
    Record({false, true, 512, 384, 100, {}}, demo);
    const fs::path other = Scratch.Path() / "other";
    fs::create_directories(other);
    for (const char* name : {"COURSE1.TXT", "RACE.LST"}) {
        fs::copy_file(Source / "data" / name, other / name);
    }
    std::ofstream(other / "RACE.LST", std::ios::app) << "\r\n";
    fs::current_path(other);
    std::string reason;
    EXPECT_FALSE(StartDemoReplay(demo.c_str(), reason));
    EXPECT_EQ(reason, "the demo was recorded on another course");
    EXPECT_EQ(CurrentDemoRole, DemoRole::None);
    fs::current_path(Source / "data");
    EXPECT_TRUE(StartDemoReplay(demo.c_str(), reason)) << reason;
    FinishDemo();
}

// The steering changes every tick and the pedal every 50 ticks, more often than a driver's.
TEST_F(ShippedDemo, ALongRaceStaysSmall) {
    const fs::path demo = Scratch.Path() / "long.demo";
    Record({false, false, 512, 384, 20000, {}, true}, demo);
    EXPECT_LT(fs::file_size(demo), 60000u);
}

TEST_F(ShippedDemo, TheCommittedDemosReplayInStep) {
    const struct {
        const char* Name;
        bool Watch;
        int32_t Ticks;
    } demos[] = {{"autopilot_race.demo", false, 2000}, {"watch_run.demo", true, 1200}};
    for (const auto& d : demos) {
        ASSERT_TRUE(Replay(Source / "tests" / "data" / d.Name)) << d.Name;
        EXPECT_EQ(GameSettings.WatchOnly != 0, d.Watch) << d.Name;
        ExpectInStep(d.Ticks, true);
    }
}

} // namespace
