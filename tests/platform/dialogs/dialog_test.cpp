// Modal dialogs from a template: keyboard and mouse answers, check states, the frame's
// modality, placement and bad templates.
#include "frame_fixture.h"
#include "platform/dialog.h"
#include "platform/dialogs/dialog_window.h"

#include <string>

namespace {

// Runs modal dialogs from in-memory templates and compares the outcome with the value WinDlgBox
// returns. Input is queued in SDL beforehand, because WinDlgBox does not return until the dialog
// has been dismissed. SettingsProc sets the controls from Initial on WM_INITDLG, records the
// window's place in Placed, and on ~OK copies the check states to Chosen. The tests read these
// globals after the call. The fixture registers the templates by id first, and the last test runs
// the same dialog over a frame window.
const DialogControlTemplate SettingsControls[] = {
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, DID_OK, "~OK", 60, 4, 45, 15},
    {WC_STATIC, SS_BITMAP | WS_GROUP | WS_VISIBLE, 301, "", 4, 120, 21, 21},
    {WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 320, "~Sound Mixing", 12, 80, 68, 10},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 321, "~Mouse", 16, 64, 60, 10},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 322, "~Joystick 1", 16, 52, 60, 10},
    {WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE, 313, "Game Control", 12, 48, 76, 32},
    {WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 323, "~Watch only", 124, 80, 100, 10},
    {WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE, 312, "Game Settings", 4, 44, 100, 56},
    {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, DID_CANCEL, "~Abort", 120, 4, 45, 15},
    {WC_STATIC, SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP | WS_VISIBLE, 303, "a line", 4, 32, 224,
     8},
};
const DialogTemplate Settings{FCF_TITLEBAR | FCF_SYSMENU,
                              FS_DLGBORDER | FS_SCREENALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS,
                              "Settings test",
                              232,
                              156,
                              SettingsControls,
                              std::size(SettingsControls)};
const DialogTemplate Empty{0, 0, "Empty", 100, 50, nullptr, 0};
// At two pixels a unit, this x becomes 0xFFFFFFFE, which no longer fits a signed 32-bit
// coordinate.
const DialogControlTemplate HugeControl[] = {
    {WC_BUTTON, BS_PUSHBUTTON | WS_VISIBLE, DID_OK, "~OK", 0x7FFFFFFF, 0, 45, 15},
};
const DialogTemplate Huge{0, 0, "Huge", 100, 50, HugeControl, 1};
// Borrows the first three valid controls, so the zero width is the only thing that sets it apart
// from a usable template.
const DialogTemplate Sizeless{0, 0, "Sizeless", 0, 50, SettingsControls, 3};

struct Choices {
    bool Sound;
    bool Joystick;
    bool Watch;
    bool operator==(const Choices&) const = default;
};

// With these values an untouched dialog answers {false, false, true}: sound off, ~Mouse selected
// and ~Watch only set.
Choices Initial{false, false, true};
Choices Chosen{};
SWP Placed{}; // where the dialog stood after WM_INITDLG placed it

bool Checked(HWND dialog, ULONG id) {
    return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0) != 0;
}

MRESULT SettingsProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    switch (Message) {
    case WM_INITDLG: {
        WinSendDlgItemMsg(Dialog, 320, BM_SETCHECK, Initial.Sound, 0);
        // Exactly one radio button is checked at the start; Initial.Joystick false picks 321,
        // ~Mouse.
        WinSendDlgItemMsg(Dialog, Initial.Joystick ? 322 : 321, BM_SETCHECK, 1, 0);
        WinSendDlgItemMsg(Dialog, 323, BM_SETCHECK, Initial.Watch, 0);
        SWP size{};
        WinQueryWindowPos(Dialog, &size);
        const LONG x = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2 - size.cx / 2;
        const LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2 - size.cy / 2;
        // The zero width and height are ignored because SWP_SIZE is not given; the dialog keeps
        // its template size.
        WinSetWindowPos(Dialog, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        // Queried again after the move, so Placed holds the position the window really got and not
        // the one asked for.
        WinQueryWindowPos(Dialog, &Placed);
        return 0;
    }
    case WM_COMMAND:
        if (SHORT1FROMMP(Mp1) == DID_OK) {
            // The controls are read before WinDismissDlg, while the dialog is still up. Chosen is
            // written on this path only, so after a cancel it keeps what the test put there.
            Chosen = Choices{Checked(Dialog, 320), Checked(Dialog, 322), Checked(Dialog, 323)};
            // A push button has no check state and must report 0, even when it is the one just
            // pressed.
            EXPECT_EQ(WinSendDlgItemMsg(Dialog, DID_OK, BM_QUERYCHECK, 0, 0), 0u);
            WinDismissDlg(Dialog, 1);
        } else {
            // Any command other than DID_OK counts as a cancel, so ~Abort gives 0.
            WinDismissDlg(Dialog, 0);
        }
        return 0;
    default:
        return WinDefDlgProc(Dialog, Message, Mp1, Mp2);
    }
}

class Dialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Session.Anchor, 0u);
        AddDialogResource(300, &Settings);
        AddDialogResource(301, &Empty);
        AddDialogResource(302, &Huge);
        AddDialogResource(303, &Sizeless);
        // Chosen is a global and would otherwise carry the answer of an earlier test.
        Chosen = Choices{};
    }
    ULONG Run() { return WinDlgBox(HWND_DESKTOP, 0, SettingsProc, 0, 300, nullptr); }

    DisplaySession Session;
};

struct Key {
    SDL_Keycode Sym;
    Uint16 Mod = 0;
};

TEST_F(Dialog, KeysAnswerWithTheRightResultAndCheckStates) {
    struct Case {
        std::string Name;
        std::vector<Key> Keys;
        ULONG Result;
        Choices After; // when the result is 1
    };
    // Focus starts on ~OK, and Tab follows the template's order: ~OK, ~Sound Mixing, ~Mouse,
    // ~Joystick 1, ~Watch only, ~Abort. Two Tabs therefore reach ~Mouse, and Down moves on to
    // ~Joystick 1 and checks it. Shift+Tab from ~OK wraps to ~Abort, the last tab stop.
    const Case cases[] = {
        {"Enter is the default button", {{SDLK_RETURN}}, 1, {false, false, true}},
        {"Esc cancels", {{SDLK_ESCAPE}}, 0, {}},
        {"Tab to the first box, Space toggles it",
         {{SDLK_TAB}, {SDLK_SPACE}, {SDLK_RETURN}},
         1,
         {true, false, true}},
        {"a mnemonic without Alt", {{SDLK_j}, {SDLK_RETURN}}, 1, {false, true, true}},
        {"a mnemonic with Alt, then ~OK by its letter",
         {{SDLK_s, KMOD_LALT}, {SDLK_o}},
         1,
         {true, false, true}},
        {"an arrow moves within the radio group and checks",
         {{SDLK_TAB}, {SDLK_TAB}, {SDLK_DOWN}, {SDLK_RETURN}},
         1,
         {false, true, true}},
        {"Shift+Tab wraps back to ~Abort", {{SDLK_TAB, KMOD_LSHIFT}, {SDLK_SPACE}}, 0, {}},
        {"Enter on a focused push button presses it",
         {{SDLK_TAB, KMOD_LSHIFT}, {SDLK_RETURN}},
         0,
         {}},
        {"~Watch only cleared", {{SDLK_w}, {SDLK_RETURN}}, 1, {false, false, false}},
    };
    for (const Case& c : cases) {
        Chosen = Choices{};
        for (const Key& key : c.Keys) {
            // Window id 0 is used because the dialog's window does not exist yet; the keys wait in
            // SDL's queue until Run starts the dialog.
            PushPress(key.Sym, key.Mod, 0);
        }
        EXPECT_EQ(Run(), c.Result) << c.Name;
        // A cancelled run leaves Chosen untouched, so After has no meaning there.
        if (c.Result == 1) {
            EXPECT_TRUE(Chosen == c.After) << c.Name;
        }
    }
}

TEST_F(Dialog, MouseClicksToggleAndPress) {
    // Dialog pixels: x = 2 x units, y from the top = 2 x (156 - units).
    PushClick(30, 2 * (156 - 85), 0);  // the centre of "~Sound Mixing"
    // The y runs from 52 to 62 units from the bottom, so 58 falls inside: 2 x (156 - 58) = 196
    // pixels from the top. The x of 140 pixels is unit 70, within 16 to 76.
    PushClick(140, 2 * (156 - 58), 0); // "~Joystick 1"
    PushClick(165, 2 * (156 - 11), 0); // "~OK"
    // Clicks go by the dialog's own window, so give them its id once it exists.
    SDL_Event event;
    std::vector<SDL_Event> clicks;
    // Takes the six button events, a press and a release for each click, out of the queue in
    // order, so that they cannot be delivered with window id 0.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) == 1) {
        clicks.push_back(event);
    }
    // Static, so the lambda can use it without a capture; only a captureless lambda converts to
    // the plain function pointer a window procedure has to be.
    static std::vector<SDL_Event> Pending;
    Pending = clicks;
    const auto proc = [](HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) -> MRESULT {
        if (Message == WM_INITDLG) {
            // WM_INITDLG comes when the SDL window exists but before the dialog takes input, so
            // the clicks can be addressed here. Their coordinates are relative to the window, and
            // the centring that follows does not disturb them.
            const Uint32 id = SDL_GetWindowID(DialogSdlWindow(Dialog));
            for (SDL_Event& e : Pending) {
                e.button.windowID = id;
                SDL_PushEvent(&e);
            }
        }
        return SettingsProc(Dialog, Message, Mp1, Mp2);
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, proc, 0, 300, nullptr), 1u);
    // Sound and the joystick were switched on by the clicks; Watch is true only because Initial
    // set it and nothing touched it.
    EXPECT_TRUE((Chosen == Choices{true, true, true}));
}

TEST_F(Dialog, IsCentredWhereItsProcedurePutsItAndClosingCancels) {
    PushQuit(); // the window manager's close, SIGTERM or Ctrl+C while the dialog is up
    EXPECT_EQ(Run(), 0u);
    // The size is the template's alone, 464 x 312 pixels at two pixels a unit: the title bar and
    // border flags add nothing to it.
    EXPECT_EQ(Placed.cx, 232 * DialogUnitPixels);
    EXPECT_EQ(Placed.cy, 156 * DialogUnitPixels);
    EXPECT_EQ(Placed.x, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2 - Placed.cx / 2);
    EXPECT_EQ(Placed.y, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2 - Placed.cy / 2);
}

// One palette index per pixel, top row first. The second row is the first one reversed, so a
// picture flipped along either axis fails the comparison, though one turned by 180 degrees would
// not.
const uint8_t PicturePixels[] = {0, 1, 2, 3, 3, 2, 1, 0};
const ULONG PictureColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
const BitmapResource Picture{4, 2, PicturePixels, PictureColours};
const DialogControlTemplate PictureControls[] = {
    {WC_STATIC, SS_BITMAP | WS_GROUP | WS_VISIBLE, 40, "#7", 10, 10, 21, 21},
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, DID_OK, "~OK", 50, 4, 45, 15},
};
const DialogTemplate PictureDialog{0, 0, "Picture", 100, 50, PictureControls, 2};

// Returns the pixel as 0xRRGGBB, the form of PictureColours, with y counted from the top. The
// surface must have 32-bit pixels, and x and y must lie inside it, as neither is checked.
uint32_t DialogPixel(HWND dialog, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(DialogSdlWindow(dialog));
    // The pitch is in bytes and may include padding, so the row is found on a byte pointer before
    // x indexes whole pixels.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

TEST_F(Dialog, AStaticBitmapShowsThePictureItNamesAtItsLowerLeftCorner) {
    AddBitmapResource(7, &Picture);
    AddDialogResource(310, &PictureDialog);
    PushPress(SDLK_SPACE, 0, 0); // by then the dialog is painted
    const auto proc = [](HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) -> MRESULT {
        if (Message != WM_CHAR) {
            return WinDefDlgProc(Dialog, Message, Mp1, Mp2);
        }
        // 2 pixels a unit: the control's bottom edge is at 100 - 2 x 10 = 80 from the top.
        const int left = 20;
        // The picture is two rows high and stands on the control's bottom edge, so it covers rows
        // 78 and 79 of the dialog.
        const int top = 80 - 2;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(DialogPixel(Dialog, left + x, top + y),
                          PictureColours[PicturePixels[y * 4 + x]])
                    << x << "," << y;
            }
        }
        // The value 5 is given only here, so getting it back from WinDlgBox also proves that the
        // pixel checks ran.
        WinDismissDlg(Dialog, 5);
        return 0;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, proc, 0, 310, nullptr), 5u);
}

TEST_F(Dialog, BadTemplatesAndHandlesGetAClearAnswer) {
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, SettingsProc, 0, 301, nullptr), DID_ERROR)
        << "no controls";
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, SettingsProc, 0, 999, nullptr), DID_ERROR)
        << "no such template";
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, SettingsProc, 0, 302, nullptr), DID_ERROR)
        << "a control far outside any screen";
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, SettingsProc, 0, 303, nullptr), DID_ERROR) << "no width";
    // Queued only after the refused templates, directly before the one run that needs a key to
    // end.
    PushPress(SDLK_ESCAPE, 0, 0);
    EXPECT_EQ(Run(), 0u) << "a good template still runs afterwards";
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, nullptr, 0, 300, nullptr), DID_ERROR);
    EXPECT_EQ(WinDismissDlg(0x4242, 1), FALSE);
    EXPECT_EQ(WinSendDlgItemMsg(0x4242, 320, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(WinDefDlgProc(0x4242, WM_CHAR, 0, 0), 0u);
}

using DialogOverFrame = FrameFixture;

TEST_F(DialogOverFrame, TheFrameIgnoresInputWhileTheDialogRuns) {
    AddDialogResource(300, &Settings);
    ShowClient(400, 200);
    // Switched on after ShowClient has settled, so a visible region message caused by the dialog
    // would be recorded, but not those from placing the frame.
    WinSetVisibleRegionNotify(Client, TRUE);
    PushClick(12, SysValue(SV_CYMENU) / 2, WindowId); // would open "~Race"
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, WindowId); // the frame's close button
    PushPress(SDLK_F5, 0, WindowId);
    // Addressed to the frame's window, yet it must press the dialog's default button, which gives
    // the result 1.
    PushPress(SDLK_RETURN, 0, WindowId); // taken by the dialog
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, Frame, SettingsProc, 0, 300, nullptr), 1u);
    // Collect has already removed the WM_CLOSE of its own quit request, so whatever is left
    // reached the client because of the dialog or the input above.
    for (const SeenMessage& seen : Collect()) {
        ADD_FAILURE() << "the client got message " << std::hex << seen.Message;
    }
}

} // namespace
