// Sets up, steps and shows the game's run, and carries out what each step says.
#include "shell/game_race.h"

#include "files/ghost_proof.h"
#include "files/lap_record_file.h"
#include "files/record_keeping.h"
#include "files/settings.h"
#include "shell/coordination.h"
#include "shell/course_aids.h"
#include "shell/driver_name.h"
#include "shell/file_writer.h"
#include "shell/ghost_export.h"
#include "shell/net_game.h"
#include "shell/race_choice.h"
#include "shell/race_requests.h"
#include "shell/race_sounds.h"
#include "shell/window_title.h"
#include "sim/laps.h"
#include "sim/race_progress.h"
#include "world/world_loading.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

// Written by the game-logic thread after each step, read by the window's keys.
std::atomic<bool> ViewerRaceDone{false};

void Notice(const char* Text) {
    PostNotice(Text);
}

// The demo header of the prepared run, its driver named.
DemoHeader GameDemoHeader(const GameRaceType& Game) {
    DemoHeader header = DemoHeaderOf(Game.Run.State, Game.World.CourseHash, GameSettings);
    NameDrivers(header, Game.Driver);
    return header;
}

// A faster record that another game had saved, found by the writer thread, waiting for the next
// step to race it.
struct ArrivedRecord {
    std::mutex Lock;
    std::unique_ptr<LapRecordType> Record;
};

ArrivedRecord& Arrived() {
    // Never destroyed: the process ends with _Exit, and no destructor may run under a worker.
    static auto* arrived = new ArrivedRecord;
    return *arrived;
}

std::atomic<bool> RecordLost{false};

std::string LapText(int32_t Ticks) {
    char time[LapTimeChars];
    FormatLapTime(Ticks, time);
    return std::string(time, sizeof time);
}

// Writer thread: what became of the record is said only now, once the file says so.
void TellKeeping(const RecordKeeping& Keeping, int32_t Ticks,
                 std::unique_ptr<LapRecordType> Better) {
    switch (Keeping.Kept) {
    case RecordKept::Saved:
        PostNotice(NewRecordText(Ticks).c_str());
        break;
    case RecordKept::FileHoldsBetter: {
        PostNotice(
            ("Lap " + LapText(Ticks) + " is no record: another game set " + LapText(Better->Ticks))
                .c_str());
        const std::lock_guard lock(Arrived().Lock);
        Arrived().Record = std::move(Better);
        break;
    }
    case RecordKept::NotSaved:
        RecordLost.store(true, std::memory_order_relaxed);
        PostNotice(("Lap record " + LapText(Ticks) + " not saved: " + Keeping.Reason).c_str());
        break;
    }
}

// Written on the writer thread from a copy, so the race goes on while the disk works; the race
// keeps the record in memory whatever the disk says. The record keeps who drove it and the race
// up to the end of its lap.
void SaveRecordLater(const GameRaceType& Game, int32_t Ticks) {
    const RaceState& state = Game.Run.State;
    auto file = std::make_shared<LapRecordFile>();
    file->CourseHash = Game.World.CourseHash;
    file->Title = Game.World.CourseTitle;
    file->Record = state.LapRecord;
    file->Record.Date = static_cast<int64_t>(std::time(nullptr));
    file->Driver = Game.Driver;
    file->Slot = 0;
    file->Race = Game.Keeper.DemoSoFar(state);
    file->Lap = file->Race.empty() ? 0 : state.Drivers[0].LapCount;
    const std::string folder = Game.RecordsFolder; // "" without a data folder: not saved
    WriteLater([file, folder, Ticks] {
        auto better = std::make_unique<LapRecordType>();
        const RecordKeeping keeping = KeepCourseRecord(folder, *file, *better);
        TellKeeping(keeping, Ticks, std::move(better));
    });
}

// A lap that became the race's record beats its ghost; it is the player's own record only when it
// also beats the one kept, which stays when it does not. What became of it is said once the
// writer has offered it to the records folder.
void CarryOutNewRecord(GameRaceType& Game, const DriverEvents& Events) {
    const bool ownRecord = Game.OwnRecordTicks == 0 || Events.LapTicks < Game.OwnRecordTicks;
    if (!ownRecord) {
        PostNotice(FasterThanGhostText(Game.GhostDriver, Events.LapTicks).c_str());
        return;
    }
    Game.OwnRecordTicks = Events.LapTicks;
    SaveRecordLater(Game, Events.LapTicks);
}

// Under WorldMutex: a faster record that another game saved meanwhile is the player's to beat,
// and is raced from this step on unless a ghost file's lap is raced instead.
void TakeArrivedRecord(GameRaceType& Game) {
    std::unique_ptr<LapRecordType> record;
    {
        const std::lock_guard lock(Arrived().Lock);
        record = std::move(Arrived().Record);
    }
    if (record == nullptr) {
        return;
    }
    Game.OwnRecordTicks =
        Game.OwnRecordTicks == 0 ? record->Ticks : std::min(Game.OwnRecordTicks, record->Ticks);
    if (Game.Ghost == nullptr) {
        TakeFileRecord(Game.Run.State, *record);
    }
}

void CarryOutNotices(GameRaceType& Game, const DriverEvents& Events) {
    if (Events.BackOnRoad) {
        PostNotice(BackOnRoadText);
    }
    if (Events.OffRoadHint) {
        PostNotice(OffRoadHintText);
    }
    if (Events.WrongWay) {
        PostNotice(WrongWayText);
    }
    if (Events.NewRecord) {
        // A replay shows what its race showed; only the player's own race saves.
        if (Game.Replaying) {
            PostNotice(NewRecordText(Events.LapTicks).c_str());
        } else {
            CarryOutNewRecord(Game, Events);
        }
    }
}

} // namespace

GameRaceType& GameRace() {
    // Never destroyed: the process ends with _Exit, and no destructor may run under a worker.
    static auto* game = new GameRaceType{};
    return *game;
}

std::string NewRecordText(int32_t Ticks) {
    return "New lap record " + LapText(Ticks);
}

std::string FasterThanGhostText(const std::string& Driver, int32_t Ticks) {
    return "Faster than " + (Driver.empty() ? std::string("the ghost") : Driver + "'s ghost") +
           ": " + LapText(Ticks);
}

bool LoadGameWorld(const std::string& DataFolder, std::string& Failure) {
    return LoadRaceWorld(GameRace().World, DataFolder, Failure);
}

bool OpenGameReplay(const std::string& Path, std::string& Reason) {
    GameRaceType& game = GameRace();
    if (!game.Replay.Open(Path, game.World.CourseHash, Reason)) {
        return false;
    }
    game.Replaying = true;
    game.Replay.Notice = Notice;
    GameSettings = game.Replay.Settings();
    return true;
}

bool LoadGameGhost(const std::string& Path) {
    GameRaceType& game = GameRace();
    GhostFile ghost{};
    auto record = std::make_unique<LapRecordType>();
    std::string refusal;
    if (!LoadGhostFile(Path, game.World, ghost, *record, refusal)) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        game.StartNotice = refusal;
        return false;
    }
    game.Ghost = std::move(record);
    game.GhostDriver = ghost.Driver;
    game.StartNotice = RacingGhostText(ghost.Driver, ghost.LapTicks);
    return true;
}

void PrepareGameRace(const std::string& RecordsFolder) {
    GameRaceType& game = GameRace();
    if (!game.Replaying) {
        StartRaceChoice(game.CommandLineLaps, game.World.Route.Found);
    }
    RaceRun& run = game.Run;
    run = {};
    game.RecordsFolder.clear();
    game.Driver = DriverName();
    // Watch mode races no record; a replay only the one it raced, if the course still has it.
    const auto record = std::make_unique<LapRecordType>();
    if (!GameSettings.WatchOnly) {
        LoadCourseRecord(RecordsFolder, game.World.CourseHash, *record);
    }
    if (game.Replaying) {
        game.Replay.SetUpRun(run.State, *record);
        KeepReplayedLaps(run.State.Laps);
        run.Source = &game.Replay;
        AddRaceWatcher(run, game.Replay);
        return;
    }
    run.Source = &game.Live;
    if (GameSettings.WatchOnly) {
        SetUpWatch(run.State);
        return;
    }
    SetUpRace(run.State, 1, RaceLaps());
    run.State.LapRecord = game.Ghost != nullptr ? *game.Ghost : *record;
    game.OwnRecordTicks = record->Ticks;
    // Only clean laps become records, and without a way round no lap is clean.
    if (!game.World.Route.Found) {
        return;
    }
    run.State.RecordsTaken = true;
    game.RecordsFolder = RecordsFolder;
    game.Keeper.Start(GameDemoHeader(game));
    AddRaceWatcher(run, game.Keeper);
}

bool StartGameRecording(const std::string& Path, std::string& Reason) {
    return StartGameRecording(Path, Reason, {});
}

bool StartGameRecording(const std::string& Path, std::string& Reason,
                        const std::vector<std::string>& Names) {
    GameRaceType& game = GameRace();
    DemoHeader header = GameDemoHeader(game);
    if (!Names.empty()) {
        NameDrivers(header, Names);
    }
    game.Recorder.WriteBlocksWith = WriteLater;
    game.Recorder.Notice = Notice;
    if (!game.Recorder.Start(Path, header, Reason)) {
        return false;
    }
    game.Recording = AddRaceWatcher(game.Run, game.Recorder);
    return game.Recording;
}

void BeginGameRace() {
    GameRaceType& game = GameRace();
    RaceRun& run = game.Run;
    StartViewing(run.Viewer, run.State, game.ViewerSlot);
    StartRaceSounds(run.State, run.Viewer, GameSettings.SoundMixing != 0);
    FrameCount.store(0, std::memory_order_relaxed);
    TickCount.store(0, std::memory_order_relaxed);
    game.Live.Start();
    // Keys pressed before the run are no requests to it, as ticks posted before it are no steps.
    TakeRaceEvents();
    uint32_t dropped = 0;
    DosResetEventSem(TickEvent, &dropped);
    StartRun(run, game.ViewerSlot);
    if (!game.StartNotice.empty()) {
        PostNotice(game.StartNotice.c_str());
    }
    GameRunning.store(true, std::memory_order_relaxed);
}

void StepGameRace() {
    GameRaceType& game = GameRace();
    TakeArrivedRecord(game);
    game.Stepped = TakeNextInputs(game.Run);
    if (game.Stepped) {
        StepTakenInputs(game.Run, game.World);
    }
}

void AfterGameRaceStep() {
    GameRaceType& game = GameRace();
    if (!game.Stepped) {
        return;
    }
    // The watchers first: a record set in this step keeps the race up to it.
    TellWatchers(game.Run);
    const RaceRun& run = game.Run;
    ViewerRaceDone.store(!run.State.Watch && DriverDone(run.State, run.Viewer.Slot),
                         std::memory_order_relaxed);
    CarryOutNotices(game, run.Events.Drivers[run.Viewer.Slot]);
    PlayStepSounds(run.State, run.Viewer, run.Events);
}

void TakeGameSnapshot(FrameSnapshot& Snapshot) {
    const RaceRun& run = GameRace().Run;
    TakeFrameSnapshot(run.State, run.Viewer, run.Inputs, Snapshot);
    Snapshot.MapShown = CourseMapShown.load(std::memory_order_relaxed);
    if (!GhostShown.load(std::memory_order_relaxed)) {
        Snapshot.Ghost.Present = false;
    }
    TakeNetSnapshot(Snapshot);
}

bool GameRaceDone() {
    return ViewerRaceDone.load(std::memory_order_relaxed);
}

bool ReplayHoldsTitle() {
    const GameRaceType& game = GameRace();
    return game.Replaying && game.Replay.HoldsTitle();
}

void ExportGameGhost() {
    // The world is read-only while the game runs, and outlives the writer.
    const RaceWorld* world = &GameRace().World;
    const std::string records = LapRecordsFolder();
    const std::string ghosts = GhostsFolder();
    WriteLater([world, records, ghosts] {
        std::string reason;
        const std::string path = ExportGhostInto(ghosts, records, *world, reason);
        if (path.empty()) {
            std::fprintf(stderr, "Ghost not saved: %s\n", reason.c_str());
        }
        PostNotice((path.empty() ? "Ghost not saved: " + reason : "Ghost saved: " + path).c_str());
    });
}

void FinishGameRace() {
    GameRaceType& game = GameRace();
    if (game.Recording) {
        game.Recorder.Finish(game.Run.State);
    }
}

bool GameRaceKeptAll() {
    const GameRaceType& game = GameRace();
    return !RecordLost.load(std::memory_order_relaxed) &&
           (!game.Recording || game.Recorder.StopReason().empty());
}
