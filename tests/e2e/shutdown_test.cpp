// Every state the game can be in ends cleanly by every way out: exit code 0 within 2 s, and no
// thread the game started is left behind.
#include "game_session.h"

#include "platform/windows/frame_window.h"
#include "shell/coordination.h"
#include "shell/joystick.h"
#include "sound/sound_device.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using SettingsBytes = std::array<uint8_t, 70>;

constexpr size_t UseJoystickByte = 0;
constexpr size_t SoundMixingByte = 1;
constexpr size_t WatchOnlyByte = 2;
constexpr size_t PauseOnFocusLossByte = 6;

SettingsBytes Settings(std::initializer_list<size_t> On) {
    SettingsBytes bytes{};
    bytes[PauseOnFocusLossByte] = 1;
    for (const size_t offset : On) {
        bytes[offset] = 1;
    }
    return bytes;
}

// The threads of this process by kernel id, with the name each one goes by. The game's own
// threads inherit the program's name; SDL names the ones it starts.
std::map<std::string, std::string> ProcessThreads() {
    std::map<std::string, std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        threads[entry.path().filename()] = name;
    }
    return threads;
}

std::string ProgramThreadName() {
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return name;
}

// Threads with the program's name that were not there before.
std::vector<std::string> GameThreadsLeft(const std::map<std::string, std::string>& Before) {
    std::vector<std::string> left;
    const std::string program = ProgramThreadName();
    for (const auto& [id, name] : ProcessThreads()) {
        if (Before.count(id) == 0 && name == program) {
            left.push_back(id);
        }
    }
    return left;
}

bool Racing() {
    return GameRunning.load();
}

// Confirms the dialog and waits for the race (or the watch) to be drawn.
void StartGame() {
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor(Racing));
    ASSERT_TRUE(GameSession::WaitFor([] { return FrameCount.load() > 0; }));
}

bool SoundPlays() {
    return GameSession::WaitFor([] { return PlaybackStarted.load(); });
}

// The state to leave from: reached on the script thread; false when it was not reached.
struct GameState {
    const char* Name;
    SettingsBytes Bytes;
    bool VirtualJoystick;
    void (*Reach)();
    friend void PrintTo(const GameState& State, std::ostream* Out) { *Out << State.Name; }
};

void ReachDialog() {
    // The main thread only runs script tasks once it pumps messages: inside the dialog.
    ASSERT_TRUE(GameSession::OnMainThread([] {}));
    ASSERT_FALSE(Racing());
}

void ReachRace() {
    StartGame();
}

void ReachRaceWithSound() {
    StartGame();
    ASSERT_TRUE(SoundPlays());
}

void Pause() {
    GameSession::PressKey(SDLK_F5);
    ASSERT_TRUE(GameSession::WaitFor([] { return Paused.load(); }));
}

void ReachPause() {
    StartGame();
    Pause();
}

void ReachPauseWithSound() {
    ReachRaceWithSound();
    Pause();
}

void ReachJoystickRace() {
    StartGame();
    ASSERT_TRUE(GameSession::WaitFor([] { return JoystickPresent.load(); }));
}

// Just before the frame that puts the frame rate into the title.
void ReachFrameRateReport() {
    StartGame();
    const std::regex frameRate(R"( ?\d+\.\d{6} Fps)");
    ASSERT_TRUE(GameSession::WaitFor(
        [&frameRate] { return std::regex_match(GameSession::Title(), frameRate); }));
    ASSERT_TRUE(GameSession::WaitFor([] { return FrameCount.load() >= 39; }, 5s));
}

const GameState States[] = {
    {"Dialog", Settings({}), false, ReachDialog},
    {"Racing", Settings({}), false, ReachRace},
    {"RacingWithSound", Settings({SoundMixingByte}), false, ReachRaceWithSound},
    {"Paused", Settings({}), false, ReachPause},
    {"PausedWithSound", Settings({SoundMixingByte}), false, ReachPauseWithSound},
    {"WatchOnly", Settings({WatchOnlyByte}), false, ReachRace},
    {"WatchOnlyWithSound", Settings({WatchOnlyByte, SoundMixingByte}), false, ReachRaceWithSound},
    {"JoystickChosenNoneConnected", Settings({UseJoystickByte}), false, ReachRace},
    {"VirtualJoystick", Settings({UseJoystickByte, SoundMixingByte}), true, ReachJoystickRace},
    {"FrameRateReport", Settings({}), false, ReachFrameRateReport},
};

// The close button of the dialog while it runs (the one window that is not the frame), else
// of the race window.
void PressCloseButton() {
    GameSession::OnMainThread([] {
        SDL_Window* target = CurrentFrameSdlWindow();
        for (Uint32 id = 1; id < 64; ++id) {
            SDL_Window* window = SDL_GetWindowFromID(id);
            if (window != nullptr && window != CurrentFrameSdlWindow()) {
                target = window;
            }
        }
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(target);
        SDL_PushEvent(&event);
    });
}

struct WayOut {
    const char* Name;
    void (*Leave)();
    bool AlsoFromDialog;
    friend void PrintTo(const WayOut& Way, std::ostream* Out) { *Out << Way.Name; }
};

const WayOut Ways[] = {
    {"F3", [] { GameSession::PressKey(SDLK_F3); }, false},
    {"CloseButton", PressCloseButton, true},
    // Each signal is taken as a quit request; a closed terminal's hang-up too.
    {"Sigterm", [] { kill(getpid(), SIGTERM); }, true},
    {"Sighup", [] { kill(getpid(), SIGHUP); }, true},
};

using Case = std::tuple<GameState, WayOut>;

class EveryStateEndsCleanly : public GameSession, public testing::WithParamInterface<Case> {};

TEST_P(EveryStateEndsCleanly, WithExitCodeZeroWithinTwoSecondsAndNoThreadLeft) {
    // Plain references, not a structured binding: clang 14 cannot capture those in a lambda.
    const GameState& state = std::get<0>(GetParam());
    const WayOut& way = std::get<1>(GetParam());
    if (state.VirtualJoystick) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0), 0)
            << SDL_GetError();
    }
    WriteSettings(state.Bytes);
    // A sanitizer's runtime starts its own helper thread with the first thread of the process.
    std::thread([] {}).join();
    const auto threadsBefore = ProcessThreads();
    std::atomic<bool> reached{false};
    std::atomic<std::chrono::steady_clock::rep> leftAt{0};
    const int exitCode = RunGame([&] {
        state.Reach();
        reached = !testing::Test::HasFatalFailure();
        leftAt = std::chrono::steady_clock::now().time_since_epoch().count();
        way.Leave();
    });
    const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
    ASSERT_TRUE(reached) << "the game never reached the state " << state.Name;
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(std::chrono::steady_clock::duration(ended - leftAt.load()), 2s);
    EXPECT_EQ(GameThreadsLeft(threadsBefore), std::vector<std::string>{});
    EndProcess();
}

// F3 is a key of the race window: while the dialog runs it is the dialog's key, no way out.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const GameState& state : States) {
        for (const WayOut& way : Ways) {
            if (std::string_view(state.Name) != "Dialog" || way.AlsoFromDialog) {
                cases.emplace_back(state, way);
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryStateEndsCleanly, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "By" +
                                    std::get<1>(Info.param).Name;
                         });

} // namespace
