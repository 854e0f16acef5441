// The game's one run: which runs race the course's record and which keep new ones, and a new
// record saved by the file writer once the step is done and its lock released, never by the
// game-logic thread, with the race going on while the disk is slow.
#include "shell/game_race.h"

#include "files/demo_file.h"
#include "files/ghost_proof.h"
#include "files/lap_record_file.h"
#include "files/settings.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/file_writer.h"
#include "shell/ghost_export.h"
#include "tool_run.h"

#include "record_race.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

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
        game.Ghost.reset();
        game.StartNotice.clear();
        GameSettings = {};
        // The name the player's records carry, when the preferences give none.
        setenv("LOGNAME", "alice", 1);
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
        std::string reason;
        ASSERT_TRUE(SaveCourseRecord(Records, *file, reason)) << reason;
    }

    // The recording's end, written as the shutdown writes it, before the file is read.
    static void EndRecording() {
        FinishGameRace();
        FinishWriting();
        GameRace().Recording = false;
    }

    // The record the folder holds now; Ticks 0 for none.
    std::unique_ptr<LapRecordType> SavedRecord() const { return SavedRecord(Records); }
    static std::unique_ptr<LapRecordType> SavedRecord(const std::string& Folder) {
        auto file = std::make_unique<LapRecordFile>();
        const uint64_t hash = GameRace().World.CourseHash;
        auto record = std::make_unique<LapRecordType>();
        if (ReadLapRecordFile(LapRecordFileName(Folder, hash), hash, *file)) {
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

    // The prepared race begun with a fresh autopilot of the tools at the wheel (its clock starts
    // with the race).
    void BeginAutopilotRace() {
        GameRaceType& game = GameRace();
        Autopilot = AutopilotDrivers{};
        Autopilot.World = &game.World;
        game.Run.Source = &Autopilot;
        BeginGameRace();
    }

    std::promise<void> Release;
    bool Released = false;
    AutopilotDrivers Autopilot;
};

TEST_F(RecordSaving, TheWriterSavesTheRecordAfterTheLockAndTheRaceNeverWaitsForIt) {
    SaveRecord(600);
    GameRaceType& game = GameRace();
    PrepareGameRace(Records);
    BeginAutopilotRace();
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

// The record the game keeps carries its driver and its race, and that race drives the lap again.
TEST_F(RecordSaving, TheSavedRecordKeepsItsRaceAndItsDriverAndProvesAsAGhost) {
    GameRaceType& game = GameRace();
    PrepareGameRace(Records);
    BeginAutopilotRace();
    bool newRecord = false;
    for (int32_t tick = 0; tick < 800 && !newRecord; ++tick) {
        newRecord = Tick([] {});
    }
    ASSERT_TRUE(newRecord);
    FinishWriting();
    auto file = std::make_unique<LapRecordFile>();
    const uint64_t hash = game.World.CourseHash;
    ASSERT_TRUE(ReadLapRecordFile(LapRecordFileName(Records, hash), hash, *file));
    EXPECT_EQ(file->Driver, "alice");
    EXPECT_EQ(file->Lap, 1);
    GhostFile ghost{};
    std::string reason;
    ASSERT_TRUE(GhostOfRecord(*file, ghost, reason)) << reason;
    auto driven = std::make_unique<LapRecordType>();
    ASSERT_TRUE(ProveGhost(ghost, game.World, *driven, reason)) << reason;
    EXPECT_EQ(LapRecordHash(*driven), LapRecordHash(file->Record));
}

// A record set on one machine by the tools' autopilot, exported and raced by another player
// whose folders have no record: the ghost drives the lap as the record's own ghost does, the REC
// line shows its time, the title names its driver, and a lap that beats it is that player's new
// record. The first player's own record, faster than the ghost raced, is never replaced by a lap
// that beats the ghost alone.
class GhostRace : public RecordSaving {
  protected:
    // The autopilot's race of Ticks ticks, its records kept in Folder as alice's.
    void SetRecords(const std::string& Folder, int32_t Ticks) const {
        const auto tool = AutopilotRecordRace(GameRace().World, Folder, "alice");
        for (int32_t tick = 0; tick < Ticks; ++tick) {
            StepToolRun(*tool);
        }
    }

    // The ghost car and the record raced, tick by tick, over Ticks ticks of the prepared race
    // driven by the autopilot; and the notices of its new records.
    struct Seen {
        std::vector<GhostCarState> Ghost;
        std::vector<int32_t> Records;
        std::vector<int32_t> RecordLap;
    };
    Seen Race(int32_t Ticks) {
        GameRaceType& game = GameRace();
        BeginAutopilotRace();
        Seen seen;
        for (int32_t tick = 0; tick < Ticks; ++tick) {
            if (Tick([] {})) {
                seen.Records.push_back(game.Run.Events.Drivers[0].LapTicks);
            }
            seen.Ghost.push_back(game.Run.State.Drivers[0].GhostCar);
            seen.RecordLap.push_back(game.Run.State.LapRecord.Ticks);
        }
        return seen;
    }

    const std::string Mine = (Scratch.Path() / "mine").string();
    const std::string Theirs = (Scratch.Path() / "theirs").string();
    const std::string GhostPath = (Scratch.Path() / "alice.kghost").string();
};

TEST_F(GhostRace, TheGhostDrivesTheRecordsOwnLapAndBeatingItSetsTheReceiversRecord) {
    SetRecords(Mine, 700);
    std::string said;
    std::string reason;
    ASSERT_TRUE(ExportGhostTo(GhostPath, Mine, GameRace().World, said, reason)) << reason;
    EXPECT_EQ(said.rfind("alice's ghost, 00:", 0), 0u) << said;

    // The record's own ghost, raced from the folder that keeps it.
    PrepareGameRace(Mine);
    const int32_t recordTicks = GameRace().Run.State.LapRecord.Ticks;
    const Seen own = Race(1200);
    ASSERT_FALSE(own.Records.empty()) << "the autopilot's second lap beats its first";

    ASSERT_TRUE(LoadGameGhost(GhostPath));
    EXPECT_EQ(GameRace().StartNotice, RacingGhostText("alice", recordTicks));
    PrepareGameRace(Theirs);
    EXPECT_EQ(GameRace().Run.State.LapRecord.Ticks, recordTicks) << "the REC line";
    const Seen ghost = Race(1200);
    ASSERT_EQ(ghost.Ghost.size(), own.Ghost.size());
    for (size_t t = 0; t < own.Ghost.size(); ++t) {
        const GhostCarState& a = ghost.Ghost[t];
        const GhostCarState& b = own.Ghost[t];
        ASSERT_TRUE(a.Present == b.Present && a.X == b.X && a.Z == b.Z && a.Heading == b.Heading)
            << "tick " << t;
    }
    EXPECT_EQ(ghost.RecordLap, own.RecordLap);
    EXPECT_EQ(ghost.Records, own.Records);
    FinishWriting();
    EXPECT_EQ(SavedRecord(Theirs)->Ticks, ghost.Records.back()) << "the receiver's new record";
}

TEST_F(GhostRace, ALapThatBeatsTheGhostButNotThePlayersOwnRecordKeepsThatRecord) {
    SetRecords(Mine, 700);
    std::string said;
    std::string reason;
    ASSERT_TRUE(ExportGhostTo(GhostPath, Mine, GameRace().World, said, reason)) << reason;
    SetRecords(Mine, 1800);
    const auto best = SavedRecord(Mine);

    ASSERT_TRUE(LoadGameGhost(GhostPath));
    PrepareGameRace(Mine);
    const Seen seen = Race(1200);
    ASSERT_FALSE(seen.Records.empty()) << "the second lap beats the ghost of the first";
    EXPECT_GT(seen.Records.front(), best->Ticks);
    FinishWriting();
    const auto kept = SavedRecord(Mine);
    EXPECT_EQ(kept->Ticks, best->Ticks);
    EXPECT_EQ(LapRecordHash(*kept), LapRecordHash(*best)) << "the player's record was replaced";
}

TEST_F(GhostRace, ARefusedGhostIsSaidAndTheRaceGoesOnWithTheCoursesRecord) {
    SetRecords(Mine, 700);
    std::ofstream(GhostPath) << "not a ghost";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadGameGhost(GhostPath));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GhostPath + ": not a ghost file\n");
    EXPECT_EQ(GameRace().StartNotice, GhostPath + ": not a ghost file");
    PrepareGameRace(Mine);
    EXPECT_EQ(GameRace().Run.State.LapRecord.Ticks, SavedRecord(Mine)->Ticks);
}

} // namespace
