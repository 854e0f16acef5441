// The game as a user runs it, headless: the dialog, the race window, keys, pause, focus,
// window sizes, the picture and every way out.
#include "game_session.h"

#include "platform/bitmap_font.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/joystick.h"
#include "shell/kartloop_main.h"
#include "shell/resources.h"
#include "sound/sound_guard.h"
#include "sound/wave_samples.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace {

// Besides being the base for SettingsWith, these are the bytes that confirming the untouched
// dialog must write on a first start.
constexpr std::array<uint8_t, 70> DefaultSettings = [] {
    std::array<uint8_t, 70> bytes{};
    bytes[6] = 1; // pause on lost focus
    return bytes;
}();

// Changes one byte and keeps the other defaults: SettingsWith(2, 1) still has byte 6 at 1. The
// tests use offset 0 for the joystick, 1 for sound mixing, 2 for watching only, 4 for the sound
// trace, 5 for colour translation and 6 for the pause on lost focus.
std::array<uint8_t, 70> SettingsWith(size_t Offset, uint8_t Value) {
    std::array<uint8_t, 70> bytes = DefaultSettings;
    bytes[Offset] = Value;
    return bytes;
}

// Relaxed order is enough because the flag is only polled; no other data is read on the strength
// of it.
bool GameIsRunning() {
    return GameRunning.load(std::memory_order_relaxed);
}

// Confirms the dialog as it stands and waits for the first frame to reach the window.
void StartRace() {
    // The running flag alone doesn't show that anything was drawn, so a second wait looks for a
    // pixel that isn't black. A failed ASSERT returns from StartRace only, and the calling script
    // goes on.
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor(GameIsRunning));
    ASSERT_TRUE(GameSession::WaitFor([] {
        const ClientView view = GameSession::LookAtClient();
        for (const uint32_t pixel : view.Pixels) {
            if (pixel != 0) {
                return true;
            }
        }
        return false;
    }));
}

// F5 on a paused race: the title says so, the game steps on from PausedAt, and F3 ends it.
void ResumeAndQuit(int32_t PausedAt) {
    GameSession::PressKey(SDLK_F5);
    EXPECT_TRUE(GameSession::WaitForTitle("Game resumed"));
    EXPECT_FALSE(Paused.load());
    // One tick already under way could pass for a resumed game, so three are asked for: paused at
    // 40, the count has to reach 43.
    EXPECT_TRUE(GameSession::WaitFor([PausedAt] { return TickCount.load() > PausedAt + 2; }));
    GameSession::PressKey(SDLK_F3);
}

// Polls because a key press returns before the window has been resized.
bool ClientSizeIs(LONG Width, LONG Height) {
    return GameSession::WaitFor([Width, Height] {
        const ClientView view = GameSession::LookAtClient();
        return view.Width == Width && view.Height == Height;
    });
}

// How many of the pixels that the 8 x 8 font sets for Text at (X, Y) show Colour, and of how many.
std::pair<int, int> TextPixels(const ClientView& View, const char* Text, LONG X, LONG Y,
                               int Colour) {
    PaletteEntry palette[PaletteEntries];
    BuildPalette(palette);
    // Packs the entry as 0x00RRGGBB, the layout of ClientView's pixels, so the two compare
    // directly.
    const uint32_t rgb = static_cast<uint32_t>(palette[Colour].Red) << 16 |
                         static_cast<uint32_t>(palette[Colour].Green) << 8 | palette[Colour].Blue;
    int matching = 0;
    int set = 0;
    for (int k = 0; Text[k] != '\0'; ++k) {
        for (int row = 0; row < 8; ++row) {
            // Each glyph takes 8 bytes, one for each row from the top. The cast keeps characters
            // above 127 from giving a negative index.
            const uint8_t bits = BitmapFont[static_cast<uint8_t>(Text[k]) * 8 + row];
            for (int column = 0; column < 8; ++column) {
                // The highest bit is the leftmost column.
                if ((bits & (0x80 >> column)) == 0) {
                    continue;
                }
                ++set;
                // With Width 400 and the text at (10, 10), column 3 of row 2 in the second
                // character is 12 * 400 + 10 + 8 + 3 = 4821.
                const size_t at = static_cast<size_t>((Y + row) * View.Width + X + 8 * k + column);
                // at() throws when the text would reach past the picture, and a match adds 1.
                matching += View.Pixels.at(at) == rgb;
            }
        }
    }
    return {matching, set};
}

void ExpectSettingsFile(const std::vector<uint8_t>& Actual, const std::array<uint8_t, 70>& Wanted) {
    // Comparing as vectors makes a missing or short file fail on its length, with both contents
    // printed.
    EXPECT_EQ(Actual, std::vector<uint8_t>(Wanted.begin(), Wanted.end()));
}

} // namespace

TEST_F(GameSession, FirstStartConfirmsTheDefaultsAndRacesWithHudAndFrameRate) {
    const int exitCode = RunGame([this] {
        StartRace();
        // The file can be checked while the race still runs, since confirming the dialog is what
        // writes it.
        ExpectSettingsFile(ReadSettings(), DefaultSettings);
        EXPECT_EQ(Title(), "Lane-Blitz !");
        const ClientView view = LookAtClient();
        EXPECT_EQ(view.Width, 400);
        EXPECT_EQ(view.Height, 200);
        // The size is checked first because the next line indexes the pixels directly.
        ASSERT_EQ(view.Pixels.size(), 400u * 200u);
        EXPECT_NE(view.Pixels[100], 0x780000u) << "the sound buffer is traced unasked";
        for (const auto& [text, x] : {std::pair{"LAP:", 10}, std::pair{"TIME:", 90}}) {
            const auto [white, set] = TextPixels(view, text, x, 10, 31);
            // Equal counts mean that every pixel the font sets for the label is there in colour
            // 31; the background between them isn't looked at.
            EXPECT_EQ(white, set) << text;
        }
        // Allows one leading blank and wants exactly six decimals, as in " 35.000000 Fps".
        const std::regex frameRate(R"( ?\d+\.\d{6} Fps)");
        // The title starts out as the game's name and shows the rate only later, hence the wait.
        EXPECT_TRUE(WaitFor([&frameRate] { return std::regex_match(Title(), frameRate); }))
            << Title();
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, AbortEndsBeforeAnyWorkerAndSavesNothing) {
    // Escape goes to the dialog, as this script never calls StartRace.
    const int exitCode = RunGame([] { PressKey(SDLK_ESCAPE); });
    EXPECT_EQ(exitCode, 0);
    // A handle still at 0 shows that the event was never created, so the abort came before the
    // workers were set up.
    EXPECT_EQ(TickEvent, 0u) << "the timer's event was made";
    EXPECT_EQ(FrameEvent, 0u) << "the game logic's event was made";
    EXPECT_FALSE(GameRunning.load());
    EXPECT_TRUE(ReadSettings().empty());
    EndProcess();
}

TEST_F(GameSession, WatchOnlyDrawsNoHud) {
    WriteSettings(SettingsWith(2, 1));
    const int exitCode = RunGame([] {
        StartRace();
        const auto [white, set] = TextPixels(LookAtClient(), "LAP:", 10, 10, 31);
        // The scene itself may have pixels of colour 31 where the label would be, so the test asks
        // for fewer than all and not for none.
        EXPECT_LT(white, set);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, WithoutColourTranslationTheDisplayPaletteShowsTheSameColours) {
    // Byte 5 switches the translation off, yet index 31 must still come out as the RGB value that
    // TextPixels takes from the palette.
    WriteSettings(SettingsWith(5, 1));
    const int exitCode = RunGame([] {
        StartRace();
        const auto [white, set] = TextPixels(LookAtClient(), "LAP:", 10, 10, 31);
        EXPECT_EQ(white, set);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, TheSoundBufferIsTracedAcrossTheTopRowOnlyWhenChosen) {
    WriteSettings(SettingsWith(4, 1));
    const int exitCode = RunGame([] {
        StartRace();
        // Without sound mixing the buffer stays all zero: 399 dots in row 0, in dark red.
        const ClientView view = LookAtClient();
        ASSERT_EQ(view.Pixels.size(), 400u * 200u);
        int dots = 0;
        for (int column = 0; column < 400; ++column) {
            // Adds 1 for each column of row 0 in the trace colour. The first-start test checks the
            // opposite case, where the trace is off, at column 100.
            dots += view.Pixels[static_cast<size_t>(column)] == 0x780000;
        }
        EXPECT_EQ(dots, 399);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, F5PausesTheSimulationAndResumesIt) {
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_F5);
        ASSERT_TRUE(WaitForTitle("Game PAUSED"));
        EXPECT_TRUE(Paused.load());
        // Give the game-logic thread time to reach its pause loop, then nothing may move.
        std::this_thread::sleep_for(300ms);
        // The three counters stand for the timer, the game logic and the drawing. They are read
        // after the settling time, so a step that was already under way when F5 came isn't counted
        // against the pause.
        const int32_t ticks = TickCount.load();
        const int32_t passes = SoundTickCount.load();
        const int32_t frames = FrameCount.load();
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(TickCount.load(), ticks);
        EXPECT_EQ(SoundTickCount.load(), passes) << "the game logic stepped";
        EXPECT_EQ(FrameCount.load(), frames) << "a frame was drawn";
        // The tick count from the pause is the baseline, so the wait inside passes only if the
        // timer really goes on.
        ResumeAndQuit(ticks);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, FunctionKeysAndTheMenuSnapTheClientSize) {
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_F2);
        EXPECT_TRUE(ClientSizeIs(800, 400));
        // Going back to the small size first makes sure that the menu choice below has something
        // to change.
        PressKey(SDLK_F1);
        EXPECT_TRUE(ClientSizeIs(400, 200));
        // Alt+O opens the menu and 2 picks the entry that must do the same as F2.
        PressKey(SDLK_o, KMOD_LALT);
        PressKey(SDLK_2);
        EXPECT_TRUE(ClientSizeIs(800, 400));
        PressKey(SDLK_F4);
        LONG width = 0;
        LONG height = 0;
        // The expected size is worked out from the system values while the game runs, so the test
        // doesn't depend on one screen size.
        OnMainThread([&width, &height] {
            const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
            // The client is as wide as the screen less the size border on both sides.
            width = screenWidth - 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
            height =
                200 * screenWidth / 400 - (2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) +
                                           2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER) +
                                           WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
                                           WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
        });
        EXPECT_TRUE(ClientSizeIs(width, height)) << width << " x " << height;
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

// SetUp points XDG_CONFIG_HOME at Folder's config, so this reads the test's own file. A missing
// file gives an empty string.
std::string Preferences(const std::filesystem::path& Folder) {
    std::ifstream in(Folder / "config" / "kartloop" / "kartloop.conf");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(GameSession, TheWindowComesBackAsItWasLeftAndIsRememberedAgainAtTheEnd) {
    // SetUp only names the config folder in the environment, so it has to be created before the
    // file can be written.
    std::filesystem::create_directories(Folder / "config" / "kartloop");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(Folder / "config" / "kartloop" / "kartloop.conf")
        << "# the player's own note\nwindow_x = 50\nwindow_y = 60\nwindow_width = 500\n"
           "window_height = 300\nfullscreen = on\nsomething = kept\n";
    const int exitCode = RunGame([] {
        StartRace();
        SWP normal{};
        BOOL fullscreen = FALSE;
        // Gives both the full-screen state and the placement to return to, which must be the
        // remembered 500 x 300 even while the frame fills the screen.
        OnMainThread([&] { fullscreen = WinQueryFrameFullscreen(DisplayState.Frame, &normal); });
        EXPECT_EQ(fullscreen, TRUE);
        EXPECT_EQ(normal.cx, 500);
        EXPECT_EQ(normal.cy, 300);
        // The client is 14 rows lower than its frame, in full screen as well as in a normal
        // window.
        EXPECT_TRUE(ClientSizeIs(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                 WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 14));
        PressKey(SDLK_F11);
        // F11 leaves full screen, and the frame of 300 rows gives a client of 286.
        EXPECT_TRUE(ClientSizeIs(500, 300 - 14));
        SWP frame{};
        OnMainThread([&] { WinQueryWindowPos(DisplayState.Frame, &frame); });
        EXPECT_EQ(frame.x, 50);
        EXPECT_EQ(frame.y, 60);
        // Resizing before the end makes the saved size differ from the loaded one, so a file that
        // was merely left alone can't pass.
        PressKey(SDLK_F2);
        EXPECT_TRUE(ClientSizeIs(800, 400));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    const std::string kept = Preferences(Folder);
    // The client of 400 rows is saved as a frame of 414. The player's note and the unknown key
    // must survive the rewrite.
    for (const char* line : {"# the player's own note\n", "window_width = 800\n",
                             "window_height = 414\n", "fullscreen = off\n", "something = kept\n"}) {
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
    }
    EndProcess();
}

TEST_F(GameSession, AWindowRememberedOffTheScreenComesBackOnIt) {
    std::filesystem::create_directories(Folder / "config" / "kartloop");
    // x lies far beyond the right edge and y is negative, while the size itself fits and must be
    // kept: 314 rows of frame give 300 of client.
    std::ofstream(Folder / "config" / "kartloop" / "kartloop.conf")
        << "window_x = 90000\nwindow_y = -400\nwindow_width = 600\nwindow_height = 314\n";
    const int exitCode = RunGame([] {
        StartRace();
        EXPECT_TRUE(ClientSizeIs(600, 300));
        SWP frame{};
        LONG screenWidth = 0;
        OnMainThread([&] {
            WinQueryWindowPos(DisplayState.Frame, &frame);
            screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        });
        // The frame moves only as far as it must: on a screen 1024 wide its left edge comes to
        // 424, so that its right edge meets the screen's. A negative y becomes 0.
        EXPECT_EQ(frame.x, screenWidth - 600);
        EXPECT_EQ(frame.y, 0);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, LosingTheFocusPausesWithATrailingBlankAndRegainingItResumes) {
    const int exitCode = RunGame([] {
        StartRace();
        // The headless display has no window manager to move the focus, so the event is pushed by
        // hand.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        // The blank at the end tells this pause from the one made with F5, whose title has none,
        // and WaitForTitle compares exactly.
        EXPECT_TRUE(WaitForTitle("Game PAUSED "));
        EXPECT_TRUE(Paused.load());
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_TRUE(WaitForTitle("Game resumed"));
        EXPECT_FALSE(Paused.load());
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, APauseThePlayerMadeOutlastsAFocusChangeUntilF5) {
    const int exitCode = RunGame([] {
        StartRace();
        PressKey(SDLK_F5);
        ASSERT_TRUE(WaitForTitle("Game PAUSED"));
        // Both events are sent while the player's pause holds, so neither the loss nor the return
        // of the focus may touch it.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        // Both focus changes have been handled once two later tasks have run.
        OnMainThread([] {});
        OnMainThread([] {});
        EXPECT_TRUE(Paused.load()) << "the focus coming back undid the player's pause";
        // A trailing blank here would mean that losing the focus had taken over the player's
        // pause.
        EXPECT_EQ(Title(), "Game PAUSED");
        const int32_t ticks = TickCount.load();
        ResumeAndQuit(ticks);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, WithoutPauseOnLostFocusTheFocusChangesNothing) {
    // Byte 6 is the one default that isn't zero; clearing it turns the pause on lost focus off.
    WriteSettings(SettingsWith(6, 0));
    const int exitCode = RunGame([] {
        StartRace();
        const std::string title = Title();
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        // The focus change has been handled once a later task has run.
        OnMainThread([] {});
        OnMainThread([] {});
        EXPECT_FALSE(Paused.load());
        EXPECT_EQ(Title(), title);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, MouseChosenJoystickWithoutControllerLetsTheMouseDrive) {
    WriteSettings(SettingsWith(0, 1));
    const int exitCode = RunGame([] {
        StartRace();
        // The reader's calibration pass found nothing: the cross-hair and controls stay on the
        // pointer, and the game runs on.
        const int32_t ticks = TickCount.load();
        // Ticks that go on counting show that the missing controller stopped nothing.
        EXPECT_TRUE(WaitFor([ticks] { return TickCount.load() > ticks + 5; }));
        EXPECT_FALSE(JoystickPresent.load());
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    // The choice of the joystick stays in the file even though no controller was found.
    ExpectSettingsFile(ReadSettings(), SettingsWith(0, 1));
    EndProcess();
}

TEST_F(GameSession, JoystickChosenWithAControllerMovesTheCrossHair) {
    // No window has the focus on the headless display, and SDL drops stick moves without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The subsystem is started and the device attached before the game runs, so the controller is
    // there when the game looks for one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Two axes, no buttons and no hats are all that steering the cross-hair needs.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Setting an axis takes an open handle, which the script captures by value.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    WriteSettings(SettingsWith(0, 1));
    const int exitCode = RunGame([stick] {
        StartRace();
        EXPECT_TRUE(JoystickPresent.load());
        // Full right: the cross-hair's centre goes to column 398 of row 100 (99 up from the
        // bottom), drawn in dark red over the scene.
        OnMainThread([stick] { SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MAX); });
        EXPECT_TRUE(WaitFor([] {
            const ClientView view = LookAtClient();
            const auto at = [&view](int X, int Y) {
                return view.Pixels.at(static_cast<size_t>(Y * view.Width + X));
            };
            // Checks the centre and the points 10 pixels above, left and below. The right arm
            // would end at column 408, outside the 400 columns. The width comes first, so at()
            // isn't reached on an empty view.
            return view.Width == 400 && at(398, 100) == 0x780000 && at(398, 90) == 0x780000 &&
                   at(388, 100) == 0x780000 && at(398, 110) == 0x780000;
        }));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(GameSession, CommandsAndKeysDoNothingBeforeTheWindowIsAttachedNorUnknownKeysAfter) {
    const int exitCode = RunGame([] {
        // The dialog is up and the client window not yet attached: only default processing.
        OnMainThread([] {
            // Had the pause or the exit been carried out, the race below would start paused or not
            // at all.
            WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(CmdPause, 0), 0);
            WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(CmdExit, 0), 0);
            WinPostMsg(DisplayState.Client, WM_CHAR, KC_VIRTUALKEY, MPFROM2SHORT(0, VK_F5));
        });
        // This task is posted behind the three messages, so they have been dealt with when it
        // returns, before the dialog is confirmed.
        OnMainThread([] {});
        StartRace();
        EXPECT_FALSE(Paused.load());
        EXPECT_EQ(Title(), "Lane-Blitz !");
        // "~Start" and keys without a command change nothing either.
        PressKey(SDLK_F10);
        PressKey(SDLK_a);
        PressKey(SDLK_F6);
        // The empty tasks give the game time to handle the keys before the test checks that
        // nothing happened.
        OnMainThread([] {});
        OnMainThread([] {});
        EXPECT_FALSE(Paused.load());
        EXPECT_TRUE(GameIsRunning());
        const ClientView view = LookAtClient();
        EXPECT_EQ(view.Width, 400);
        EXPECT_EQ(view.Height, 200);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

class SoundMixingChoice : public GameSession, public testing::WithParamInterface<bool> {};

TEST_P(SoundMixingChoice, LoadsBothSoundsOnlyWhenChosen) {
    WriteSettings(SettingsWith(1, GetParam() ? 1 : 0));
    // The starting values match no expected result, so a script that never gets to read the
    // variables can't pass.
    int32_t loaded = -1;
    int32_t car = -2;
    int32_t impact = -2;
    const int exitCode = RunGame([&] {
        StartRace();
        // Read on the game's own thread while the race is on, not after the game has shut down.
        OnMainThread([&] {
            loaded = LoadedSampleCount;
            car = CarSample;
            impact = ImpactSample;
        });
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(loaded, GetParam() ? 2 : 0);
    // The samples are numbered in loading order, car 0 and impact 1; -1 means not loaded.
    EXPECT_EQ(car, GetParam() ? 0 : -1);
    EXPECT_EQ(impact, GetParam() ? 1 : -1);
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundMixingChoice, testing::Bool(),
                         [](const auto& Info) { return Info.param ? "On" : "Off"; });

// Racing (the mix near 31) and watching (near 0) through SDL's disk driver, with a pause and a
// resume on the way: silence, pause and play share one centre, so nothing clicks.
class OutputCentre : public GameSession, public testing::WithParamInterface<bool> {};

TEST_P(OutputCentre, EveryTenthOfASecondFromHalfASecondOnIsCentred) {
    std::array<uint8_t, 70> settings = SettingsWith(1, 1);
    // Sound mixing is on in both cases; only watching or racing differs.
    settings[2] = GetParam() ? 1 : 0;
    WriteSettings(settings);
    const std::filesystem::path audio = Folder / "audio.raw";
    // SetUp has already chosen the dummy driver, so this must replace it before the game opens the
    // sound device. The disk driver writes the output to the named file.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    const int exitCode = RunGame([] {
        StartRace();
        // The three sleeps add up to 2.2 s, a little more than the two seconds the length check
        // asks for.
        std::this_thread::sleep_for(1200ms);
        PressKey(SDLK_F5);
        EXPECT_TRUE(WaitForTitle("Game PAUSED"));
        std::this_thread::sleep_for(500ms);
        PressKey(SDLK_F5);
        EXPECT_TRUE(WaitForTitle("Game resumed"));
        std::this_thread::sleep_for(500ms);
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    std::ifstream in(audio, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    constexpr size_t Tenth = 1102;
    // At one byte a sample, twenty tenths are 20 * 1102 = 22040 bytes.
    ASSERT_GT(written.size(), 20 * Tenth) << "the disk driver wrote less than two seconds";
    int loudest = 0;
    // Starts at byte 5510, after the first half second, and leaves out an unfinished tenth at the
    // end.
    for (size_t at = 5 * Tenth; at + Tenth <= written.size(); at += Tenth) {
        int sum = 0;
        for (size_t i = at; i < at + Tenth; ++i) {
            sum += written[i];
            // The bytes are unsigned with silence at 128, and the subtraction is done in int, so
            // values below the centre come out negative before abs.
            loudest = std::max(loudest, std::abs(written[i] - 128));
        }
        // The mean over each tenth has to lie between 122 and 134, whether it falls in play, in
        // the pause or across the change.
        EXPECT_NEAR(sum / static_cast<double>(Tenth), 128.0, 6.0) << "from byte " << at;
    }
    // Pure silence would pass the mean check perfectly, so some sample has to stray at least 8
    // from the centre.
    EXPECT_GE(loudest, 8) << "the engines were not heard at all";
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(Sound, OutputCentre, testing::Bool(),
                         [](const auto& Info) { return Info.param ? "Watching" : "Racing"; });

class MissingDataFile : public GameSession, public testing::WithParamInterface<const char*> {};

// The box text stays as it always was; the exit code tells a launcher that the game failed.
TEST_P(MissingDataFile, IsReportedAndEndsWithOneBeforeTheDialog) {
    // Deletes the copy in the session folder; the source data stays as it is.
    RemoveDataFile(GetParam());
    testing::internal::CaptureStderr();
    // The empty script presses nothing, so the game has to end by itself; a dialog that opened
    // would wait with nobody to close it.
    const int exitCode = RunGame([] {});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find(std::string("Error!: File ") + GetParam() + " not in current directory !!"),
              std::string::npos)
        << said;
    // No settings were written, which fits an end before the dialog was confirmed.
    EXPECT_TRUE(ReadSettings().empty());
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingDataFile, testing::Values("RACE.LST", "COURSE1.TXT"), [](const auto& Info) {
        // gtest takes only letters, digits and underscores in these names, so "RACE.LST" becomes
        // "RACE".
        return std::string(Info.param).substr(0, std::string(Info.param).find('.'));
    });

// Every way out ends the game with exit code 0, the render thread and the timer joined,
// within the longest wait a worker can be in (500 ms for a frame, 1000 ms for the lock).
struct WayOut {
    const char* Name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*Leave)();
    // When set, the game is paused first, so leaving also has to wake the workers from their
    // pause.
    bool WhilePaused;
    // gtest finds this by argument lookup and prints the name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const WayOut& Way, std::ostream* Out) { *Out << Way.Name; }
};

class LeavingTheGame : public GameSession, public testing::WithParamInterface<WayOut> {};

TEST_P(LeavingTheGame, EndsWithZeroWithinTwoSeconds) {
    // Written by the script thread and read here after the game has ended.
    std::atomic<int64_t> leftAt{0};
    const int exitCode = RunGame([&leftAt] {
        StartRace();
        if (GetParam().WhilePaused) {
            PressKey(SDLK_F5);
            // F5 is only queued at first, so the flag is awaited before the clock starts.
            ASSERT_TRUE(WaitFor([] { return Paused.load(); }));
        }
        // Taken just before leaving, so the time for the start and the pause doesn't count.
        leftAt = std::chrono::steady_clock::now().time_since_epoch().count();
        GetParam().Leave();
    });
    // RunGame has returned by now, so the time covers the whole shutdown inside the game's main
    // function.
    const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
    EXPECT_EQ(exitCode, 0);
    // The two tick counts are turned back into a clock duration so that they compare with 2 s
    // whatever the clock's unit is.
    EXPECT_LT(std::chrono::steady_clock::duration(ended - leftAt.load()), 2s);
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheGame,
    testing::Values(WayOut{"F3", [] { GameSession::PressKey(SDLK_F3); }, false},
                    WayOut{"F3WhilePaused", [] { GameSession::PressKey(SDLK_F3); }, true},
                    WayOut{"MenuExit",
                           [] {
                               // Alt+R opens the menu, and x picks its exit entry.
                               GameSession::PressKey(SDLK_r, KMOD_LALT);
                               GameSession::PressKey(SDLK_x);
                           },
                           false},
                    WayOut{"CloseButton",
                           [] { GameSession::SendWindowEvent(SDL_WINDOWEVENT_CLOSE); }, false},
                    WayOut{"CloseButtonWhilePaused",
                           [] { GameSession::SendWindowEvent(SDL_WINDOWEVENT_CLOSE); }, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Without the session: nothing may be connected before the game looks for a display.
TEST(NoDisplay, TheGameSaysSoAndEndsWithOne) {
    // The environment may name a driver of its own, so it goes too, along with both display
    // variables.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    // Called directly and without a script, since the game must return before it has a window to
    // type into.
    const int exitCode = KartloopMain();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find("No display"), std::string::npos) << said;
}
