// Demos through the whole game: the committed ones replayed in the window with every checksum
// equal and no dialog, a race recorded in the game replayed headless to the same state, and a
// demo the game refuses before its window opens.
#include "fresh_run.h"
#include "game_session.h"
#include "tool_replay.h"

#include "platform/dos.h"
#include "shell/coordination.h"
#include "files/demo_file.h"
#include "files/demo_run.h"
#include "sim/race_state_hash.h"

#include <fstream>
#include <thread>

namespace {

bool GameIsRunning() {
    return GameRunning.load(std::memory_order_relaxed);
}

// The game's tick event, taken on the game's own thread once the game runs.
HEV GameTickEvent() {
    HEV event = 0;
    GameSession::OnMainThread([&event] { event = TickEvent; });
    return event;
}

// Ticks posted as the timer posts them, only many at a time: the game logic steps once per
// post, so the run goes as fast as the game can take it. The timer's own ticks go on as well.
bool HurryUntil(const std::function<bool()>& Done) {
    const HEV tick = GameTickEvent();
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        for (int post = 0; post < 5; ++post) {
            DosPostEventSem(tick);
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool ReplayFinished() {
    return ReplayReport.Finished.load();
}

// About Count more steps: each post is one, and the timer's own ticks come on top.
void Hurry(int32_t Count) {
    int32_t posted = 0;
    HurryUntil([&posted, Count] {
        posted += 5;
        return posted > Count;
    });
}

class DemoSession : public GameSession {
  protected:
    // The window's replay of a committed demo, ended with F3 once the last picture has stayed.
    void ReplayCommittedDemo(const char* Name, int32_t Ticks);
};

void DemoSession::ReplayCommittedDemo(const char* Name, int32_t Ticks) {
    GameOptions options;
    options.PlayFile = std::string(std::getenv("KARTLOOP_SOURCE_DIR")) + "/tests/data/" + Name;
    const int exitCode = RunGame(
        [] {
            // No dialog: the demo fixes the settings, so the race runs at once.
            ASSERT_TRUE(GameSession::WaitFor(GameIsRunning));
            ASSERT_TRUE(HurryUntil(ReplayFinished));
            EXPECT_TRUE(GameSession::WaitForTitle(ReplayFinishedText));
            // Long past the frame rate's turn: the title keeps saying the replay is over.
            std::this_thread::sleep_for(2500ms);
            EXPECT_EQ(GameSession::Title(), ReplayFinishedText);
            GameSession::PressKey(SDLK_F3);
        },
        options);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReplayReport.FirstMismatchTick.load(), -1);
    EXPECT_EQ(ReplayReport.TicksPlayed.load(), Ticks);
    EXPECT_TRUE(ReplayReport.FileEnded);
}

TEST_F(DemoSession, TheCommittedRaceReplaysInTheWindowInStep) {
    ReplayCommittedDemo("autopilot_race.demo", 2000);
    // The demo's settings were used, not saved over the player's.
    EXPECT_TRUE(ReadSettings().empty());
    // Its three laps are the recording's, not the player's: no lap record was kept.
    const std::filesystem::path userData = Folder / "data-home";
    if (std::filesystem::exists(userData)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(userData)) {
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
        }
    }
    EndProcess();
}

TEST_F(DemoSession, TheCommittedWatchRunReplaysInTheWindowInStep) {
    ReplayCommittedDemo("watch_run.demo", 1200);
    EndProcess();
}

TEST_F(DemoSession, ARaceRecordedInTheGameReplaysHeadlessToTheSameState) {
    GameOptions options;
    options.RecordFile = (Folder / "game.demo").string();
    const int exitCode = RunGame(
        [] {
            PressKey(SDLK_RETURN);
            ASSERT_TRUE(WaitFor(GameIsRunning));
            const LONG width = ScreenWidth.load();
            const LONG height = ScreenHeight.load();
            // Full throttle bearing right, a press of Backspace, then a turn the other way.
            SetPointerPos(width * 5 / 8, height * 7 / 8);
            Hurry(150);
            PressKey(SDLK_BACKSPACE);
            Hurry(200);
            SetPointerPos(width / 4, height * 3 / 4);
            Hurry(300);
            PressKey(SDLK_F3);
        },
        options);
    ASSERT_EQ(exitCode, 0);
    const uint64_t inTheGame = RaceStateHash();

    // The program starts afresh for the replay, as kartloop-sim would.
    ForgetTheLastRun();
    ASSERT_TRUE(StartToolReplay("test", options.RecordFile.c_str()));
    while (StepToolReplay()) {
    }
    FinishDemo();
    EXPECT_EQ(ReplayReport.FirstMismatchTick.load(), -1);
    EXPECT_TRUE(ReplayReport.FileEnded);
    EXPECT_GE(ReplayReport.TicksPlayed.load(), 500);
    EXPECT_EQ(RaceStateHash(), inTheGame);
    EndProcess();
}

TEST_F(DemoSession, ADemoOfAnotherCourseIsRefusedBeforeTheWindowOpens) {
    uint8_t header[DemoHeaderSize];
    EncodeDemoHeader({false, 1, {}}, header);
    const std::filesystem::path demo = Folder / "elsewhere.demo";
    std::ofstream(demo, std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
    GameOptions options;
    options.PlayFile = demo.string();
    const int exitCode = RunGame([] {}, options);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(TickEvent, 0u) << "the game started";
    EXPECT_EQ(CurrentDemoRole, DemoRole::None);
    EndProcess();
}

} // namespace
