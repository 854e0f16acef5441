// Sets up, steps and shows the game's run, and carries out what each step says.
#include "shell/game_race.h"

#include "files/lap_record_file.h"
#include "files/settings.h"
#include "shell/coordination.h"
#include "shell/course_aids.h"
#include "shell/file_writer.h"
#include "shell/race_requests.h"
#include "shell/race_sounds.h"
#include "shell/window_title.h"
#include "sim/laps.h"
#include "world/world_loading.h"

#include <ctime>
#include <memory>

namespace {

void Notice(const char* Text) {
    PostNotice(Text);
}

// Written on the writer thread from a copy, so the race goes on while the disk works.
void SaveRecordLater(const GameRaceType& Game) {
    auto record = std::make_shared<LapRecordType>(Game.Run.State.LapRecord);
    record->Date = static_cast<int64_t>(std::time(nullptr));
    const std::string folder = Game.RecordsFolder;
    const uint64_t hash = Game.World.CourseHash;
    const std::string title = Game.World.CourseTitle;
    WriteLater([record, folder, hash, title] { SaveCourseRecord(folder, hash, title, *record); });
}

void CarryOutNotices(GameRaceType& Game, const DriverEvents& Events) {
    if (Events.BackOnRoad) {
        PostNotice(BackOnRoadText);
    }
    if (Events.OffRoadHint) {
        PostNotice(OffRoadHintText);
    }
    if (Events.NewRecord) {
        PostNotice(NewRecordText(Events.LapTicks).c_str());
        if (!Game.RecordsFolder.empty()) {
            SaveRecordLater(Game);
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
    char time[LapTimeChars];
    FormatLapTime(Ticks, time);
    return "New lap record " + std::string(time, sizeof time);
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

void PrepareGameRace(const std::string& RecordsFolder) {
    GameRaceType& game = GameRace();
    RaceRun& run = game.Run;
    run = {};
    game.RecordsFolder.clear();
    // Watch mode races no record; a replay only the one it raced, if the course still has it.
    const auto record = std::make_unique<LapRecordType>();
    if (!GameSettings.WatchOnly) {
        LoadCourseRecord(RecordsFolder, game.World.CourseHash, *record);
    }
    if (game.Replaying) {
        game.Replay.SetUpRun(run.State, *record);
        run.Source = &game.Replay;
        AddRaceWatcher(run, game.Replay);
        return;
    }
    run.Source = &game.Live;
    if (GameSettings.WatchOnly) {
        SetUpWatch(run.State);
        return;
    }
    SetUpRace(run.State, 1);
    run.State.RecordsTaken = true;
    run.State.LapRecord = *record;
    game.RecordsFolder = RecordsFolder;
}

bool StartGameRecording(const std::string& Path, std::string& Reason) {
    GameRaceType& game = GameRace();
    const DemoHeader header = DemoHeaderOf(game.Run.State, game.World.CourseHash, GameSettings);
    game.Recorder.WriteBlocksWith = WriteLater;
    if (!game.Recorder.Start(Path, header, Reason)) {
        return false;
    }
    game.Recording = AddRaceWatcher(game.Run, game.Recorder);
    return game.Recording;
}

void BeginGameRace() {
    GameRaceType& game = GameRace();
    RaceRun& run = game.Run;
    StartViewing(run.Viewer, run.State, 0);
    StartRaceSounds(run.State, run.Viewer, GameSettings.SoundMixing != 0);
    FrameCount.store(0, std::memory_order_relaxed);
    TickCount.store(0, std::memory_order_relaxed);
    game.Live.Start();
    // Keys pressed before the run are no requests to it, as ticks posted before it are no steps.
    TakeRaceEvents();
    uint32_t dropped = 0;
    DosResetEventSem(TickEvent, &dropped);
    StartRun(run, 0);
    GameRunning.store(true, std::memory_order_relaxed);
}

void StepGameRace() {
    GameRaceType& game = GameRace();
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
    const RaceRun& run = game.Run;
    CarryOutNotices(game, run.Events.Drivers[run.Viewer.Slot]);
    PlayStepSounds(run.State, run.Viewer, run.Events);
    TellWatchers(game.Run);
}

void TakeGameSnapshot(FrameSnapshot& Snapshot) {
    const RaceRun& run = GameRace().Run;
    TakeFrameSnapshot(run.State, run.Viewer, run.Inputs, Snapshot);
    Snapshot.MapShown = CourseMapShown.load(std::memory_order_relaxed);
    if (!GhostShown.load(std::memory_order_relaxed)) {
        Snapshot.Ghost.Present = false;
    }
}

bool ReplayHoldsTitle() {
    const GameRaceType& game = GameRace();
    return game.Replaying && game.Replay.HoldsTitle();
}

void FinishGameRace() {
    GameRaceType& game = GameRace();
    if (game.Recording) {
        game.Recorder.Finish(game.Run.State);
    }
}
