// The game's side of a network race.
#include "shell/net_game.h"

#include "net/net_session.h"
#include "platform/dos.h"
#include "platform/pm.h"
#include "platform/user_dirs.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/driver_name.h"
#include "shell/game_race.h"
#include "shell/net_identity.h"
#include "shell/race_choice.h"
#include "shell/window_title.h"
#include "sound/sound_guard.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

constexpr int32_t LobbyPassMs = 100;
constexpr int32_t TickWaitMs = 50;
constexpr int64_t WaitingTitleMs = 750;
// After F3 the host's race runs on for the few ticks every peer still needs to end at one tick;
// should a peer have gone silent, no longer than it takes to drop it.
constexpr int64_t EndingLimitMs = SilenceLimitMs + 2000;

NetSession* Session = nullptr; // never destroyed: the process ends with _Exit
std::atomic<bool> Active{false};
NetGameOptions Net;
int32_t HostLaps = DefaultNetLaps; // the race the host starts: --laps, else DefaultNetLaps
std::string RecordFile;            // the player's --record, else a file of the races folder
BoardText Board{};                 // under WorldMutex
// The players' names as the results table shows them, by slot; under WorldMutex.
char ResultNames[MaxDrivers][MaxResultNameChars + 1] = {};

std::mutex OutcomeLock;
std::string OutcomeText; // the message of a race that ended by itself
bool OutcomeIsError = false;
int ExitCode = 0;

void SetBoardLine(int32_t Line, const std::string& Text) {
    const size_t length = std::min(Text.size(), static_cast<size_t>(BoardLineChars));
    Text.copy(Board.Lines[Line], length);
    Board.Lines[Line][length] = '\0';
}

// The lobby as the picture shows it: who is here, and who starts the race.
void ShowLobby() {
    const std::vector<std::string> names = Session->LobbyNames();
    const int32_t expected = Session->ExpectedPlayers();
    std::vector<std::string> lines;
    lines.push_back(Session->Hosting() ? "NETWORK RACE, UDP PORT " + std::to_string(Session->Port())
                                       : "NETWORK RACE");
    for (size_t i = 0; i < names.size(); ++i) {
        lines.push_back(std::to_string(i + 1) + ". " + names[i] + (i == 0 ? " (host)" : ""));
    }
    if (Session->Hosting()) {
        lines.push_back(names.size() < 2 ? "Waiting for players to join"
                                         : "F10 starts the race (" + std::to_string(names.size()) +
                                               " of " + std::to_string(expected) + ")");
    } else {
        lines.push_back("Waiting for " + (names.empty() ? std::string("the host") : names[0]) +
                        " to start the race");
    }
    if (!LockWorld()) {
        return;
    }
    Board.Count = std::min(static_cast<int32_t>(lines.size()), MaxBoardLines);
    for (int32_t line = 0; line < Board.Count; ++line) {
        SetBoardLine(line, lines[static_cast<size_t>(line)]);
    }
    UnlockWorld();
    DosPostEventSem(FrameEvent);
}

std::string NewRaceFile() {
    const std::string folder = RacesFolder();
    if (folder.empty()) {
        return "";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int32_t n = 1;; ++n) {
        char name[64];
        if (n == 1) {
            std::snprintf(name, sizeof name, "/%s.demo", stamp);
        } else {
            std::snprintf(name, sizeof name, "/%s-%d.demo", stamp, n);
        }
        const std::string path = folder + name;
        if (!std::filesystem::exists(path, error)) {
            return path;
        }
    }
}

// Only the newest races are kept: their names sort by when they were raced.
void KeepNewestRaces() {
    std::error_code error;
    std::vector<std::filesystem::path> races;
    for (const auto& entry : std::filesystem::directory_iterator(RacesFolder(), error)) {
        if (entry.path().extension() == ".demo" && entry.is_regular_file(error)) {
            races.push_back(entry.path());
        }
    }
    std::sort(races.begin(), races.end());
    for (size_t i = 0; i + RacesKept < races.size(); ++i) {
        std::filesystem::remove(races[i], error);
    }
}

void RecordRace(const std::vector<std::string>& Names) {
    const bool ownFile = !RecordFile.empty();
    const std::string path = ownFile ? RecordFile : NewRaceFile();
    std::string reason;
    if (path.empty() || !StartGameRecording(path, reason, Names)) {
        std::fprintf(stderr, "kartloop: the race is not recorded: %s\n",
                     path.empty() ? "no folder for the races" : reason.c_str());
        return;
    }
    if (!ownFile) {
        KeepNewestRaces();
    }
}

// The race as the host started it, in place of the grid the lobby showed.
void StartNetRace() {
    const StartMessage start = Session->Race();
    if (!LockWorld()) {
        return;
    }
    GameRaceType& game = GameRace();
    RaceRun& run = game.Run;
    run = {};
    game.RecordsFolder.clear(); // every peer races the same race: no record, no ghost
    // Every peer sets up the race of the laps the host sent with the start.
    SetUpRace(run.State, static_cast<int32_t>(start.Names.size()), start.Laps);
    KeepNetRaceLaps(start.Laps);
    run.State.RandomSeed = start.Seed;
    game.ViewerSlot = start.Slot;
    game.Live.Slot = start.Slot;
    game.Net.Session = Session;
    game.Net.Local = &game.Live;
    game.Net.Slot = start.Slot;
    run.Source = &game.Net;
    AddRaceWatcher(run, game.Net);
    RecordRace(start.Names);
    StartViewing(run.Viewer, run.State, start.Slot);
    StartRun(run, start.Slot);
    Board.Count = 0;
    const std::vector<std::string> shown = Session->ShownRaceNames();
    for (size_t slot = 0; slot < shown.size() && slot < MaxDrivers; ++slot) {
        std::snprintf(ResultNames[slot], sizeof ResultNames[slot], "%s", shown[slot].c_str());
    }
    UnlockWorld();
    DosPostEventSem(FrameEvent);
    PostNotice(("The race is on: you are " + shown[start.Slot] + ", car " +
                std::to_string(start.Slot + 1) + " of " + std::to_string(shown.size()))
                   .c_str());
}

// The lobby until the race starts; false when the player or the session ended it first.
bool WaitInLobby() {
    while (StopRequested.load(std::memory_order_relaxed) == 0) {
        SoundTickCount.fetch_add(1, std::memory_order_relaxed);
        if (Session->WaitForStart(LobbyPassMs)) {
            return true;
        }
        if (Session->Outcome().Ending != NetEnding::Running) {
            return false;
        }
        ShowLobby();
    }
    return false;
}

void StepOnce() {
    if (!LockWorld()) {
        return;
    }
    StepGameRace();
    UnlockWorld();
    DosPostEventSem(FrameEvent);
    AfterGameRaceStep();
}

// The race's ticks as the session lets them go, until it is over.
void RaceOn() {
    bool waitingTitled = false;
    int64_t ending = -1; // ms of waiting since F3, once pressed
    while (true) {
        SoundTickCount.fetch_add(1, std::memory_order_relaxed);
        if (StopRequested.load(std::memory_order_relaxed) != 0 && ending < 0) {
            Session->EndRace();
            ending = 0;
        }
        const NetWait wait = Session->WaitForTick(TickWaitMs);
        for (const std::string& notice : Session->TakeNotices()) {
            PostNotice(notice.c_str());
        }
        if (wait == NetWait::Over) {
            return;
        }
        if (wait == NetWait::Ready) {
            waitingTitled = false;
            StepOnce();
            continue;
        }
        if (ending >= 0 && (ending += TickWaitMs) > EndingLimitMs) {
            return;
        }
        if (!waitingTitled && Session->StalledMs() > WaitingTitleMs) {
            const std::string who = Session->WaitingFor();
            if (!who.empty()) {
                PostTitle(("Waiting for " + who + "\xE2\x80\xA6").c_str());
                waitingTitled = true;
            }
        }
    }
}

int ExitCodeOf(NetEnding Ending) {
    switch (Ending) {
    case NetEnding::OutOfStep:
        return NetOutOfStepExitCode;
    case NetEnding::HostLost:
        return NetHostLostExitCode;
    case NetEnding::Finished:
    case NetEnding::Left:
    case NetEnding::Running:
        break;
    }
    return 0;
}

// A race that ended without the player's F3 ends the program with its message.
void EndByItself(const NetOutcome& Outcome) {
    if (StopRequested.load(std::memory_order_relaxed) != 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(OutcomeLock);
        OutcomeText = Outcome.Ending == NetEnding::Finished && !Session->Hosting()
                          ? "The host " + Session->ShownRaceNames()[0] + " ended the race"
                          : Outcome.Text;
        OutcomeIsError = Outcome.Ending != NetEnding::Finished;
    }
    WinPostMsg(DisplayState.Frame, WM_QUIT, 0, 0);
}

} // namespace

std::string RacesFolder() {
    const std::string data = UserDataFolder();
    return data.empty() ? "" : data + "/races";
}

bool OpenGameSession(const GameOptions& Options, int& Code) {
    Net = Options.Net;
    HostLaps = Options.Laps > 0 ? Options.Laps : DefaultNetLaps;
    RecordFile = Options.RecordFile;
    Session = new NetSession;
    const HelloMessage me =
        NetIdentity(GameRace().World, Net.Name.empty() ? DriverName() : Net.Name);
    std::string problem;
    bool refused = false;
    const bool open = Net.Host
                          ? Session->Host(static_cast<uint16_t>(Net.Port), Net.Players, me, problem)
                          : Session->Join(Net.Join, me, problem, refused);
    if (!open) {
        const std::string text = Net.Host ? "Cannot host a race: " + problem : problem;
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Error!", 0, MB_OK | MB_MOVEABLE);
        Code = Net.Host ? 1 : refused ? NetRefusedExitCode : NetHostLostExitCode;
        return false;
    }
    Active.store(true, std::memory_order_relaxed);
    return true;
}

bool NetRaceActive() {
    return Active.load(std::memory_order_relaxed);
}

void RunNetGame() {
    BeginGameRace();
    if (WaitInLobby()) {
        StartNetRace();
        RaceOn();
    }
    const NetOutcome outcome = Session->Outcome();
    Session->Close();
    {
        const std::lock_guard<std::mutex> hold(OutcomeLock);
        ExitCode = ExitCodeOf(outcome.Ending);
    }
    if (outcome.Ending != NetEnding::Running && outcome.Ending != NetEnding::Left) {
        EndByItself(outcome);
    }
    GameRunning.store(false, std::memory_order_relaxed);
}

void TakeNetSnapshot(FrameSnapshot& Snapshot) {
    Snapshot.Board = Board;
    std::memcpy(Snapshot.Race.Names, ResultNames, sizeof ResultNames);
    Snapshot.Race.Networked = NetRaceActive();
}

void RequestNetStart() {
    if (!NetRaceActive() || !Session->Hosting()) {
        return;
    }
    NetRacePlan plan;
    plan.InputDelay = Net.InputDelay;
    // A course without a way round runs the endless race only (said on stderr at the start).
    plan.Laps = GameRace().World.Route.Found ? HostLaps : 0;
    std::string problem;
    if (!Session->StartRace(plan, problem)) {
        PostNotice(("The race cannot start: " + problem).c_str());
    }
}

void RequestNetPause() {
    if (NetRaceActive()) {
        Session->RequestPause();
    }
}

void ShowNetOutcome() {
    std::string text;
    bool error = false;
    {
        const std::lock_guard<std::mutex> hold(OutcomeLock);
        text = OutcomeText;
        error = OutcomeIsError;
    }
    if (!text.empty()) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), error ? "Error!" : "KARTLOOP", 0,
                      MB_OK | MB_MOVEABLE);
    }
}

int NetGameExitCode() {
    const std::lock_guard<std::mutex> hold(OutcomeLock);
    return ExitCode;
}
