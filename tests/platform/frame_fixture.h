// A frame window with the game's menu around a recording client, on the headless display.
#pragma once

#include "display_session.h"
#include "platform/resources.h"
#include "platform/windows/frame_window.h"

#include <vector>

// Records what reaches the client window of a standard frame, so tests can inject SDL input and
// compare the messages. RecordingClientProc appends each message to the global Seen and then
// passes it on to the default procedure. FrameFixture creates the frame, and its Settle and
// Collect both push a quit request and dispatch until the loop ends; Settle throws the recordings
// away, while Collect returns them. A test therefore settles the window first, injects its input
// and collects last.
struct SeenMessage {
    ULONG Message;
    MPARAM Mp1;
    MPARAM Mp2;
    LONG Region;   // with WM_VRNENABLED: the visible region's kind when it arrived
    int RectCount; // and its number of rectangles
    RECTL Rects[8];
};

// Global because a window procedure gets no pointer to the fixture; SetUp and Settle empty it.
inline std::vector<SeenMessage> Seen;

inline MRESULT RecordingClientProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    SeenMessage seen{Message, Mp1, Mp2, RGN_ERROR, 0, {}};
    if (Message == WM_VRNENABLED) {
        // The region is read while the message is being handled, since a later change to the
        // windows would alter the answer.
        const HPS space = WinGetPS(Window);
        const HRGN region = GpiCreateRegion(space, 0, nullptr);
        seen.Region = WinQueryVisibleRegion(Window, region);
        // Asks for at most 8 rectangles, the length of Rects; a region with more is cut off, and
        // RectCount then stays at 8.
        RGNRECT control{0, 8, 0, RECTDIR_LFRT_TOPBOT};
        GpiQueryRegionRects(space, region, nullptr, &control, seen.Rects);
        seen.RectCount = static_cast<int>(control.crcReturned);
        GpiDestroyRegion(space, region);
        WinReleasePS(space);
    }
    // Recorded before the default procedure runs, so messages sent from inside that call come
    // after this one in Seen.
    Seen.push_back(seen);
    return WinDefWindowProc(Window, Message, Mp1, Mp2);
}

inline const MenuItemTemplate RaceItems[] = {
    {MIS_TEXT, 262, "~Start\tF10", nullptr, 0},
    {MIS_TEXT, 263, "~Pause\tF5", nullptr, 0},
    {MIS_SEPARATOR, 0, "", nullptr, 0},
    {MIS_TEXT, 260, "E~xit\tF3", nullptr, 0},
};
inline const MenuItemTemplate OptionItems[] = {
    {MIS_TEXT, 258, "~Snap 1:1\tF1", nullptr, 0},
    {MIS_TEXT, 259, " Snap ~2:1\tF2", nullptr, 0},
};
inline const MenuItemTemplate BarItems[] = {
    {MIS_TEXT | MIS_SUBMENU, 257, "~Race", RaceItems, 4},
    {MIS_TEXT | MIS_SUBMENU, 257, "~Options", OptionItems, 2},
};
inline const MenuTemplate GameMenu{BarItems, 2};

inline LONG SysValue(LONG Index) {
    return WinQuerySysValue(HWND_DESKTOP, Index);
}
inline LONG FrameWidthFor(LONG Client) {
    return Client + 2 * SysValue(SV_CXSIZEBORDER);
}
// Height has more parts than width: besides the two sizing borders it counts two thin borders, the
// menu bar and the title bar.
inline LONG FrameHeightFor(LONG Client) {
    return Client + 2 * SysValue(SV_CYSIZEBORDER) + 2 * SysValue(SV_CYBORDER) +
           SysValue(SV_CYMENU) + SysValue(SV_CYTITLEBAR);
}

class FrameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Session.Anchor, 0u);
        Seen.clear();
        AddMenuResource(256, &GameMenu);
        WinRegisterClass(Session.Anchor, "MyWindow", RecordingClientProc, 0, 4);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                      FCF_MAXBUTTON | FCF_TASKLIST | FCF_SCREENALIGN;
        Frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MyWindow", "Frame test",
                                   WS_VISIBLE | WS_SYNCPAINT, 0, 256, &Client);
        ASSERT_NE(Frame, 0u);
        WindowId = SDL_GetWindowID(FrameSdlWindow(Frame));
    }
    // Runs before Session is destroyed, so the frame goes while its message queue still exists. If
    // SetUp stopped early, Frame is still 0 here.
    void TearDown() override { WinDestroyWindow(Frame); }

    // Places the frame for a client of Width x Height as the game does, and lets the window's
    // own events pass.
    void ShowClient(LONG Width, LONG Height) {
        const LONG x = SysValue(SV_CXSCREEN) / 2 - FrameWidthFor(Width) / 2;
        const LONG y = SysValue(SV_CYSCREEN) / 2 - FrameHeightFor(Height) / 2;
        WinSetWindowPos(Frame, HWND_TOP, x, y, FrameWidthFor(Width), FrameHeightFor(Height),
                        SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        Settle();
    }

    void Settle() {
        // The quit request goes behind everything already queued, so the loop handles those events
        // first. It reaches the client as WM_CLOSE, whose default handling posts the WM_QUIT that
        // ends RunUntilQuit; the window itself stays usable.
        PushQuit();
        RunUntilQuit();
        Seen.clear();
    }

    // Everything the client got up to the WM_CLOSE that the final quit request brings.
    std::vector<SeenMessage> Collect() {
        PushQuit();
        RunUntilQuit();
        EXPECT_FALSE(Seen.empty());
        // The expectation above does not stop the test, and back() on an empty vector would be
        // undefined.
        if (!Seen.empty()) {
            EXPECT_EQ(Seen.back().Message, WM_CLOSE) << "a quit request closes the window";
            Seen.pop_back();
        }
        // Returns a copy and leaves Seen filled, so a second Collect without Settle would report
        // these messages again.
        return Seen;
    }

    DisplaySession Session;
    HWND Frame = 0;
    HWND Client = 0;
    Uint32 WindowId = 0;
};
