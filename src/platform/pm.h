// Window-system services: windows, message queues, the frame window, sizes, the pointer,
// message boxes, palettes and visible regions.
#pragma once

#include <cstdint>
#include <functional>

using BOOL = uint32_t;
using HWND = uintptr_t;
using HAB = uintptr_t;
using ULONG = uint32_t;
using LONG = int32_t;
using USHORT = uint16_t;
using HMODULE = uintptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr uintptr_t NULLHANDLE = 0;

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

struct POINTL {
    LONG x;
    LONG y;
};

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1;

// Shows a modal box with Text, Caption and one OK button and returns when it is closed. The
// line "Caption: Text" always goes to stderr as well, so a run without a display says why.
// While the box is up the frame window takes no input, and none of what was typed meanwhile
// reaches it afterwards.
ULONG WinMessageBox(HWND Parent, HWND Owner, const char* Text, const char* Caption, ULONG Id,
                    ULONG Style);

// The pointer position in screen pixels, origin bottom-left, from the cache that the window
// system refreshes; readable from any thread.
BOOL WinQueryPointerPos(HWND Desktop, POINTL* Point);
// Puts a position into the same cache: the window system's refresh, tools and tests use it.
void SetPointerPos(LONG X, LONG Y);

// ---- Windows and message queues ------------------------------------------------------------

using HMQ = uintptr_t;
using MPARAM = uintptr_t;
using MRESULT = uintptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_FOCUSCHANGE = 0x0045;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_REALIZEPALETTE = 0x0067;
constexpr ULONG WM_VRNDISABLED = 0x007E;
constexpr ULONG WM_VRNENABLED = 0x007F;
// The frame's menu bar has opened a drop-down (first parameter: the menu's id) or closed it.
constexpr ULONG WM_INITMENU = 0x0033;
constexpr ULONG WM_MENUEND = 0x0035;

// WM_CHAR: first parameter flags (low 16 bits), repeat count (bits 16..23), scan code (bits
// 24..31); second parameter character (low 16 bits) and virtual key (high 16 bits).
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_F1 = 0x20; // VK_F1 + n - 1 is Fn, up to F12
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F12 = 0x2B;

// WM_COMMAND: the command in the low 16 bits of the first parameter, its source in the low 16
// bits of the second.
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;

inline MPARAM MPFROM2SHORT(uint16_t Low, uint16_t High) {
    return static_cast<MPARAM>(Low) | (static_cast<MPARAM>(High) << 16);
}
inline uint16_t SHORT1FROMMP(MPARAM Mp) {
    return static_cast<uint16_t>(Mp & 0xFFFF);
}
inline uint16_t SHORT2FROMMP(MPARAM Mp) {
    return static_cast<uint16_t>((Mp >> 16) & 0xFFFF);
}

// The first call of the process connects to the display; that thread becomes the only one that
// owns windows on the screen. Returns 0 (and says why on stderr) when there is no display: a
// run without one must not fall back silently to an invisible screen. Message queues and object
// windows work either way.
HAB WinInitialize(ULONG Options);
BOOL WinTerminate(HAB Anchor);
// One queue per thread; a second call on the same thread returns 0.
HMQ WinCreateMsgQueue(HAB Anchor, LONG QueueSize);
// Destroys the thread's windows with it; later posts to them fail.
BOOL WinDestroyMsgQueue(HMQ Queue);
BOOL WinRegisterClass(HAB Anchor, const char* ClassName, PFNWP Procedure, ULONG Style,
                      ULONG WindowWordBytes);
// Object windows: Parent HWND_OBJECT; only posted messages reach them. WM_CREATE is sent to
// the class procedure before the call returns. 0 for an unknown class or a thread with no queue.
HWND WinCreateWindow(HWND Parent, const char* ClassName, const char* Text, ULONG Style, LONG X,
                     LONG Y, LONG Width, LONG Height, HWND Owner, HWND Behind, ULONG Id,
                     void* ControlData, void* PresParams);
// A frame also takes its client with it. False for an unknown window.
BOOL WinDestroyWindow(HWND Window);
// WM_CLOSE posts WM_QUIT to the window's queue; every other message answers 0.
MRESULT WinDefWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// Thread-safe; messages reach the window's procedure on the thread that created it, in order.
// False for an unknown window or one whose queue is gone.
BOOL WinPostMsg(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// Calls the window's procedure at once; only on the window's own thread (0 otherwise).
MRESULT WinSendMsg(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// Waits for the next message of the calling thread's queue (the filters are not used). False
// once WM_QUIT is taken from the queue, or when the thread has no queue. On the display thread
// it also turns input into messages, refreshes the pointer cache about every 50 ms and
// presents blitted images.
BOOL WinGetMsg(HAB Anchor, QMSG* Message, HWND Filter, ULONG First, ULONG Last);
MRESULT WinDispatchMsg(HAB Anchor, const QMSG* Message);
constexpr LONG QWL_USER = 0;
// Window words: Index is a byte offset, a multiple of 4 inside the class's window-word bytes.
BOOL WinSetWindowULong(HWND Window, LONG Index, ULONG Value);
ULONG WinQueryWindowULong(HWND Window, LONG Index);
// The same window word, pointer-sized, for an address (a 32-bit word cannot hold one here).
BOOL WinSetWindowPtr(HWND Window, LONG Index, void* Value);
void* WinQueryWindowPtr(HWND Window, LONG Index);

// ---- The frame window ----------------------------------------------------------------------

constexpr ULONG WS_VISIBLE = 0x80000000u;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000u;
constexpr ULONG WS_SAVEBITS = 0x04000000u;
constexpr ULONG WS_SYNCPAINT = 0x02000000u;
constexpr ULONG WS_GROUP = 0x00010000u;
constexpr ULONG WS_TABSTOP = 0x00020000u;

constexpr ULONG FCF_TITLEBAR = 0x00000001u;
constexpr ULONG FCF_SYSMENU = 0x00000002u;
constexpr ULONG FCF_MENU = 0x00000004u;
constexpr ULONG FCF_SIZEBORDER = 0x00000008u;
constexpr ULONG FCF_MINBUTTON = 0x00000010u;
constexpr ULONG FCF_MAXBUTTON = 0x00000020u;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400u;
constexpr ULONG FCF_TASKLIST = 0x00000800u;
constexpr ULONG FCF_ICON = 0x00004000u;
constexpr ULONG FCF_SCREENALIGN = 0x00020000u;

constexpr ULONG FS_DLGBORDER = 0x00000080u;
constexpr ULONG FS_SCREENALIGN = 0x00000200u;

// A frame window (hidden until WinSetWindowPos shows it) around a client of ClientClass, whose
// procedure gets WM_CREATE before the call returns. With FCF_MENU the menu template registered
// under ResourceId (resources.h) becomes the menu bar; a chosen item sends WM_COMMAND with its
// number to the client. Returns 0 without a display, for an unknown class or when a frame
// exists already (there is one SDL window for the game).
HWND WinCreateStdWindow(HWND Parent, ULONG FrameStyle, ULONG* CreateFlags, const char* ClientClass,
                        const char* Title, ULONG ClientStyle, HMODULE Resources, ULONG ResourceId,
                        HWND* Client);
// The frame's title; any other window just keeps the text.
BOOL WinSetWindowText(HWND Window, const char* Text);
// Shows or takes away the check mark of the frame's menu items numbered Id. Display thread
// only; FALSE for anything but the frame, or when too many items are checked at once.
BOOL WinCheckMenuItem(HWND Frame, USHORT Id, BOOL Checked);
// Once on, every change of what is visible of the client (show, hide, minimise, restore, size,
// move, expose, a menu opened over it or closed) sends WM_VRNDISABLED and then WM_VRNENABLED.
BOOL WinSetVisibleRegionNotify(HWND Client, BOOL Enable);

// ---- Sizes and positions (desktop origin bottom-left) --------------------------------------

constexpr LONG SV_CYBORDER = 3;
constexpr LONG SV_CXSIZEBORDER = 4;
constexpr LONG SV_CYSIZEBORDER = 5;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 31;

// Screen size from the desktop mode; borders and title bar from the window manager's real
// decorations (0 without one); the menu height is our menu strip. 0 for anything else.
LONG WinQuerySysValue(HWND Desktop, LONG Index);

constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;

struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

// Display thread only (FALSE elsewhere), as are WinSetWindowPos and WinMapWindowPoints.
// A frame or dialog: its outer rectangle on the desktop. A client: its rectangle inside the
// frame. A frame sized with FrameWidth = client + 2 x SV_CXSIZEBORDER and FrameHeight = client +
// 2 x SV_CYSIZEBORDER + 2 x SV_CYBORDER + SV_CYMENU + SV_CYTITLEBAR gets exactly that client.
BOOL WinQueryWindowPos(HWND Window, SWP* Position);
// Frames and dialogs only; size and position are applied only with SWP_SIZE and SWP_MOVE.
BOOL WinSetWindowPos(HWND Window, HWND Behind, LONG X, LONG Y, LONG Width, LONG Height,
                     ULONG Flags);
// From a frame's or dialog's own coordinates to the desktop's (From = the window, To =
// HWND_DESKTOP), or the reverse.
BOOL WinMapWindowPoints(HWND From, HWND To, POINTL* Points, LONG Count);

// ---- Beyond the original system: fullscreen, screenshots, the icon ------------------------

// What a desktop gives every game window: F11 and Alt+Enter switch
// the frame to fullscreen at its display's own resolution (no mode change) and back; F12 and
// Print save the last blitted picture as a PNG in the user's pictures folder, never over a file
// that exists, and say where in the title. Neither key reaches the client. In fullscreen the
// pointer cache maps the window onto the screen size, and the system cursor is hidden over the
// client while no menu is open and pictures are being blitted.
// Display thread only, FALSE for anything but the frame.
BOOL WinSetFrameFullscreen(HWND Frame, BOOL Fullscreen);
// TRUE while the frame is fullscreen. Normal, when given, receives the frame's place outside
// fullscreen (its current one while it is not fullscreen), as a window that is yet to be shown
// is placed: the size of the frame's own window (menu strip and client, no decorations), and
// the place of its decorated top-left corner, given as the lower-left corner (origin
// bottom-left) of a window of that size.
BOOL WinQueryFrameFullscreen(HWND Frame, SWP* Normal);
// Before the frame is first shown: puts it at a place as WinQueryFrameFullscreen gives it, so
// that the window manager decorates it around the same client as before.
BOOL WinSetFramePlace(HWND Frame, const SWP* Place);
// After the frame is first shown: waits up to TimeoutMs for the window manager to say how it
// decorates the frame, which it does a little later. TRUE once it has (WinQueryWindowPos then
// gives the decorated window); FALSE where nothing decorates the frame.
BOOL WinAwaitFrameDecorations(HWND Frame, ULONG TimeoutMs);
// The frame's icon, from Size x Size pixels 0xAARRGGBB, top row first.
BOOL WinSetFrameIcon(HWND Frame, const uint32_t* Pixels, int Size);

// Where the screenshot key's work goes. The key copies the picture at once; Run is handed the
// rest (encoding and writing the PNG, which may wait on a slow disk) and runs it on the
// program's writer thread, and Tell then gets "Screenshot saved: PATH" or "Screenshot not saved:
// REASON" there (the program shows it as it shows its notices). Until the program sets them the
// key saves on the display thread and sets the frame's title itself. Any thread, before the
// frame's first key.
void WinSetScreenshotWriter(void (*Run)(std::function<void()> Job), void (*Tell)(const char* Text));

// ---- Palettes, presentation spaces and regions ---------------------------------------------

using HDC = uintptr_t;
using HPS = uintptr_t;
using HPAL = uintptr_t;
using HRGN = uintptr_t;

struct SIZEL {
    LONG cx;
    LONG cy;
};

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct RGNRECT {
    ULONG ircStart;
    ULONG crc;
    ULONG crcReturned;
    ULONG ulDirection;
};

constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIF_DEFAULT = 0;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;
constexpr ULONG LCOL_PURECOLOR = 0x0004;
constexpr ULONG LCOLF_CONSECRGB = 2;
constexpr ULONG RECTDIR_LFRT_TOPBOT = 1;
constexpr LONG RGN_ERROR = 0;
constexpr LONG RGN_NULL = 1;
constexpr LONG RGN_RECT = 2;
constexpr LONG RGN_COMPLEX = 3;
constexpr LONG PAL_ERROR = -1;

HDC WinOpenWindowDC(HWND Window);
HPS GpiCreatePS(HAB Anchor, HDC Context, const SIZEL* PageSize, ULONG Options);
BOOL GpiDestroyPS(HPS Space);
// Entries are 0x00RRGGBB in their low 24 bits (the top byte carries flags and is ignored).
HPAL GpiCreatePalette(HAB Anchor, ULONG Options, ULONG Format, ULONG Count, const ULONG* Table);
BOOL GpiDeletePalette(HPAL Palette);
// Returns the palette selected before, PAL_ERROR (as HPAL) for an unknown space or palette.
HPAL GpiSelectPalette(HPS Space, HPAL Palette);
// The display holds 256 colours: realising puts the selected palette's entries at indices 0..
// Count-1, the rest keep the display's own colours. Count of changed colours in *Changed.
LONG WinRealizePalette(HWND Window, HPS Space, ULONG* Changed);
// The display's current colours from Start, as 0x00RRGGBB; the number written.
LONG GpiQueryRealColors(HPS Space, ULONG Options, LONG Start, LONG Count, LONG* Colours);
HPS WinBeginPaint(HWND Window, HPS Space, RECTL* Update);
BOOL WinEndPaint(HPS Space);
HPS WinGetPS(HWND Window);
BOOL WinReleasePS(HPS Space);
// A region of Count rectangles (0: empty); RGN_ERROR (0) when it cannot be made.
HRGN GpiCreateRegion(HPS Space, LONG Count, const RECTL* Rectangles);
BOOL GpiDestroyRegion(HPS Space, HRGN Region);
// The visible part of the client in its own coordinates (origin bottom-left): its rectangle
// minus whatever of ours covers it (an open menu); empty while hidden or minimised.
LONG WinQueryVisibleRegion(HWND Window, HRGN Region);
// Writes at most Control->crc rectangles from Control->ircStart (1-based), top band first and
// left to right within a band; the number written goes to crcReturned.
BOOL GpiQueryRegionRects(HPS Space, HRGN Region, const RECTL* Bound, RGNRECT* Control,
                         RECTL* Rectangles);
