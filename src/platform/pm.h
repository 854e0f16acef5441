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
