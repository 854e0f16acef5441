// Window-system services: windows, message queues, message boxes, sizes and the pointer.
#pragma once

#include <cstdint>

using BOOL = uint32_t;
using HWND = uintptr_t;
using HAB = uintptr_t;
using ULONG = uint32_t;
using LONG = int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;

struct POINTL {
    LONG x;
    LONG y;
};

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1;

// Shows a modal box with Text, Caption and one OK button and returns when it is closed. The
// line "Caption: Text" always goes to stderr as well, so a run without a display says why.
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

inline MPARAM MPFROM2SHORT(uint16_t Low, uint16_t High) {
    return static_cast<MPARAM>(Low) | (static_cast<MPARAM>(High) << 16);
}
inline uint16_t SHORT1FROMMP(MPARAM Mp) { return static_cast<uint16_t>(Mp & 0xFFFF); }
inline uint16_t SHORT2FROMMP(MPARAM Mp) { return static_cast<uint16_t>((Mp >> 16) & 0xFFFF); }

HAB WinInitialize(ULONG Options);
BOOL WinTerminate(HAB Anchor);
HMQ WinCreateMsgQueue(HAB Anchor, LONG QueueSize);
BOOL WinDestroyMsgQueue(HMQ Queue);
BOOL WinRegisterClass(HAB Anchor, const char* ClassName, PFNWP Procedure, ULONG Style,
                      ULONG WindowWordBytes);
// Object windows: Parent HWND_OBJECT; only posted messages reach them.
HWND WinCreateWindow(HWND Parent, const char* ClassName, const char* Text, ULONG Style, LONG X,
                     LONG Y, LONG Width, LONG Height, HWND Owner, HWND Behind, ULONG Id,
                     void* ControlData, void* PresParams);
BOOL WinDestroyWindow(HWND Window);
MRESULT WinDefWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// Thread-safe; messages reach the window's procedure on the thread that created it, in order.
BOOL WinPostMsg(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// False once WM_QUIT is taken from the queue.
BOOL WinGetMsg(HAB Anchor, QMSG* Message, HWND Filter, ULONG First, ULONG Last);
MRESULT WinDispatchMsg(HAB Anchor, const QMSG* Message);
constexpr LONG QWL_USER = 0;
BOOL WinSetWindowULong(HWND Window, LONG Index, ULONG Value);
ULONG WinQueryWindowULong(HWND Window, LONG Index);
// The same window word, pointer-sized, for an address (a 32-bit word cannot hold one here).
BOOL WinSetWindowPtr(HWND Window, LONG Index, void* Value);
void* WinQueryWindowPtr(HWND Window, LONG Index);
