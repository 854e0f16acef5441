// The frame window: creation, sizes, keys, focus, visible-region notices, the menu, quitting.
#include "frame_fixture.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace {

using FrameWindow = FrameFixture;

// Reduces the record to its message numbers, so that a test can compare a whole sequence, order
// included, in a single check. The parameters are then checked by position in the full record.
std::vector<ULONG> MessagesOf(const std::vector<SeenMessage>& seen) {
    std::vector<ULONG> messages;
    for (const SeenMessage& s : seen) {
        messages.push_back(s.Message);
    }
    return messages;
}

// The fixture has already created the frame, so the client's first message is on record before
// this body starts.
TEST_F(FrameWindow, ClientGetsWmCreateDuringCreationAndOnlyOneFrameExists) {
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.front().Message, WM_CREATE);
    HWND client = 0;
    ULONG flags = FCF_MENU;
    // A frame exists already, so asking for another one gives 0, even with the class name that
    // other tests use. The unknown class below gives 0 as well.
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MyWindow", "", 0, 0, 256, &client), 0u);
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "No Class", "", 0, 0, 256, &client), 0u);
}

TEST_F(FrameWindow, SizeConversionsGiveExactlyTheClientAskedForAndCentreTheFrame) {
    ShowClient(400, 200);
    SWP client{};
    ASSERT_EQ(WinQueryWindowPos(Client, &client), TRUE);
    EXPECT_EQ(client.cx, 400);
    EXPECT_EQ(client.cy, 200);
    SWP frame{};
    ASSERT_EQ(WinQueryWindowPos(Frame, &frame), TRUE);
    EXPECT_EQ(frame.cx, FrameWidthFor(400));
    EXPECT_EQ(frame.cy, FrameHeightFor(200));
    // Screen and frame are halved separately, each rounding down, and the test has to do the same.
    // With a screen 1024 wide and a frame 401 wide this gives 512 - 200 = 312, where (1024 - 401)
    // / 2 would give 311.
    EXPECT_EQ(frame.x, SysValue(SV_CXSCREEN) / 2 - frame.cx / 2);
    EXPECT_EQ(frame.y, SysValue(SV_CYSCREEN) / 2 - frame.cy / 2);
    // The client's lower-left corner on the desktop, as the blitter set-up computes it.
    POINTL corner{client.x, client.y};
    // Frame and desktop both count from their lower-left corner, so the mapping is a plain
    // addition of the frame's position, with no flip of y.
    ASSERT_EQ(WinMapWindowPoints(Frame, HWND_DESKTOP, &corner, 1), TRUE);
    EXPECT_EQ(corner.x, frame.x + client.x);
    EXPECT_EQ(corner.y, frame.y + client.y);

    // Sizing without SWP_MOVE keeps the frame's top-left corner where it was.
    WinSetWindowPos(Frame, HWND_TOP, 100, 100, FrameWidthFor(800), FrameHeightFor(400),
                    SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    Settle();
    WinQueryWindowPos(Client, &client);
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 400);
    SWP moved{};
    WinQueryWindowPos(Frame, &moved);
    EXPECT_EQ(moved.x, frame.x);
    // y is the bottom edge, so the top edge is y + cy. When the frame grows, y has to fall by as
    // much as cy rises for the top to stay in place.
    EXPECT_EQ(moved.y + moved.cy, frame.y + frame.cy);
}

TEST_F(FrameWindow, SystemValuesComeFromTheDesktopAndOurMenuStrip) {
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(SysValue(SV_CXSCREEN), mode.w);
    EXPECT_EQ(SysValue(SV_CYSCREEN), mode.h);
    EXPECT_GT(SysValue(SV_CYMENU), 8) << "the strip holds a line of our 8-pixel font";
    // The offscreen display has no window manager, hence no decorations.
    for (const LONG border : {SV_CXSIZEBORDER, SV_CYSIZEBORDER, SV_CYBORDER, SV_CYTITLEBAR}) {
        EXPECT_EQ(SysValue(border), 0) << border;
    }
    // An index that stands for no known value gives 0 instead of an error.
    EXPECT_EQ(SysValue(12345), 0);
}

// Flags lists the bits that must all be set and Absent those that must all be clear; bits in
// neither list are left open. Shift with A, for example, must carry KC_CHAR and KC_SHIFT but not
// KC_VIRTUALKEY, and its character is the capital.
TEST_F(FrameWindow, KeysBecomeWmCharWithFlagsVirtualKeysAndCharacters) {
    ShowClient(400, 200);
    struct Case {
        SDL_Keycode Sym;
        Uint16 Mod;
        bool Down;
        USHORT Flags; // the flags that must be set
        USHORT Absent;
        USHORT Character;
        USHORT VirtualKey;
    };
    // Two rows are easy to get wrong: Shift with Tab has a virtual key of its own, VK_BACKTAB, and
    // Ctrl with X still carries the character 'x' although KC_CHAR must be clear.
    const Case cases[] = {
        {SDLK_F1, 0, true, KC_VIRTUALKEY | KC_SCANCODE, KC_KEYUP | KC_CHAR, 0, VK_F1},
        {SDLK_F1, 0, false, KC_VIRTUALKEY | KC_KEYUP, KC_CHAR, 0, VK_F1},
        {SDLK_F5, 0, true, KC_VIRTUALKEY, KC_KEYUP, 0, VK_F5},
        {SDLK_F10, 0, true, KC_VIRTUALKEY, KC_KEYUP, 0, VK_F10},
        {SDLK_a, 0, true, KC_CHAR, KC_VIRTUALKEY | KC_SHIFT, 'a', 0},
        {SDLK_a, KMOD_LSHIFT, true, KC_CHAR | KC_SHIFT, KC_VIRTUALKEY, 'A', 0},
        {SDLK_TAB, KMOD_LSHIFT, true, KC_VIRTUALKEY | KC_SHIFT, KC_KEYUP, '\t', VK_BACKTAB},
        {SDLK_x, KMOD_LCTRL, true, KC_CTRL, KC_CHAR, 'x', 0},
        {SDLK_ESCAPE, 0, true, KC_VIRTUALKEY | KC_CHAR, 0, 27, VK_ESC},
    };
    for (const Case& c : cases) {
        PushKey(c.Sym, c.Mod, c.Down, WindowId);
    }
    const std::vector<SeenMessage> seen = Collect();
    // One message per event, in the order pushed. This has to be an ASSERT, because the loop below
    // uses the same index for both lists.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(seen[i].Message, WM_CHAR) << i;
        // The low half of Mp1 holds the flags, and bits 16 to 23 the repeat count. In Mp2 the low
        // half is the character and the high half the virtual key.
        const USHORT flags = SHORT1FROMMP(seen[i].Mp1);
        EXPECT_EQ(flags & c.Flags, c.Flags) << i;
        EXPECT_EQ(flags & c.Absent, 0) << i;
        EXPECT_EQ(SHORT1FROMMP(seen[i].Mp2), c.Character) << i;
        EXPECT_EQ(SHORT2FROMMP(seen[i].Mp2), c.VirtualKey) << i;
        EXPECT_EQ((seen[i].Mp1 >> 16) & 0xFF, 1u) << "repeat count " << i;
    }
}

// Each change of the visible region is told as a pair, WM_VRNDISABLED and then WM_VRNENABLED, so
// that a client can stop blitting before it asks for the new region. Focus changes are told
// whether or not the notices are switched on.
TEST_F(FrameWindow, FocusAndVisibleRegionNoticesArriveInOrderOnceSwitchedOn) {
    ShowClient(400, 200);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, WindowId);
    EXPECT_EQ(MessagesOf(Collect()), std::vector<ULONG>{WM_FOCUSCHANGE})
        << "no region notices before WinSetVisibleRegionNotify";
    // The positions used below, such as seen[2], count from the first message after the switch-on,
    // so the record starts afresh here.
    Seen.clear();

    ASSERT_EQ(WinSetVisibleRegionNotify(Client, TRUE), TRUE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, WindowId);
    const std::vector<SeenMessage> seen = Collect();
    // By position: 0 is the lost focus, 1 and 2 the minimising, 3 and 4 the restoring, 5 and 6 the
    // regained focus with its palette message, 7 and 8 the move. A focus loss is passed on even
    // though the previous window event was one too.
    const std::vector<ULONG> expected{WM_FOCUSCHANGE,    WM_VRNDISABLED, WM_VRNENABLED,
                                      WM_VRNDISABLED,    WM_VRNENABLED,  WM_FOCUSCHANGE,
                                      WM_REALIZEPALETTE, WM_VRNDISABLED, WM_VRNENABLED};
    ASSERT_EQ(MessagesOf(seen), expected);
    // The lowest bit of Mp2 tells the direction: 0 when the focus goes, 1 when it comes.
    EXPECT_EQ(SHORT1FROMMP(seen[0].Mp2) & 1, 0) << "focus lost";
    EXPECT_EQ(SHORT1FROMMP(seen[5].Mp2) & 1, 1) << "focus gained";
    EXPECT_EQ(seen[2].Region, RGN_NULL) << "nothing is visible while minimised";
    EXPECT_EQ(seen[4].Region, RGN_RECT);
    ASSERT_EQ(seen[4].RectCount, 1);
    EXPECT_EQ(seen[4].Rects[0].xLeft, 0);
    EXPECT_EQ(seen[4].Rects[0].yBottom, 0);
    // Rectangles count from the client's lower-left corner, so the full 400 by 200 client has
    // yBottom 0 and yTop 200.
    EXPECT_EQ(seen[4].Rects[0].xRight, 400);
    EXPECT_EQ(seen[4].Rects[0].yTop, 200);
}

TEST_F(FrameWindow, ClickingRaceThenAnItemSendsItsCommandAndTheOpenMenuCutsTheRegion) {
    ShowClient(400, 200);
    WinSetVisibleRegionNotify(Client, TRUE);
    const int strip = SysValue(SV_CYMENU);
    PushClick(12, strip / 2, WindowId);          // "~Race"
    // The click has to land inside the second row of the drop-down, so this sum depends on how the
    // rows are laid out. If the row height changes, it must change too, or another item is chosen.
    PushClick(20, strip + 2 + 12 + 6, WindowId); // its second item, "~Pause"
    const std::vector<SeenMessage> seen = Collect();
    // The client hears when the menu opens and when it closes, before the item's command.
    const std::vector<ULONG> expected{WM_VRNDISABLED, WM_VRNENABLED, WM_INITMENU, WM_VRNDISABLED,
                                      WM_VRNENABLED,  WM_MENUEND,    WM_COMMAND};
    // Positions 0 and 1 cut the region for the open menu and 2 announces it; 3 and 4 restore the
    // region, 5 ends the menu and 6 is the command. By then the client can already draw over its
    // whole area again.
    ASSERT_EQ(MessagesOf(seen), expected);
    EXPECT_EQ(SHORT1FROMMP(seen[2].Mp1), 0x101) << "the Race menu's id";
    // The open drop-down hangs from the client's top edge a little right of its left edge: the
    // band beside it (left piece, then right piece), then the full width below it.
    const SeenMessage& open = seen[1];
    EXPECT_EQ(open.Region, RGN_COMPLEX);
    ASSERT_EQ(open.RectCount, 3);
    const RECTL& left = open.Rects[0];
    const RECTL& right = open.Rects[1];
    const RECTL& below = open.Rects[2];
    EXPECT_EQ(left.xLeft, 0);
    EXPECT_LT(left.xRight, right.xLeft) << "the drop-down lies between them";
    EXPECT_EQ(right.xRight, 400);
    // Both side pieces run from the client's top at 200 down to exactly where the lower piece
    // begins, so the three neither overlap nor leave a gap that would not be drawn.
    for (const RECTL* band : {&left, &right}) {
        EXPECT_EQ(band->yTop, 200);
        EXPECT_EQ(band->yBottom, below.yTop);
    }
    EXPECT_EQ(below.xLeft, 0);
    EXPECT_EQ(below.xRight, 400);
    EXPECT_EQ(below.yBottom, 0);
    EXPECT_GT(below.yTop, 0);
    EXPECT_EQ(seen[4].RectCount, 1) << "closed again";
    // The low half of Mp1 is the chosen item's id, and that of Mp2 tells that the command came
    // from the menu.
    EXPECT_EQ(SHORT1FROMMP(seen[6].Mp1), 263);
    EXPECT_EQ(SHORT1FROMMP(seen[6].Mp2), CMDSRC_MENU);
}

// Only the key's press is pushed after the focus is lost, so one WM_CHAR at the end proves that
// the menu was shut and the key went to the client. Had the menu stayed open, a WM_COMMAND would
// stand there instead.
TEST_F(FrameWindow, LosingTheFocusClosesAnOpenMenu) {
    ShowClient(400, 200);
    WinSetVisibleRegionNotify(Client, TRUE);
    PushKey(SDLK_r, KMOD_LALT, true, WindowId);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, WindowId);
    PushKey(SDLK_x, 0, true, WindowId); // "E~xit" if the menu were still open
    const std::vector<SeenMessage> seen = Collect();
    const std::vector<ULONG> expected{WM_VRNDISABLED, WM_VRNENABLED, WM_INITMENU, WM_FOCUSCHANGE,
                                      WM_VRNDISABLED, WM_VRNENABLED, WM_MENUEND,  WM_CHAR};
    ASSERT_EQ(MessagesOf(seen), expected);
    EXPECT_EQ(seen[5].RectCount, 1) << "the whole client is visible again";
}

// Region notices are not switched on in this test, so an opening and closing menu shows up only as
// WM_INITMENU and WM_MENUEND.
TEST_F(FrameWindow, MenuKeysOpenWithAltAndChooseWithoutReachingTheClient) {
    ShowClient(400, 200);
    struct Case {
        // The keys of one case in order, each with its modifier. Each is pushed as a press and a
        // release.
        std::vector<std::pair<SDL_Keycode, Uint16>> Keys;
        int Command; // 0: none
    };
    const Case cases[] = {
        {{{SDLK_o, KMOD_LALT}, {SDLK_DOWN, 0}, {SDLK_RETURN, 0}}, 259},
        {{{SDLK_r, KMOD_LALT}, {SDLK_x, 0}}, 260},
        {{{SDLK_r, KMOD_LALT}, {SDLK_RIGHT, 0}, {SDLK_s, 0}}, 258},
        {{{SDLK_r, KMOD_LALT}, {SDLK_UP, 0}, {SDLK_RETURN, 0}}, 260}, // wraps past the separator
        {{{SDLK_r, KMOD_LALT}, {SDLK_ESCAPE, 0}}, 0},
    };
    for (const Case& c : cases) {
        for (const auto& [sym, mod] : c.Keys) {
            PushPress(sym, mod, WindowId);
        }
        const std::vector<SeenMessage> seen = Collect();
        // The menu's opening and closing, its command, and the release of the key that closed
        // it reach the client; none of the keys themselves do.
        std::vector<ULONG> expected{WM_INITMENU, WM_MENUEND, WM_CHAR};
        if (c.Command != 0) {
            // Position 2 lies between WM_MENUEND and the final WM_CHAR: the command is sent after
            // the menu has closed but before the release of the key that chose it.
            expected.insert(expected.begin() + 2, WM_COMMAND);
        }
        ASSERT_EQ(MessagesOf(seen), expected);
        if (c.Command != 0) {
            EXPECT_EQ(SHORT1FROMMP(seen[2].Mp1), c.Command);
        }
        EXPECT_NE(SHORT1FROMMP(seen.back().Mp1) & KC_KEYUP, 0);
        // The next case compares the whole record with its own sequence, so nothing of this case
        // may stay in it.
        Seen.clear();
    }
}

// Black pixels where a check mark would stand beside the Race menu's second item, "~Pause".
int CheckMarkPixels(HWND Frame) {
    // Reads the window's surface directly, 8 by 8 pixels, so the result lies between 0 and 64. The
    // position is fixed, so it holds only for the present font and menu layout, and it means
    // something only while the Race menu is open.
    SDL_Surface* surface = SDL_GetWindowSurface(FrameSdlWindow(Frame));
    int black = 0;
    for (int y = 29; y < 37; ++y) {
        // The pitch is in bytes and may be more than the width times the pixel size, hence the
        // byte pointer for finding the row. Within the row the pixels are read as 32-bit values,
        // so the surface must have four bytes per pixel.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 6; x < 14; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
            black += r == 0 && g == 0 && b == 0;
        }
    }
    return black;
}

TEST_F(FrameWindow, ACheckedItemShowsItsMarkWhileItsMenuIsOpen) {
    ShowClient(400, 200);
    EXPECT_EQ(WinCheckMenuItem(Client, 263, TRUE), FALSE) << "only the frame has the menu";
    PushPress(SDLK_r, KMOD_LALT, WindowId);
    Collect();
    // With no mark the area must hold no black at all. This shows that the item's text does not
    // reach into it, so black found later can only be the mark.
    EXPECT_EQ(CheckMarkPixels(Frame), 0);
    ASSERT_EQ(WinCheckMenuItem(Frame, 263, TRUE), TRUE);
    // No Collect comes between setting the mark and counting, so WinCheckMenuItem itself has to
    // redraw the open menu. The same goes for taking the mark away.
    EXPECT_GT(CheckMarkPixels(Frame), 6);
    ASSERT_EQ(WinCheckMenuItem(Frame, 263, FALSE), TRUE);
    EXPECT_EQ(CheckMarkPixels(Frame), 0);
}

// Messages posted to the frame must come out at the client in the order they were posted, even a
// region notice that the frame did not send itself.
TEST_F(FrameWindow, TitleTextAndMessagesPostedToTheFrameReachTheClient) {
    ASSERT_EQ(WinSetWindowText(Frame, "Game PAUSED"), TRUE);
    EXPECT_STREQ(SDL_GetWindowTitle(FrameSdlWindow(Frame)), "Game PAUSED");
    Seen.clear();
    WinPostMsg(Frame, WM_COMMAND, 0x105, 0);
    WinPostMsg(Frame, WM_VRNENABLED, 0, 0);
    EXPECT_EQ(MessagesOf(Collect()), (std::vector<ULONG>{WM_COMMAND, WM_VRNENABLED}));
}

TEST_F(FrameWindow, TheLoopKeepsThePointerCacheOnTheScreenWithTheOriginBottomLeft) {
    ShowClient(400, 200);
    // The motion over the window says where on the screen the pointer is: the window's place
    // plus the point inside it.
    SDL_Event motion{};
    // The fields are type, time, window, mouse, buttons, x, y and the two relative movements, so
    // the point is 30, 40 from the window's top-left corner.
    motion.motion = {SDL_MOUSEMOTION, SDL_GetTicks(), WindowId, 0, 0, 30, 40, 0, 0};
    SDL_PushEvent(&motion);
    Collect();
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(FrameSdlWindow(Frame), &left, &top);
    POINTL pointer{};
    ASSERT_EQ(WinQueryPointerPos(HWND_DESKTOP, &pointer), TRUE);
    EXPECT_EQ(pointer.x, left + 30);
    // SDL counts rows from the top and the pointer cache from the bottom. On a screen 768 high
    // with the window's top at 100, the row is 140 and the result 768 - 1 - 140 = 627.
    EXPECT_EQ(pointer.y, SysValue(SV_CYSCREEN) - 1 - (top + 40));
}

// Over our window the motion events keep the cache; the pointer is looked for elsewhere only
// while it is away from our windows.
TEST_F(FrameWindow, ThePointerIsAskedForOnlyWhileItIsAwayFromOurWindows) {
    ShowClient(400, 200);
    SDL_Window* window = FrameSdlWindow(Frame);
    const auto cached = [] {
        POINTL pointer{};
        WinQueryPointerPos(HWND_DESKTOP, &pointer);
        return std::pair{pointer.x, pointer.y};
    };
    PushWindowEvent(SDL_WINDOWEVENT_ENTER, WindowId);
    SDL_WarpMouseInWindow(window, 30, 40); // the motion that comes with it
    Collect();
    // The point 1, 1 serves as a marker. If it is still in the cache after the loop has run,
    // nobody asked for the pointer; if it is gone, a refresh took place.
    SetPointerPos(1, 1); // where no motion and no refresh would put it
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a refresh is due
    Collect();
    EXPECT_EQ(cached(), std::pair(1, 1)) << "the pointer was asked for over the window";

    // The same steps again with the pointer away from the window. Only the leave event differs, so
    // it alone must account for the marker being replaced this time.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE, WindowId);
    Collect();
    SetPointerPos(1, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Collect();
    EXPECT_NE(cached(), std::pair(1, 1)) << "the pointer was not asked for away from the window";
}

// RunUntilQuit returns only if closing really ends the loop, so the test covers both the WM_CLOSE
// and the way out.
TEST_F(FrameWindow, TheCloseButtonClosesTheClient) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, WindowId);
    RunUntilQuit();
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.back().Message, WM_CLOSE);
}

TEST_F(FrameWindow, AMessageBoxSaysWhyOnStderrAndSwallowsWhatWasTypedMeanwhile) {
    ShowClient(400, 200);
    // No X server may answer, or a real box would wait for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Pushed before the box is called, so the key is already waiting in the queue when the box
    // runs, just as if it had been typed meanwhile.
    PushPress(SDLK_F5, 0, WindowId); // typed while the box is up
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Dive Open Error!", "Error!", 0,
                            MB_OK | MB_MOVEABLE),
              MBID_OK);
    // The title comes first, then the text, although the call takes them the other way round.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Dive Open Error!\n");
    PushPress(SDLK_F3, 0, WindowId); // typed afterwards
    const std::vector<SeenMessage> seen = Collect();
    // Two messages are the press and release of F3 alone. Had F5 survived the box, there would be
    // four, with F5 first.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(SHORT2FROMMP(seen[0].Mp2), VK_F3);
    EXPECT_EQ(SHORT2FROMMP(seen[1].Mp2), VK_F3);
}

// This is a plain TEST without the fixture, since it needs start-up to fail. With the driver
// choice and both display variables removed, SDL may still fall back to a driver without a screen,
// and WinInitialize must report that as 0 and say so on stderr.
TEST(NoDisplay, AFallbackScreenNobodyAskedForCountsAsNoDisplay) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinInitialize(0), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No display"), std::string::npos);
    // Queues and object windows still work without a display.
    const HMQ queue = WinCreateMsgQueue(0, 0);
    EXPECT_NE(queue, 0u);
    HWND client = 0;
    ULONG flags = FCF_MENU;
    // Without a display no frame can be made, and the call says so with 0. The queue created just
    // before shows that the rest of the message system does not depend on the display.
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MyWindow", "", 0, 0, 256, &client), 0u);
    WinDestroyMsgQueue(queue);
}

} // namespace
