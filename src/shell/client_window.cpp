// The client window procedure: blitter, palettes, keys, menu commands, focus, titles, close.
#include "shell/client_window.h"

#include "files/settings.h"
#include "platform/dive.h"
#include "platform/dos.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/course_aids.h"
#include "shell/display_state.h"
#include "shell/game_race.h"
#include "shell/key_driving.h"
#include "shell/net_game.h"
#include "shell/race_choice.h"
#include "shell/resources.h"
#include "shell/window_title.h"
#include "sound/playback.h"

#include <cctype>

// Answers the client window's messages by building the palette space at creation, keeping the DIVE
// blitter in step with the visible region and palette, and turning keys into actions. Function
// keys and the map key post messages instead of acting themselves, so key and menu commands meet
// in HandleCommand. Apart from WM_CREATE, messages go to default processing until the window
// carries a display record. The F5 pause and the focus pause share the Paused and
// PausedByFocusLoss flags, which decide whether regaining focus resumes the game.
HAB AnchorBlock = 0;

namespace {

// Entries 0..199 reach the end of the ground ramp; Palette is black above that.
constexpr ULONG WindowPaletteEntries = 200;
constexpr int MaxVisibleRects = 50;

// Made in WM_CREATE and released in WM_CLOSE; main thread only.
HPS ClientSpace = 0;
HPAL ClientPalette = 0;
// True while the pause is one that a focus loss made: only that pause ends when the focus comes
// back, so a pause the player chose is never undone by the window manager. Main thread only.
bool PausedByFocusLoss = false;
// A race of laps pauses while a menu is open, and only that pause ends when it closes.
bool PausedByMenu = false;
bool HasFocus = true;
// `notices = picture` in the preferences: the picture shows them in a window too.
bool NoticesPreferred = false;

// Null until a record has been stored in the window's QWL_USER word, so callers must test the
// result.
DisplayStateRecord* AttachedDisplay(HWND Window) {
    return static_cast<DisplayStateRecord*>(WinQueryWindowPtr(Window, QWL_USER));
}

// Returns 0 because any other answer to WM_CREATE would stop the window from being created.
MRESULT CreatePaletteSpace(HWND Window) {
    const HDC context = WinOpenWindowDC(Window);
    const SIZEL pageSize{0, 0};
    ClientSpace = GpiCreatePS(AnchorBlock, context, &pageSize,
                              PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
    ULONG colours[WindowPaletteEntries];
    for (ULONG i = 0; i < WindowPaletteEntries; ++i) {
        colours[i] = PaletteColour(static_cast<int32_t>(i));
    }
    ClientPalette = GpiCreatePalette(AnchorBlock, LCOL_PURECOLOR, LCOLF_CONSECRGB,
                                     WindowPaletteEntries, colours);
    // The palette must be selected into the space first, since WinRealizePalette realizes
    // whichever one the space holds.
    GpiSelectPalette(ClientSpace, ClientPalette);
    ULONG changed = 0;
    WinRealizePalette(Window, ClientSpace, &changed);
    return 0;
}

// Describes the visible part of the client area to DIVE. Both early returns leave the blitter as
// it was, and the region and the space are given back on every path that obtained them.
void SetUpBlitter(const DisplayStateRecord& Display) {
    const HPS space = WinGetPS(Display.Client);
    if (space == 0) {
        return;
    }
    const HRGN region = GpiCreateRegion(space, 0, nullptr);
    if (region == static_cast<HRGN>(RGN_ERROR)) {
        WinReleasePS(space);
        return;
    }
    WinQueryVisibleRegion(Display.Client, region);
    RECTL rects[MaxVisibleRects];
    // Limits the answer to what rects can hold; the call puts the number of rectangles it stored
    // in crcReturned.
    RGNRECT control{0, MaxVisibleRects, 0, RECTDIR_LFRT_TOPBOT};
    if (GpiQueryRegionRects(space, region, nullptr, &control, rects)) {
        SWP client{};
        WinQueryWindowPos(Display.Client, &client);
        // The client's position is relative to the frame, while DIVE wants it relative to the
        // screen, hence the mapping from Frame to the desktop.
        POINTL corner{client.x, client.y};
        WinMapWindowPoints(Display.Frame, HWND_DESKTOP, &corner, 1);
        // The source is the whole image and the destination the whole client area, so DIVE scales
        // between them: a 400 x 200 image in an 800 x 400 client is doubled. FOURCC_SCRN asks for
        // conversion to the screen's own format; FOURCC_LUT8 passes palette indices through.
        const SETUP_BLITTER setup{
            68,
            0,
            Display.ColourFormat,
            static_cast<ULONG>(Display.ImageWidth),
            static_cast<ULONG>(Display.ImageHeight),
            0,
            0,
            0,
            TranslateColours.load(std::memory_order_relaxed) ? FOURCC_SCRN : FOURCC_LUT8,
            static_cast<ULONG>(client.cx),
            static_cast<ULONG>(client.cy),
            0,
            0,
            corner.x,
            corner.y,
            control.crcReturned,
            rects,
        };
        DiveSetupBlitter(Display.Dive, &setup);
    } else {
        // Without a list of visible rectangles blitting is switched off, so nothing is drawn over
        // other windows.
        DiveSetupBlitter(Display.Dive, nullptr);
    }
    GpiDestroyRegion(space, region);
    WinReleasePS(space);
}

void SetDestinationPalette(const DisplayStateRecord& Display) {
    const HPS space = WinBeginPaint(Display.Frame, 0, nullptr);
    // Display.PaletteEntries must not exceed the 256 entries of this array, because the query
    // below writes that many.
    LONG colours[PaletteEntries] = {};
    GpiQueryRealColors(space, 0, 0, Display.PaletteEntries, colours);
    if (TranslateColours.load(std::memory_order_relaxed)) {
        DiveSetDestinationPalette(Display.Dive, 0, static_cast<ULONG>(Display.PaletteEntries),
                                  reinterpret_cast<const uint8_t*>(colours));
    }
    WinEndPaint(space);
}

void SizeFrame(const DisplayStateRecord& Display, LONG ClientWidth, LONG ClientHeight) {
    // Without SWP_MOVE the position is not applied: a snap keeps the window where it is.
    WinSetWindowPos(Display.Frame, HWND_TOP, 100, 100, FrameWindowWidth(ClientWidth),
                    FrameWindowHeight(ClientHeight), SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
}

void SpanScreenWidth(const DisplayStateRecord& Display) {
    const int32_t screenWidth = ScreenWidth.load(std::memory_order_relaxed);
    const int32_t screenHeight = ScreenHeight.load(std::memory_order_relaxed);
    // Keeps the image's proportions, multiplying first so that only the final quotient is
    // truncated. A 400 x 200 image on a 1024 x 768 screen gives height 512 and bottom edge 384 -
    // 256 = 128, which centres it.
    const int32_t height = Display.ImageHeight * screenWidth / Display.ImageWidth;
    WinSetWindowPos(Display.Frame, HWND_TOP, 0, screenHeight / 2 - height / 2, screenWidth, height,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

// A paused game draws no frames of its own: where the picture shows the notices, one more
// frame is drawn to show the pause on it.
void Pause() {
    Paused.store(true, std::memory_order_relaxed);
    PausePlayback();
    if (NoticesOnPicture()) {
        DosPostEventSem(FrameEvent);
    }
}

void Resume() {
    Paused.store(false, std::memory_order_relaxed);
    ResumePlayback();
}

void TogglePause() {
    const bool nowPaused = !Paused.load(std::memory_order_relaxed);
    PausedByFocusLoss = false;
    PausedByMenu = false;
    if (nowPaused) {
        PostTitle("Game PAUSED");
        Pause();
    } else {
        PostTitle("Game resumed");
        Resume();
    }
}

MRESULT HandleCommand(HWND Window, const DisplayStateRecord& Display, MPARAM Mp1, MPARAM Mp2) {
    switch (SHORT1FROMMP(Mp1)) {
    case CmdSnap1To1:
        SizeFrame(Display, Display.ImageWidth, Display.ImageHeight);
        return 0;
    case CmdSnap2To1:
        SizeFrame(Display, 2 * Display.ImageWidth, 2 * Display.ImageHeight);
        return 0;
    case CmdScreenWidth:
        SpanScreenWidth(Display);
        return 0;
    case CmdExit:
        WinPostMsg(Window, WM_QUIT, 0, 0);
        return 0;
    case CmdPause:
        if (NetRaceActive()) {
            RequestNetPause();
            return 0;
        }
        TogglePause();
        return 0;
    case CmdSetTitle:
        SetPostedTitle(Display.Frame, Mp2);
        return 0;
    case CmdCourseMap:
        ToggleCourseMap();
        return 0;
    case CmdGhostCar:
        ToggleGhostCar();
        return 0;
    case CmdExportGhost:
        ExportGameGhost();
        return 0;
    case CmdStart: // a race of one starts with the program; a network race when the host says
        RequestNetStart();
        return 0;
    case CmdRestart:
        RequestRestart();
        return 0;
    case CmdRaceOf3Laps:
        ChooseRace(3);
        return 0;
    case CmdRaceOf5Laps:
        ChooseRace(5);
        return 0;
    case CmdEndlessRace:
        ChooseRace(0);
        return 0;
    default:
        return WinDefWindowProc(Window, WM_COMMAND, Mp1, Mp2);
    }
}

// A key held down repeats; a switch or a request is made once per press.
bool Repeated(MPARAM Mp1) {
    return (SHORT1FROMMP(Mp1) & KC_PREVDOWN) != 0;
}

// The game's letter keys, as typed (with or without Shift, never with Ctrl or Alt).
void HandleCharacterKey(HWND Window, MPARAM Mp1, MPARAM Mp2) {
    // KC_CHAR is set only when the key produced a character, which is what makes the low word of
    // Mp2 meaningful below.
    if ((SHORT1FROMMP(Mp1) & KC_CHAR) == 0 || Repeated(Mp1)) {
        return;
    }
    const USHORT character = SHORT1FROMMP(Mp2);
    if (character == 'm' || character == 'M') {
        WinPostMsg(Window, WM_COMMAND, CmdCourseMap, 0);
    }
}

bool IsCtrlR(MPARAM Mp1, MPARAM Mp2) {
    const USHORT flags = SHORT1FROMMP(Mp1);
    return (flags & KC_CTRL) != 0 && (flags & KC_ALT) == 0 &&
           std::tolower(SHORT1FROMMP(Mp2)) == 'r' && !Repeated(Mp1);
}

// Return and Esc do something only on a finished race's results: race again, or end the game.
void HandleResultsKey(HWND Window, USHORT VirtualKey, MPARAM Mp1) {
    if (!GameRaceDone() || Repeated(Mp1)) {
        return;
    }
    if (VirtualKey == VK_ESC) {
        WinPostMsg(Window, WM_QUIT, 0, 0);
    } else {
        WinPostMsg(Window, WM_COMMAND, CmdRestart, 0);
    }
}

// Every key is answered here, so none reaches default processing.
MRESULT HandleKey(HWND Window, MPARAM Mp1, MPARAM Mp2) {
    if (FollowDrivingKey(SHORT1FROMMP(Mp1), SHORT1FROMMP(Mp2), SHORT2FROMMP(Mp2)) ||
        (SHORT1FROMMP(Mp1) & KC_KEYUP) != 0) {
        return 0;
    }
    if (IsCtrlR(Mp1, Mp2)) {
        WinPostMsg(Window, WM_COMMAND, CmdRestart, 0);
        return 0;
    }
    switch (SHORT2FROMMP(Mp2)) {
    case VK_F1:
        WinPostMsg(Window, WM_COMMAND, CmdSnap1To1, 0);
        break;
    case VK_F2:
        WinPostMsg(Window, WM_COMMAND, CmdSnap2To1, 0);
        break;
    case VK_F3:
        WinPostMsg(Window, WM_QUIT, 0, 0);
        break;
    case VK_F4:
        WinPostMsg(Window, WM_COMMAND, CmdScreenWidth, 0);
        break;
    case VK_F5:
        WinPostMsg(Window, WM_COMMAND, CmdPause, 0);
        break;
    case VK_F10:
        WinPostMsg(Window, WM_COMMAND, CmdStart, 0);
        break;
    case VK_BACKSPACE:
        if (!Repeated(Mp1)) {
            RequestBackToRoad();
        }
        break;
    case VK_NEWLINE:
    case VK_ENTER:
    case VK_ESC:
        HandleResultsKey(Window, SHORT2FROMMP(Mp2), Mp1);
        break;
    default:
        HandleCharacterKey(Window, Mp1, Mp2);
        break;
    }
    return 0;
}

void FollowFocus(MPARAM Mp2) {
    HasFocus = (SHORT1FROMMP(Mp2) & 1) != 0;
    if (!HasFocus) {
        ReleaseDrivingKeys();
    }
    // The others race on whatever this window's focus does.
    if (!GameSettings.PauseOnFocusLoss || NetRaceActive()) {
        return;
    }
    if (HasFocus) {
        if (!PausedByFocusLoss) {
            return;
        }
        PausedByFocusLoss = false;
        Resume();
        PostTitle("Game resumed");
    } else {
        // A game already paused keeps its pause and its title.
        if (Paused.load(std::memory_order_relaxed)) {
            return;
        }
        PausedByFocusLoss = true;
        PostTitle("Game PAUSED ");
        Pause();
    }
}

// A race of laps stands still while the player is in a menu, so choosing never costs a place;
// a network race goes on for the others (F5 pauses it for all).
void FollowMenu(bool Opened) {
    if (Opened) {
        ReleaseDrivingKeys();
        if (RaceLaps() > 0 && !NetRaceActive() && !Paused.load(std::memory_order_relaxed)) {
            PausedByMenu = true;
            Pause();
        }
        return;
    }
    if (!PausedByMenu) {
        return;
    }
    PausedByMenu = false;
    // The focus went while the menu was open (which closed it): that pause holds instead.
    if (!HasFocus && GameSettings.PauseOnFocusLoss) {
        PausedByFocusLoss = true;
        PostTitle("Game PAUSED ");
        return;
    }
    Resume();
}

// Fullscreen hides the title, so the notices go on the picture there.
void FollowFullscreen(const DisplayStateRecord& Display) {
    ShowNoticesOnPicture(NoticesPreferred || WinQueryFrameFullscreen(Display.Frame, nullptr));
}

MRESULT CloseWindow(HWND Window) {
    // A palette cannot be deleted while selected into a space, so it is deselected first; the
    // space goes last.
    GpiSelectPalette(ClientSpace, 0);
    GpiDeletePalette(ClientPalette);
    GpiDestroyPS(ClientSpace);
    WinPostMsg(Window, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

void PreferNoticesOnPicture(bool Preferred) {
    NoticesPreferred = Preferred;
    ShowNoticesOnPicture(Preferred);
}

MRESULT ClientWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    DisplayStateRecord* display = AttachedDisplay(Window);
    if (Message == WM_CREATE) {
        return CreatePaletteSpace(Window);
    }
    if (display == nullptr) {
        return WinDefWindowProc(Window, Message, Mp1, Mp2);
    }
    switch (Message) {
    case WM_COMMAND:
        return HandleCommand(Window, *display, Mp1, Mp2);
    case WM_CHAR:
        return HandleKey(Window, Mp1, Mp2);
    case WM_VRNDISABLED:
        DiveSetupBlitter(display->Dive, nullptr);
        return 0;
    case WM_VRNENABLED:
        SetUpBlitter(*display);
        FollowFullscreen(*display);
        return 0;
    case WM_REALIZEPALETTE:
        SetDestinationPalette(*display);
        return 0;
    case WM_FOCUSCHANGE:
        FollowFocus(Mp2);
        return 0;
    case WM_INITMENU:
    case WM_MENUEND:
        FollowMenu(Message == WM_INITMENU);
        return 0;
    case WM_CLOSE:
        return CloseWindow(Window);
    default:
        return WinDefWindowProc(Window, Message, Mp1, Mp2);
    }
}
