// The game's one run: which runs race the course's record and which keep new ones, and a new
// record saved by the file writer once the step is done and its lock released, never by the
// game-logic thread, with the race going on while the disk is slow.
#include "shell/game_race.h"

#include "files/demo_file.h"
#include "files/lap_record_file.h"
#include "files/settings.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/file_writer.h"
#include "tool_run.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

class GameRaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::string failure;
        ASSERT_TRUE(LoadGameWorld(std::string(source) + "/data", failure)) << failure;
        GameRaceType& game = GameRace();
        game.Replaying = false;
        game.Recording = false;
        GameSettings = {};
    }

    // The course's record in the records folder: a lap of Ticks ticks, every point on the grid.
    void SaveRecord(int32_t Ticks) const {
        auto file = std::make_unique<LapRecordFile>();
        file->Record.Ticks = file->Record.Path.Ticks = Ticks;
        file->Record.Date = 1;
        for (int32_t t = 0; t <= Ticks; ++t) {
            file->Record.Path.Points[t] = {4000, 300, 90};
        }
        const RaceWorld& world = GameRace().World;
        file->CourseHash = world.CourseHash;
        file->Title = world.CourseTitle;
        ASSERT_TRUE(SaveCourseRecord(Records, *file));
    }

    // The recording's end, written as the shutdown writes it, before the file is read.
    static void EndRecording() {
        FinishGameRace();
        FinishWriting();
        GameRace().Recording = false;
    }

    // The record the folder holds now; Ticks 0 for none.
    std::unique_ptr<LapRecordType> SavedRecord() const {
        auto file = std::make_unique<LapRecordFile>();
        const uint64_t hash = GameRace().World.CourseHash;
        auto record = std::make_unique<LapRecordType>();
        if (ReadLapRecordFile(LapRecordFileName(Records, hash), hash, *file)) {
            *record = file->Record;
        }
        return record;
    }

    const ScratchFolder Scratch{"kartloop-race"};
    const std::string Records = (Scratch.Path() / "records").string();
};

TEST_F(GameRaceTest, EveryRaceRacesTheCoursesRecordAndOnlyOneThePlayerDrivesKeepsNewOnes) {
    SaveRecord(600);
    const std::string demo = (Scratch.Path() / "race.demo").string();
    const struct {
        const char* What;
        bool Watch;
        bool Recorded;
        int32_t RacedTicks;
    } cases[] = {
        {"a race", false, false, 600},
        {"a race being recorded", false, true, 600},
        {"watch mode", true, false, 0},
    };
    GameRaceType& game = GameRace();
    for (const auto& c : cases) {
        GameSettings.WatchOnly = c.Watch;
        PrepareGameRace(Records);
        const RaceState& state = game.Run.State;
        EXPECT_EQ(state.Watch, c.Watch) << c.What;
        EXPECT_EQ(state.LapRecord.Ticks, c.RacedTicks) << c.What;
        EXPECT_EQ(state.RecordsTaken, !c.Watch) << c.What;
        EXPECT_EQ(game.RecordsFolder, c.Watch ? "" : Records) << c.What;
        EXPECT_EQ(game.Run.Source, &game.Live) << c.What;
        if (!c.Recorded) {
            continue;
        }
        std::string reason;
        ASSERT_TRUE(StartGameRecording(demo, reason)) << reason;
        EndRecording();
        // The demo names the record it raced, so that its replay can tell whether it still is.
        std::FILE* file = std::fopen(demo.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        DemoStream stream{};
        DemoHeader header{};
        EXPECT_TRUE(ReadDemoHeader(stream, file, header, reason)) << reason;
        std::fclose(file);
        EXPECT_EQ(header.RecordTicks, 600);
        EXPECT_EQ(header.RecordHash, LapRecordHash(state.LapRecord));
        EXPECT_TRUE(header.RecordsTaken);
    }
}

TEST_F(GameRaceTest, AReplayRacesTheRecordItRacedWhileTheCourseStillHasItAndKeepsNone) {
    SaveRecord(600);
    const std::string demo = (Scratch.Path() / "race.demo").string();
    GameRaceType& game = GameRace();
    PrepareGameRace(Records);
    std::string reason;
    ASSERT_TRUE(StartGameRecording(demo, reason)) << reason;
    EndRecording();

    ASSERT_TRUE(OpenGameReplay(demo, reason)) << reason;
    PrepareGameRace(Records);
    EXPECT_EQ(game.Run.Source, &game.Replay);
    EXPECT_EQ(game.Run.State.LapRecord.Ticks, 600);
    EXPECT_TRUE(game.Run.State.RecordsTaken) << "the replay takes a faster lap as its race did";
    EXPECT_EQ(game.RecordsFolder, "") << "a replay's laps are the recording's, not the player's";

    // A faster record has been driven since: the replay shows none rather than one it never had.
    SaveRecord(550);
    PrepareGameRace(Records);
    EXPECT_EQ(game.Run.State.LapRecord.Ticks, 0);
    EXPECT_FALSE(game.Run.State.RecordsTaken) << "nor a record of its own laps";
}

// The game-logic thread's part of each tick as RunTickLoop makes it, with the writer held up by
// a slow job of its own: the step under the lock and the after-step both return while the record
// is still unsaved, the race goes on, and the writer saves it once it gets to it.
class RecordSaving : public GameRaceTest {
  protected:
    void SetUp() override {
        GameRaceTest::SetUp();
        ASSERT_EQ(DosCreateMutexSem(nullptr, &WorldMutex, 0, false), NO_ERROR);
        ASSERT_EQ(DosCreateEventSem(nullptr, &TickEvent, 0, false), NO_ERROR);
        StopRequested.store(0);
    }
    void TearDown() override {
        ReleaseWriter();
        FinishWriting();
        GameRunning.store(false);
        DosCloseEventSem(TickEvent);
        DosCloseMutexSem(WorldMutex);
        TickEvent = 0;
        WorldMutex = 0;
    }

    // The writer waits in a job until ReleaseWriter, at most 30 s.
    void HoldWriter() {
        std::shared_future<void> released = Release.get_future().share();
        WriteLater([released] { released.wait_for(30s); });
    }
    void ReleaseWriter() {
        if (!Released) {
            Released = true;
            Release.set_value();
        }
    }

    // One tick; true when its step set a new record.
    static bool Tick(const std::function<void()>& UnderLock) {
        EXPECT_TRUE(LockWorld());
        StepGameRace();
        UnderLock();
        UnlockWorld();
        AfterGameRaceStep();
        const GameRaceType& game = GameRace();
        EXPECT_TRUE(game.Stepped);
        return game.Run.Events.Drivers[0].NewRecord;
    }

    std::promise<void> Release;
    bool Released = false;
};

TEST_F(RecordSaving, TheWriterSavesTheRecordAfterTheLockAndTheRaceNeverWaitsForIt) {
    SaveRecord(600);
    GameRaceType& game = GameRace();
    PrepareGameRace(Records);
    AutopilotDrivers autopilot;
    autopilot.World = &game.World;
    game.Run.Source = &autopilot;
    BeginGameRace();
    HoldWriter();

    // The autopilot's first lap takes under 600 ticks and is over within 800.
    bool newRecord = false;
    for (int32_t tick = 0; tick < 800 && !newRecord; ++tick) {
        newRecord = Tick([this] {
            if (GameRace().Run.Events.Drivers[0].NewRecord) {
                EXPECT_EQ(SavedRecord()->Ticks, 600) << "saved under the world lock";
            }
        });
    }
    ASSERT_TRUE(newRecord);
    const auto lap = std::make_unique<LapRecordType>(game.Run.State.LapRecord);
    ASSERT_LT(lap->Ticks, 600);
    EXPECT_EQ(SavedRecord()->Ticks, 600) << "saved on the game-logic thread";

    // The disk is still busy: the race steps on all the same.
    const int32_t clock = game.Run.State.StepTickCount;
    for (int32_t tick = 0; tick < 100; ++tick) {
        Tick([] {});
    }
    EXPECT_EQ(game.Run.State.StepTickCount, clock + 100);
    EXPECT_EQ(SavedRecord()->Ticks, 600);

    ReleaseWriter();
    FinishWriting();
    const auto saved = SavedRecord();
    EXPECT_EQ(saved->Ticks, lap->Ticks);
    EXPECT_GT(saved->Date, 1);
    EXPECT_EQ(std::memcmp(saved->Path.Points, lap->Path.Points,
                          sizeof(LapPathPoint) * static_cast<size_t>(lap->Ticks + 1)),
              0)
        << "the lap saved is not the one that set the record";
}

} // namespace
