// The game's one run: the loaded course, the race and its viewer, where its inputs come from
// (the player, or the demo being replayed) and the demo being recorded. The main thread sets it
// up before the game-logic thread starts; that thread alone steps it, under WorldMutex, and
// carries out each step's events after the lock; the render thread reads it under the lock.
#pragma once

#include "files/demo_recorder.h"
#include "files/demo_replay.h"
#include "files/race_keeper.h"
#include "net/net_inputs.h"
#include "render/frame.h"
#include "shell/live_inputs.h"
#include "sim/race_run.h"
#include "world/race_world.h"

#include <memory>
#include <string>
#include <vector>

struct GameRaceType {
    RaceWorld World;
    RaceRun Run;
    LiveInputs Live;
    NetInputs Net; // a network race: the peers' inputs, the player's own from Live
    DemoReplay Replay;
    DemoRecorder Recorder;
    RaceKeeper Keeper; // the race a record set in it keeps
    bool Replaying = false;
    bool Recording = false;
    // A race the player drives keeps its new records here; "" keeps none.
    std::string RecordsFolder;
    std::string Driver;         // the name the player's records carry
    int32_t OwnRecordTicks = 0; // the record kept in the folder, 0 for none: a lap saved beats it
    // A ghost file's lap, raced instead of the course's record; nullptr for none.
    std::unique_ptr<LapRecordType> Ghost;
    std::string GhostDriver;
    std::string StartNotice; // the title when the race starts: the ghost raced, or why not
    bool Stepped = false;    // the last pass stepped (a replay played to its end steps no more)
    int32_t ViewerSlot = 0;  // the player's own driver slot
    int32_t CommandLineLaps = -1; // --laps, -1 when not given
};

GameRaceType& GameRace();

// Main thread, at start-up in this order. The world from DataFolder: false with Failure (the
// text of the "Error!" box) when a data file is missing.
bool LoadGameWorld(const std::string& DataFolder, std::string& Failure);
// The demo to replay: false with Reason when it is refused. GameSettings become its settings.
bool OpenGameReplay(const std::string& Path, std::string& Reason);
// The ghost file at Path, proved on the loaded course: raced instead of the course's record, and
// named in the title at the start. A ghost that is refused is said in one line on stderr and in
// the title, and the race goes on without it. True when it is raced.
bool LoadGameGhost(const std::string& Path);
// The run GameSettings (or the replayed demo) ask for, with the course's record from
// RecordsFolder (or the ghost loaded); new records are kept only in a race the player drives,
// with the inputs of the race that set them and the player's name. The race is of the laps
// --laps, the preferences or the Race menu chose.
void PrepareGameRace(const std::string& RecordsFolder);
// Records the prepared run into Path (its drivers under Names): false with Reason when the file
// cannot be made.
bool StartGameRecording(const std::string& Path, std::string& Reason);
bool StartGameRecording(const std::string& Path, std::string& Reason,
                        const std::vector<std::string>& Names);

// Game-logic thread: the set-up's sounds and clocks, the run's start (GameRunning set last);
// each tick's step under WorldMutex (which first takes a faster record that the writer found
// saved by another game); and after the lock the step's notices, sounds and files. A new record
// is offered to the records folder by the writer thread, which says what became of it: "New
// lap record mm:ss:hh" once saved, "Lap record mm:ss:hh not saved: REASON", or that another
// game's lap is faster.
void BeginGameRace();
void StepGameRace();
void AfterGameRaceStep();

// Render thread, under WorldMutex: what the player sees of the run now.
void TakeGameSnapshot(FrameSnapshot& Snapshot);
// True once a replay has something to say (out of step, or finished): the frame rate then
// leaves the window title to it.
bool ReplayHoldsTitle();
// Any thread: the viewer's race of laps is done, its results on the picture.
bool GameRaceDone();

// Main thread, Race > Export Ghost: the course's record is written as a new ghost file in
// GhostsFolder() by the writer thread, after any record still being saved, and the title says
// where ("Ghost saved: PATH") or why not ("Ghost not saved: why", on stderr too).
void ExportGameGhost();

// Shutdown, once the game-logic thread has ended: the recording gets its end.
void FinishGameRace();
// Once the writer has finished: false when a new record could not be saved or the recording
// stopped early, so that the game's exit code says so.
bool GameRaceKeptAll();

// The notices of a step for its viewer, as the title shows them.
constexpr const char* OffRoadHintText = "Off the road: Backspace returns, M shows the map";
constexpr const char* BackOnRoadText = "Back on the road";
constexpr const char* WrongWayText = "Wrong way";
// "New lap record mm:ss:hh"
std::string NewRecordText(int32_t Ticks);
// "Faster than alice's ghost: mm:ss:hh", a lap that beats the ghost but not the player's own
// record.
std::string FasterThanGhostText(const std::string& Driver, int32_t Ticks);
