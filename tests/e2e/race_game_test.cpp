// The race of laps in the whole game, headless: chosen from the Race menu, --laps and the
// preferences, restarted with Ctrl+R and from the results with Return, ended there with Esc,
// held while a menu is open; the notices and the pause on the picture where the player wants
// them; and the driving keys.
#include "game_session.h"

#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/game_race.h"
#include "shell/resources.h"
#include "sim/race_progress.h"
#include "sim/race_state.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace {

uint32_t Rgb(int Colour) {
    PaletteEntry palette[PaletteEntries];
    BuildPalette(palette);
    return static_cast<uint32_t>(palette[Colour].Red) << 16 |
           static_cast<uint32_t>(palette[Colour].Green) << 8 | palette[Colour].Blue;
}

void StartRace() {
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor([] { return GameRunning.load(); }));
    ASSERT_TRUE(GameSession::WaitFor([] { return TickCount.load() > 2; }));
}

void Command(USHORT Id) {
    GameSession::OnMainThread(
        [Id] { WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(Id, 0), 0); });
}

// The race as the game logic left it after its last step.
template <typename T> T FromRace(T (*Read)(const RaceState&)) {
    T value{};
    GameSession::UnderWorldLock([&] { value = Read(GameRace().Run.State); });
    return value;
}

int32_t LapsRaced() {
    return FromRace(+[](const RaceState& S) { return S.Laps; });
}

int32_t Clock() {
    return FromRace(+[](const RaceState& S) { return S.StepTickCount; });
}

// Pixels of Colour in the picture's rows Top..Bottom, columns Left..Right.
int CountIn(int Left, int Top, int Right, int Bottom, int Colour) {
    const ClientView view = GameSession::LookAtClient();
    if (view.Width != 400) {
        return -1;
    }
    int count = 0;
    for (int y = Top; y <= Bottom; ++y) {
        for (int x = Left; x <= Right; ++x) {
            count += view.Pixels.at(static_cast<size_t>(y * 400 + x)) == Rgb(Colour);
        }
    }
    return count;
}

// The first start light, lit.
bool LightsLit() {
    return CountIn(164, 46, 179, 61, 28) == 16 * 16;
}

class RaceGame : public GameSession {
  protected:
    std::filesystem::path Preferences() const {
        return Folder / "config" / "kartloop" / "kartloop.conf";
    }
    void Prefer(const std::string& Lines) const {
        std::filesystem::create_directories(Preferences().parent_path());
        std::ofstream(Preferences()) << Lines;
    }
    std::string ReadPreferences() const {
        std::ifstream in(Preferences());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(RaceGame, TheRaceMenuChoosesTheRaceRemembersItAndRestartsFromTheGrid) {
    const int exitCode = RunGame([this] {
        StartRace();
        EXPECT_EQ(LapsRaced(), 0) << "the first start races the endless race";
        Command(CmdRaceOf3Laps);
        EXPECT_TRUE(WaitFor([] { return LapsRaced() == 3; }));
        EXPECT_TRUE(WaitFor(LightsLit)) << "no start lights";
        EXPECT_NE(ReadPreferences().find("laps = 3\n"), std::string::npos) << ReadPreferences();
        ASSERT_TRUE(WaitFor([] { return Clock() > 60; }));
        PressKey(SDLK_r, KMOD_LCTRL);
        EXPECT_TRUE(WaitFor([] { return Clock() < 20; })) << "Ctrl+R did not restart";
        EXPECT_EQ(LapsRaced(), 3) << "the same race again";
        Command(CmdEndlessRace);
        EXPECT_TRUE(WaitFor([] { return LapsRaced() == 0; }));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(ReadPreferences().find("laps = 0\n"), std::string::npos) << ReadPreferences();
    EndProcess();
}

TEST_F(RaceGame, TheCommandLineChoosesForOneRunOverThePreferences) {
    Prefer("laps = 3\n");
    GameOptions options;
    options.Laps = 5;
    const int exitCode = RunGame(
        [] {
            StartRace();
            EXPECT_EQ(LapsRaced(), 5);
            PressKey(SDLK_F3);
        },
        options);
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(ReadPreferences().find("laps = 3\n"), std::string::npos) << ReadPreferences();
    EndProcess();
}

// The player's race done: the results on the picture, Return races it again, Esc ends the game.
TEST_F(RaceGame, ReturnOnTheResultsRacesAgainAndEscEndsTheGame) {
    Prefer("laps = 3\n");
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_RETURN);
        PressKey(SDLK_ESCAPE);
        ASSERT_TRUE(WaitFor([] { return Clock() > 80; })) << "Return or Esc acted in the race";
        UnderWorldLock([] { GameRace().Run.State.Progress[0].CleanLaps = 3; });
        ASSERT_TRUE(WaitFor(GameRaceDone));
        EXPECT_TRUE(WaitFor([] { return CountIn(64, 47, 119, 54, 31) > 30; })) << "no results";
        PressKey(SDLK_RETURN);
        EXPECT_TRUE(WaitFor([] { return !GameRaceDone() && Clock() < 30; }));
        UnderWorldLock([] { GameRace().Run.State.Progress[0].CleanLaps = 3; });
        ASSERT_TRUE(WaitFor([] { return GameRaceDone() && Clock() > StartSignalTicks; }));
        PressKey(SDLK_ESCAPE);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(RaceGame, AnOpenMenuHoldsARaceOfLapsOnly) {
    Prefer("laps = 3\n");
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_r, KMOD_LALT);
        EXPECT_TRUE(WaitFor([] { return Paused.load(); })) << "the menu did not hold the race";
        PressKey(SDLK_ESCAPE);
        EXPECT_TRUE(WaitFor([] { return !Paused.load(); }));
        Command(CmdEndlessRace);
        ASSERT_TRUE(WaitFor([] { return LapsRaced() == 0; }));
        PressKey(SDLK_r, KMOD_LALT);
        const int32_t ticks = TickCount.load();
        EXPECT_TRUE(WaitFor([ticks] { return TickCount.load() > ticks + 10; }))
            << "the endless race stopped for the menu";
        EXPECT_FALSE(Paused.load());
        PressKey(SDLK_ESCAPE);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

// White pixels of a notice's line under the HUD, and of the pause sign in the middle.
int NoticeLine() {
    return CountIn(0, 32, 399, 39, 31);
}
int PauseSign() {
    return CountIn(176, 96, 223, 103, 31);
}

TEST_F(RaceGame, WithNoticesOnThePictureANoticeAndThePauseAreDrawnThere) {
    Prefer("notices = picture\n");
    const int exitCode = RunGame([] {
        StartRace();
        EXPECT_EQ(NoticeLine(), 0);
        PressKey(SDLK_m);
        ASSERT_TRUE(WaitForTitle("Course map on"));
        EXPECT_TRUE(WaitFor([] { return NoticeLine() > 50; }, 3s));
        PressKey(SDLK_F5);
        ASSERT_TRUE(WaitForTitle("Game PAUSED"));
        EXPECT_TRUE(WaitFor([] { return PauseSign() > 50; }, 3s));
        PressKey(SDLK_F5);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

// By default a window's title holds the notices and the picture is as it always was.
TEST_F(RaceGame, ByDefaultAWindowsPictureShowsNoNotice) {
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_m);
        ASSERT_TRUE(WaitForTitle("Course map on"));
        PressKey(SDLK_F5);
        ASSERT_TRUE(WaitForTitle("Game PAUSED"));
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(NoticeLine(), 0);
        EXPECT_LT(PauseSign(), 30) << "the scene's own white, not the sign";
        PressKey(SDLK_F5);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

// The keys held steer and accelerate whatever the pointer says, and once let go the car coasts
// with the wheel straight (who takes the wheel back when: tests/shell/key_driving_test.cpp).
TEST_F(RaceGame, TheDrivingKeysDriveWhileHeld) {
    const int exitCode = RunGame([] {
        StartRace();
        const auto inputs = [] {
            DriverInputs in{};
            UnderWorldLock([&in] { in = GameRace().Run.Inputs.Drivers[0]; });
            return in;
        };
        HoldKey(SDLK_UP, true);
        HoldKey(SDLK_d, true);
        EXPECT_TRUE(WaitFor([&] { return inputs().Steer > 5 && inputs().Throttle > 0; }));
        HoldKey(SDLK_UP, false);
        HoldKey(SDLK_d, false);
        EXPECT_TRUE(WaitFor([&] { return inputs().Steer == 0 && inputs().Throttle <= 0; }))
            << "let go, the wheel comes back and the pedal up";
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

} // namespace
