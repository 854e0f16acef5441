// A small program for the end-to-end window test: a frame with the menu bar showing a
// stretched palette image, blitted from a second thread; F1 and F2 snap the size, F3 or the
// menu's "E~xit" quit. On stdout: "strip <menu height>" at the start, "key <virtual key>" for
// each key press, "pointer <x> <y>" (the pointer cache) after the key "p", and "size <w>x<h>"
// for the client after every blitter set-up.
#include "platform/dive.h"
#include "platform/pm.h"
#include "platform/resources.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Opens the frame, draws colour bars into an image buffer from a second thread and reports on
// stdout what the window does. The main thread runs the message loop, and its client procedure
// sets the blitter up anew whenever the visible region changes, while the render thread fills and
// blits the buffer until told to stop. Both threads share the blitter handle and the buffer, which
// are made before the thread starts and freed only after it has been joined.
constexpr ULONG ImageWidth = 400;
constexpr ULONG ImageHeight = 200;

// The identifiers 258 to 260 in these tables are the ones ClientProc switches on, and the last
// number of an entry that opens a submenu must match the length of its item table.
const MenuItemTemplate FileItems[] = {{MIS_TEXT, 260, "E~xit\tF3", nullptr, 0}};
const MenuItemTemplate SizeItems[] = {
    {MIS_TEXT, 258, "~Snap 1:1\tF1", nullptr, 0},
    {MIS_TEXT, 259, " Snap ~2:1\tF2", nullptr, 0},
};
const MenuItemTemplate BarItems[] = {
    {MIS_TEXT | MIS_SUBMENU, 257, "~Race", FileItems, 1},
    {MIS_TEXT | MIS_SUBMENU, 257, "~Options", SizeItems, 2},
};
const MenuTemplate Menu{BarItems, 2};

HDIVE Dive = 0;
ULONG Buffer = 0;
HWND Frame = 0;
// Written by the main thread while the render thread reads it, hence atomic; the handles above are
// set before that thread exists.
std::atomic<bool> Stop{false};

LONG Sys(LONG index) {
    return WinQuerySysValue(HWND_DESKTOP, index);
}

// Takes the size of the client and adds borders, menu strip and title bar to get the frame's.
// SWP_MOVE is not among the flags, so the two zeros are not used as a position.
void Snap(LONG width, LONG height) {
    WinSetWindowPos(Frame, HWND_TOP, 0, 0, width + 2 * Sys(SV_CXSIZEBORDER),
                    height + 2 * Sys(SV_CYSIZEBORDER) + 2 * Sys(SV_CYBORDER) + Sys(SV_CYMENU) +
                        Sys(SV_CYTITLEBAR),
                    SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
}

void SetUpBlitter(HWND client) {
    const HPS space = WinGetPS(client);
    const HRGN region = GpiCreateRegion(space, 0, nullptr);
    WinQueryVisibleRegion(client, region);
    RECTL rects[50];
    // The 50 tells the query how many rectangles the array above can take; crcReturned then says
    // how many it filled, and that count goes to the blitter with them.
    RGNRECT control{0, 50, 0, RECTDIR_LFRT_TOPBOT};
    GpiQueryRegionRects(space, region, nullptr, &control, rects);
    SWP pos{};
    WinQueryWindowPos(client, &pos);
    // The client's position is relative to the frame, while the blitter is given a place on the
    // desktop, so the corner is mapped before use.
    POINTL corner{pos.x, pos.y};
    WinMapWindowPoints(Frame, HWND_DESKTOP, &corner, 1);
    const SETUP_BLITTER setup{68,
                              0,
                              FOURCC_LUT8,
                              ImageWidth,
                              ImageHeight,
                              0,
                              0,
                              0,
                              FOURCC_SCRN,
                              static_cast<ULONG>(pos.cx),
                              static_cast<ULONG>(pos.cy),
                              0,
                              0,
                              corner.x,
                              corner.y,
                              control.crcReturned,
                              rects};
    DiveSetupBlitter(Dive, &setup);
    GpiDestroyRegion(space, region);
    WinReleasePS(space);
    std::printf("size %dx%d\n", static_cast<int>(pos.cx), static_cast<int>(pos.cy));
    // Output to a pipe is held back in a buffer, so without the flush a waiting reader would not
    // see the line in time.
    std::fflush(stdout);
}

MRESULT ClientProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
    case WM_VRNDISABLED:
        // A null set-up drops the old region while the new one is being worked out; WM_VRNENABLED
        // then brings a fresh set-up.
        DiveSetupBlitter(Dive, nullptr);
        return 0;
    case WM_VRNENABLED:
        SetUpBlitter(window);
        return 0;
    case WM_CHAR: {
        // Releases are left out, so one key press prints one line and sends one command.
        if ((SHORT1FROMMP(mp1) & KC_KEYUP) != 0) {
            return 0;
        }
        const USHORT key = SHORT2FROMMP(mp2);
        std::printf("key 0x%02x\n", key);
        if (SHORT1FROMMP(mp2) == 'p') {
            POINTL pointer{};
            WinQueryPointerPos(HWND_DESKTOP, &pointer);
            std::printf("pointer %ld %ld\n", static_cast<long>(pointer.x),
                        static_cast<long>(pointer.y));
        }
        std::fflush(stdout);
        if (key == VK_F1 || key == VK_F2 || key == VK_F3) {
            // The keys post the same commands as the menu items, so both take one path through
            // WM_COMMAND: F1 becomes 258, F2 259 and F3 260.
            WinPostMsg(window, WM_COMMAND, key == VK_F1 ? 258 : key == VK_F2 ? 259 : 260, 0);
        }
        return 0;
    }
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case 258:
            Snap(400, 200);
            break;
        case 259:
            Snap(800, 400);
            break;
        case 260:
            // WM_QUIT ends the WinGetMsg loop in main, which then stops the render thread and
            // cleans up.
            WinPostMsg(window, WM_QUIT, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return WinDefWindowProc(window, message, mp1, mp2);
    }
}

// Colour bars: eight hues across, eight brightness steps down.
void FillPalette() {
    uint8_t entries[256 * 4] = {};
    for (int i = 0; i < 64; ++i) {
        const int hue = i % 8;
        // The brightness falls by 32 a step, from 255 in the first row of eight to 255 - 7 * 32 =
        // 31 in the last, so it never goes below zero. Entries from 64 on stay zero.
        const uint8_t level = static_cast<uint8_t>(255 - (i / 8) * 32);
        entries[4 * i] = (hue & 1) != 0 ? level : 0;
        entries[4 * i + 1] = (hue & 2) != 0 ? level : 0;
        entries[4 * i + 2] = (hue & 4) != 0 ? level : 0;
    }
    DiveSetSourcePalette(Dive, 0, 256, entries);
}

void RenderLoop() {
    // Relaxed order is enough because the flag carries no other data with it; the join in main
    // orders everything that follows.
    while (!Stop.load(std::memory_order_relaxed)) {
        uint8_t* image = nullptr;
        ULONG lineBytes = 0;
        ULONG lines = 0;
        if (DiveBeginImageBufferAccess(Dive, Buffer, &image, &lineBytes, &lines) != DIVE_SUCCESS) {
            return;
        }
        for (ULONG y = 0; y < lines; ++y) {
            for (ULONG x = 0; x < ImageWidth; ++x) {
                // Rows are lineBytes apart, which need not equal the image width. The colour runs
                // from 0 to 63, the entries FillPalette sets: x 120 and y 60 give 2 + 2 * 8 = 18.
                image[y * lineBytes + x] = static_cast<uint8_t>(x / 50 + (y / 25) * 8);
            }
        }
        DiveEndImageBufferAccess(Dive, Buffer);
        DiveBlitImage(Dive, Buffer, DIVE_BUFFER_SCREEN);
        std::this_thread::sleep_for(std::chrono::milliseconds(55));
    }
}

} // namespace

int main() {
    const HAB anchor = WinInitialize(0);
    if (anchor == 0) {
        return 1;
    }
    const HMQ queue = WinCreateMsgQueue(anchor, 0);
    // The menu must be known under 256 before the frame is created, because the creation call
    // names it by that number.
    AddMenuResource(256, &Menu);
    WinRegisterClass(anchor, "Window check", ClientProc, 0, 4);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                  FCF_MAXBUTTON | FCF_TASKLIST;
    HWND client = 0;
    Frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Window check", "Window check",
                               WS_VISIBLE, 0, 256, &client);
    // The order matters: each step runs only if the one before it succeeded, so no buffer is asked
    // of a blitter that did not open.
    if (Frame == 0 || DiveOpen(&Dive, FALSE, nullptr) != DIVE_SUCCESS ||
        DiveAllocImageBuffer(Dive, &Buffer, FOURCC_LUT8, ImageWidth, ImageHeight, ImageWidth,
                             nullptr) != DIVE_SUCCESS) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "No window", "Error!", 0, MB_OK);
        return 1;
    }
    FillPalette();
    std::printf("strip %d\n", static_cast<int>(Sys(SV_CYMENU)));
    WinSetWindowPos(Frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    Snap(400, 200);
    WinSetVisibleRegionNotify(client, TRUE);
    // Asks for a first blitter set-up even if nothing changes the region. It is handled only once
    // the loop below runs, when the blitter is already open.
    WinPostMsg(Frame, WM_VRNENABLED, 0, 0);
    std::thread render(RenderLoop);
    QMSG message;
    while (WinGetMsg(anchor, &message, 0, 0, 0) == TRUE) {
        WinDispatchMsg(anchor, &message);
    }
    // Stop and join come before the buffer and the blitter are given back, since RenderLoop may be
    // in the middle of a picture.
    Stop.store(true, std::memory_order_relaxed);
    render.join();
    DiveFreeImageBuffer(Dive, Buffer);
    DiveClose(Dive);
    WinDestroyWindow(Frame);
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor);
    std::printf("bye\n");
    return 0;
}
