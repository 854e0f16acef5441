// Start-up in its fixed order, the message loop, and the shutdown that stops the workers.
#include "shell/kartloop_main.h"

#include "files/settings.h"
#include "platform/dialog.h"
#include "platform/dive.h"
#include "platform/dos.h"
#include "platform/gameport.h"
#include "platform/pm.h"
#include "platform/sdl_joystick.h"
#include "platform/shown_text.h"
#include "render/palette.h"
#include "shell/client_window.h"
#include "shell/coordination.h"
#include "shell/course_aids.h"
#include "shell/display_state.h"
#include "shell/file_writer.h"
#include "shell/game_icon.h"
#include "shell/game_loop.h"
#include "shell/game_race.h"
#include "shell/joystick.h"
#include "shell/key_driving.h"
#include "shell/net_game.h"
#include "shell/preferences.h"
#include "shell/race_choice.h"
#include "shell/race_sounds.h"
#include "shell/render_thread.h"
#include "shell/resources.h"
#include "shell/settings_dialog.h"
#include "shell/window_place.h"
#include "shell/window_title.h"
#include "sound/mixer.h"
#include "sound/sound_device.h"
#include "sound/wave_samples.h"
#include "world/text_file.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t SmallStack = 8192;
constexpr uint32_t LargeStack = 16384;
constexpr uint32_t JoystickSettleMs = 500;

// "scaling = stretch" in the preferences fills the client exactly; the default keeps every
// source pixel the same whole number of screen pixels.
void ApplyScalingPreference() {
    const std::string scaling = PreferenceText("scaling", "whole");
    if (scaling != "whole" && scaling != "stretch") {
        std::fprintf(stderr,
                     "kartloop: scaling = %s is not known (whole or stretch); whole is used\n",
                     ShownText(scaling).c_str());
    }
    SetPresentScaling(scaling == "stretch" ? PresentScaling::Stretch : PresentScaling::WholeNumber);
}

// "notices = picture" draws the notices on the picture in a window too; by default they go to
// the title, and on the picture only in fullscreen, which hides the title.
void ApplyNoticesPreference() {
    const std::string notices = PreferenceText("notices", "title");
    if (notices != "title" && notices != "picture") {
        std::fprintf(stderr,
                     "kartloop: notices = %s is not known (title or picture); title is used\n",
                     notices.c_str());
    }
    PreferNoticesOnPicture(notices == "picture");
}

struct MainThreadState {
    HMQ Queue = 0;
    TID JoystickThread = 0;
    TID TimerThreadId = 0;
    TID GameThread = 0;
    TID RenderThreadId = 0;
};

MainThreadState Main;

// Failures before the window exists release only the queue and the anchor block.
int EndEarly(int ExitCode) {
    WinDestroyMsgQueue(Main.Queue);
    WinTerminate(AnchorBlock);
    return ExitCode;
}

void ShowError(const char* Text) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, Text, "Error!", 0, MB_OK | MB_MOVEABLE);
}

int FailDisplay(const char* Text) {
    ShowError(Text);
    return EndEarly(1);
}

// A demo that cannot be replayed or recorded stops the game before it starts: the player asked
// for that demo, not for a race without it.
bool StartDemo(const std::string& Path, bool (*Start)(const std::string&, std::string&),
               const char* Action) {
    std::string reason;
    if (Start(Path, reason)) {
        return true;
    }
    ShowError(("Cannot " + std::string(Action) + " " + Path + ": " + reason).c_str());
    return false;
}

// The world, the tables, the course grid and the palette, all before any window exists; false
// when a data file is missing (its message has been shown).
bool LoadGameData(const std::string& DataFolder) {
    std::string failure;
    if (!LoadGameWorld(DataFolder, failure)) {
        ShowError(failure.c_str());
        return false;
    }
    BuildPalette(Palette);
    return true;
}

void CreateMainWindow() {
    ScreenWidth.store(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), std::memory_order_relaxed);
    ScreenHeight.store(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), std::memory_order_relaxed);
    RegisterShellResources();
    WinRegisterClass(AnchorBlock, ClientClassName, ClientWindowProc, 0, 4);
    ULONG createFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                        FCF_MAXBUTTON | FCF_TASKLIST | FCF_SCREENALIGN;
    DisplayState.Frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &createFlags, ClientClassName, GameTitle,
                           WS_VISIBLE | WS_SYNCPAINT, NULLHANDLE, MainMenuId, &DisplayState.Client);
    SetGameIcon(DisplayState.Frame);
}

// The emulated game port reads the first SDL joystick or game controller; with none connected
// the reader finds nothing and ends, and the mouse drives.
void StartJoystick() {
    SetGamePortAxisSource(SdlJoystickAxisReads);
    DosCreateThread(&Main.JoystickThread, JoystickReader, 0, CREATE_READY, SmallStack);
    DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, Main.JoystickThread);
    DosSleep(JoystickSettleMs);
}

void PlaceWindow() {
    WinSetWindowPtr(DisplayState.Client, QWL_USER, &DisplayState);
    PlaceRememberedWindow(DisplayState);
    WinSetVisibleRegionNotify(DisplayState.Client, TRUE);
    WinPostMsg(DisplayState.Frame, WM_VRNENABLED, 0, 0);
}

// Channel 0 is the player's engine, 1 the tyre squeal (the engine sample played fast), 2 the
// crash; the game logic starts and stops them.
void StartSound(const std::string& DataFolder) {
    SoundStartup();
    if (!GameSettings.SoundMixing) {
        return;
    }
    LoadWave(DataFilePath(DataFolder, "car.wav").c_str(), CarSample);
    LoadWave(DataFilePath(DataFolder, "impact.wav").c_str(), ImpactSample);
    SetChannelSample(PlayerEngineChannel, CarSample, true);
    SetChannelVolume(PlayerEngineChannel, 100);
    SetChannelRate(PlayerEngineChannel, 15000);
    SetChannelSample(SquealChannel, CarSample, true);
    SetChannelVolume(SquealChannel, 80);
    SetChannelRate(SquealChannel, 100000);
    SetChannelSample(ImpactChannel, ImpactSample, false);
    SetChannelVolume(ImpactChannel, 100);
    SetChannelRate(ImpactChannel, 3000);
}

// The timer, the game logic and the render thread, each at its priority, with the events and
// the lock they share; false when the render thread cannot be created.
bool StartWorkers() {
    DosCreateEventSem(nullptr, &TickEvent, 0, false);
    DosCreateThread(&Main.TimerThreadId, TimerThread, 0, CREATE_READY, SmallStack);
    DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, -1, Main.TimerThreadId);
    DosCreateEventSem(nullptr, &FrameEvent, 0, false);
    DosCreateMutexSem(nullptr, &WorldMutex, 0, false);
    DosCreateThread(&Main.GameThread, GameLoop, 0, CREATE_READY, SmallStack);
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, Main.GameThread);
    if (DosCreateThread(&Main.RenderThreadId, RenderThread,
                        reinterpret_cast<uintptr_t>(&DisplayState), CREATE_READY,
                        LargeStack) != NO_ERROR) {
        return false;
    }
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 20, Main.RenderThreadId);
    return true;
}

void RunMessageLoop() {
    QMSG message{};
    while (WinGetMsg(AnchorBlock, &message, 0, 0, 0)) {
        WinDispatchMsg(AnchorBlock, &message);
    }
}

void ReleaseDisplay() {
    WinSetVisibleRegionNotify(DisplayState.Client, FALSE);
    DiveFreeImageBuffer(DisplayState.Dive, ImageBufferNumber);
    DiveClose(DisplayState.Dive);
}

// The game-logic and joystick threads end by themselves within a loop pass once the tick event
// is closed and StopRequested is set; they are joined so nothing outlives the state they use.
void JoinSelfEndingThreads() {
    DosWaitThread(&Main.GameThread, DCWW_WAIT);
    if (Main.JoystickThread != 0) {
        DosWaitThread(&Main.JoystickThread, DCWW_WAIT);
    }
}

void ShutDown() {
    SoundShutdown();
    Paused.store(false, std::memory_order_relaxed);
    StopRequested.store(1, std::memory_order_relaxed);
    DosWaitThread(&Main.RenderThreadId, DCWW_WAIT);
    ReleaseDisplay();
    DosWaitThread(&Main.TimerThreadId, DCWW_WAIT);
    DosCloseEventSem(TickEvent);
    JoinSelfEndingThreads();
    FinishGameRace();
    RememberWindowPlace(DisplayState);
    WinDestroyWindow(DisplayState.Frame);
    WinDestroyMsgQueue(Main.Queue);
    WinTerminate(AnchorBlock);
    FinishWriting();
}

// The game from start to end; its exit code.
int RunGame(const GameOptions& Options) {
    SoundUnitInit();
    AnchorBlock = WinInitialize(0);
    if (AnchorBlock == 0) {
        // The window system has said why; without a display there is no game to show.
        return 1;
    }
    Main.Queue = WinCreateMsgQueue(AnchorBlock, 0);
    // Screenshots are written like every other file, and said like every other notice.
    WinSetScreenshotWriter(WriteLater, PostNotice);
    LoadPreferences();
    ApplyScalingPreference();
    ApplyNoticesPreference();
    StartKeyDriving();
    if (!LoadGameData(Options.DataFolder)) {
        // The box has said which file; a launcher or a script must also see that it failed.
        return EndEarly(1);
    }
    if (!Options.PlayFile.empty() && !StartDemo(Options.PlayFile, OpenGameReplay, "replay")) {
        return EndEarly(1);
    }
    if (!Options.GhostFile.empty()) {
        LoadGameGhost(Options.GhostFile);
    }
    int netExit = 0;
    if (Options.Net.Networked() && !OpenGameSession(Options, netExit)) {
        return EndEarly(netExit);
    }
    CreateMainWindow();
    if (Options.PlayFile.empty() && WinDlgBox(HWND_DESKTOP, DisplayState.Frame, SettingsDialogProc,
                                              NULLHANDLE, SettingsDialogId, nullptr) == 0) {
        return EndEarly(0);
    }
    if (Options.Net.Networked()) {
        GameSettings.WatchOnly = 0; // a network race is raced
    }
    GameRace().CommandLineLaps = Options.Laps;
    PrepareGameRace(LapRecordsFolder());
    if (Options.PlayFile.empty() && !Options.RecordFile.empty() && !Options.Net.Networked() &&
        !StartDemo(Options.RecordFile, StartGameRecording, "record")) {
        return EndEarly(1);
    }
    TranslateColours.store(!GameSettings.NoColourTranslation, std::memory_order_relaxed);
    void* frameBuffer = nullptr;
    if (DiveOpen(&DisplayState.Dive, FALSE, &frameBuffer) != DIVE_SUCCESS) {
        return FailDisplay("Dive Open Error!");
    }
    if (GameSettings.UseJoystick) {
        StartJoystick();
    }
    if (SetUpImageBuffer(&DisplayState) != 0) {
        return FailDisplay("Failed to initialize Frame Buffers.");
    }
    PlaceWindow();
    StartSound(Options.DataFolder);
    StartCourseAids();
    CheckRaceChoice(DisplayState.Frame);
    if (!StartWorkers()) {
        ReleaseDisplay();
        WinDestroyWindow(DisplayState.Frame);
        return EndEarly(1);
    }
    RunMessageLoop();
    ShowNetOutcome();
    ShutDown();
    // A network race that ended out of order says how in its exit code first.
    if (const int net = NetGameExitCode(); net != 0) {
        return net;
    }
    return GameRaceKeptAll() ? 0 : 1;
}

} // namespace

int KartloopMain(const GameOptions& Options) {
    const int exitCode = RunGame(Options);
    // An early end too may follow a save handed to the writer (the dialog's choices).
    FinishWriting();
    return exitCode;
}
