// Demos through the whole game: the committed ones replayed in the window with every checksum
// equal and no dialog, a race recorded in the game replayed headless to the same state, the
// window's picture of a replay equal to the shot tool's, and a demo the game refuses before its
// window opens.
#include "decoded_png.h"
#include "game_session.h"

#include "files/demo_file.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/game_race.h"
#include "sim/race_state_hash.h"
#include "tool_run.h"
#include "world/world_loading.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/wait.h>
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

const DemoReplayReport& GameReplayReport() {
    return GameRace().Replay.Report;
}

bool ReplayFinished() {
    return GameReplayReport().Finished.load();
}

// About Count more steps: each post is one, and the timer's own ticks come on top.
void Hurry(int32_t Count) {
    int32_t posted = 0;
    HurryUntil([&posted, Count] {
        posted += 5;
        return posted > Count;
    });
}

// The demo's entries read through: how many ticks it holds and whether it was ended in order.
DemoSummary SummaryOf(const std::string& Path) {
    DemoSummary summary{};
    std::FILE* file = std::fopen(Path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << Path;
    if (file == nullptr) {
        return summary;
    }
    DemoStream stream{};
    DemoHeader header{};
    std::string reason;
    EXPECT_TRUE(ReadDemoHeader(stream, file, header, reason)) << reason;
    EXPECT_EQ(header.Version, DemoVersion);
    EXPECT_TRUE(CheckDemoEntries(stream, summary, reason)) << reason;
    std::fclose(file);
    return summary;
}

std::string Quoted(const std::string& Text) {
    return "'" + Text + "'";
}

int RunTool(const char* Tool, const std::string& Arguments) {
    const std::string command = Quoted(Tool) + " " + Arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CountDifferences(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    if (A.size() != B.size()) {
        return -1;
    }
    int differing = 0;
    for (size_t i = 0; i < A.size(); ++i) {
        differing += A[i] != B[i];
    }
    return differing;
}

class DemoSession : public GameSession {
  protected:
    // The window's replay of a committed demo, ended with F3 once the last picture has stayed.
    void ReplayCommittedDemo(const char* Name, int32_t Ticks);
};

void DemoSession::ReplayCommittedDemo(const char* Name, int32_t Ticks) {
    GameOptions options;
    options.PlayFile = std::string(std::getenv("KARTLOOP_SOURCE_DIR")) + "/tests/data/" + Name;
    testing::internal::CaptureStderr();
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
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(GameReplayReport().FirstMismatchTick.load(), -1);
    EXPECT_EQ(GameReplayReport().TicksPlayed.load(), Ticks);
    // The demo was played to its end entry, not to where a recording stopped abruptly.
    EXPECT_NE(said.find(ReplayFinishedText), std::string::npos) << said;
    EXPECT_EQ(said.find("stops abruptly"), std::string::npos) << said;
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
    const uint64_t inTheGame = RaceStateHash(GameRace().Run.State);
    const DemoSummary recorded = SummaryOf(options.RecordFile);
    EXPECT_TRUE(recorded.Ended);
    EXPECT_GE(recorded.Ticks, 500);

    // A run of its own on a world of its own, as kartloop-sim would make it.
    const auto world = std::make_unique<RaceWorld>();
    std::string failure;
    ASSERT_TRUE(LoadRaceWorld(*world, "", failure)) << failure;
    const auto tool = std::make_unique<ToolRun>();
    ASSERT_TRUE(SetUpToolReplay(*tool, *world, {}, "test", options.RecordFile));
    for (int32_t tick = 0; tick <= recorded.Ticks && StepToolRun(*tool); ++tick) {
    }
    FinishToolRun(*tool);
    EXPECT_EQ(tool->Replay.Report.FirstMismatchTick.load(), -1);
    EXPECT_TRUE(tool->Replay.Report.Finished.load());
    EXPECT_EQ(tool->Replay.Report.TicksPlayed.load(), recorded.Ticks);
    EXPECT_EQ(RaceStateHash(tool->Run.State), inTheGame);
    EndProcess();
}

// A race recorded with the pointer held away from the centre, so that its cross-hair is not the
// one at rest: the window's last picture of its replay is the shot tool's, pixel for pixel, while
// the live pointer stands somewhere else again.
TEST_F(DemoSession, TheWindowShowsAReplayAsTheShotToolDrawsIt) {
    const std::string demo = (Folder / "pointer.demo").string();
    const std::string shot = (Folder / "shot.png").string();
    const std::string data = " --data " + Quoted(Folder.string());
    ASSERT_EQ(RunTool(KARTLOOP_SIM_TOOL, "--ticks 300 --pointer 820,150 --record " + Quoted(demo) +
                                             data + " >/dev/null"),
              0);
    ASSERT_EQ(
        RunTool(KARTLOOP_SHOT_TOOL,
                "--replay " + Quoted(demo) + " --ticks 300 --scale 1 --out " + Quoted(shot) + data),
        0);
    const DecodedPng png = ReadPng(shot);
    ASSERT_EQ(png.Width, 400);
    ASSERT_EQ(png.Height, 200);
    const std::vector<uint32_t>& drawn = png.Pixels;

    GameOptions options;
    options.PlayFile = demo;
    ClientView shown;
    const int exitCode = RunGame(
        [&shown, &drawn] {
            ASSERT_TRUE(WaitFor(GameIsRunning));
            SetPointerPos(ScreenWidth.load() / 5, ScreenHeight.load() / 3);
            ASSERT_TRUE(HurryUntil(ReplayFinished));
            // The picture of the last tick reaches the window a frame after the step.
            WaitFor([&shown, &drawn] {
                shown = LookAtClient();
                return shown.Pixels == drawn;
            });
            PressKey(SDLK_F3);
        },
        options);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(GameReplayReport().FirstMismatchTick.load(), -1);
    EXPECT_EQ(GameReplayReport().TicksPlayed.load(), 300);
    EXPECT_EQ(shown.Width, 400);
    EXPECT_EQ(shown.Height, 200);
    EXPECT_EQ(CountDifferences(shown.Pixels, drawn), 0) << "pixels differ from " << shot;
    EndProcess();
}

TEST_F(DemoSession, ADemoOfAnotherCourseIsRefusedBeforeTheWindowOpens) {
    DemoHeader other{};
    other.DriverCount = 1;
    other.Rules = RulesVersion;
    other.CourseHash = 1;
    uint8_t header[DemoHeaderSize];
    EncodeDemoHeader(other, header);
    const std::filesystem::path demo = Folder / "elsewhere.demo";
    std::ofstream(demo, std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
    GameOptions options;
    options.PlayFile = demo.string();
    testing::internal::CaptureStderr();
    const int exitCode = RunGame([] {}, options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find("the demo was recorded on another course"), std::string::npos) << said;
    EXPECT_EQ(TickEvent, 0u) << "the game started";
    EXPECT_FALSE(GameRace().Replaying);
    EndProcess();
}

} // namespace
