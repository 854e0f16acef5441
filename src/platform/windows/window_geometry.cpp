// System values, window positions and point mapping between SDL's top-left desktop and our
// bottom-left one, with the window manager's decorations around the SDL window.
#include "platform/dialogs/dialog_window.h"
#include "platform/windows/display.h"
#include "platform/windows/frame_desktop.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/menu_bar.h"

#include <SDL.h>
#include <algorithm>

namespace {

// The decorations as the size conversions see them: side and bottom borders, and the part
// above the SDL window (title bar and top border, at least a border's height).
struct Decorations {
    int Side = 0;
    int Bottom = 0;
    int Above = 0;
};

// Zero where no window manager decorates the window (or before it has said so).
Decorations DecorationsOf(SDL_Window* window) {
    const WindowBorders borders = BordersOf(window);
    return Decorations{borders.Left, borders.Bottom, std::max(borders.Top, borders.Bottom)};
}

LONG ScreenHeight() {
    return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

// The SDL window of a frame or dialog that we place, nullptr for anything else.
SDL_Window* OuterWindow(HWND window) {
    if (!OnDisplayThread() || FrameOfClient(window) != 0) {
        return nullptr;
    }
    SDL_Window* frame = FrameSdlWindow(window);
    return frame != nullptr ? frame : DialogSdlWindow(window);
}

// The decorated window's rectangle on our desktop.
SWP OuterRect(SDL_Window* window) {
    const Decorations d = DecorationsOf(window);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    SWP rect{};
    rect.cx = width + 2 * d.Side;
    rect.cy = height + d.Bottom + d.Above;
    rect.x = x - d.Side;
    rect.y = ScreenHeight() - (y - d.Above) - rect.cy;
    return rect;
}

// Where a window's coordinates start on our desktop; false for windows we do not place.
bool DesktopOffset(HWND window, POINTL* offset) {
    if (window == HWND_DESKTOP) {
        *offset = POINTL{0, 0};
        return true;
    }
    const HWND frame = FrameOfClient(window);
    SDL_Window* sdl = OuterWindow(frame != 0 ? frame : window);
    if (sdl == nullptr) {
        return false;
    }
    const SWP outer = OuterRect(sdl);
    const Decorations d = DecorationsOf(sdl);
    *offset = frame != 0 ? POINTL{outer.x + d.Side, outer.y + d.Bottom} : POINTL{outer.x, outer.y};
    return true;
}

void ApplyVisibility(SDL_Window* window, ULONG flags) {
    if ((flags & SWP_SHOW) != 0) {
        SDL_ShowWindow(window);
    }
    if ((flags & SWP_HIDE) != 0) {
        SDL_HideWindow(window);
    }
    if ((flags & SWP_MINIMIZE) != 0) {
        SDL_MinimizeWindow(window);
    }
    if ((flags & SWP_MAXIMIZE) != 0) {
        SDL_MaximizeWindow(window);
    }
    if ((flags & SWP_ACTIVATE) != 0) {
        SDL_RaiseWindow(window);
    }
}

} // namespace

LONG WinQuerySysValue(HWND, LONG Index) {
    SDL_DisplayMode mode{};
    const bool screenKnown = DisplayReady() && SDL_GetDesktopDisplayMode(0, &mode) == 0;
    const Decorations d =
        OnDisplayThread() ? DecorationsOf(CurrentFrameSdlWindow()) : Decorations{};
    switch (Index) {
    case SV_CXSCREEN:
        return screenKnown ? mode.w : 0;
    case SV_CYSCREEN:
        return screenKnown ? mode.h : 0;
    case SV_CXSIZEBORDER:
        return d.Side;
    case SV_CYSIZEBORDER:
        return d.Bottom;
    case SV_CYBORDER:
        return 0;
    case SV_CYTITLEBAR:
        return d.Above - d.Bottom;
    case SV_CYMENU:
        return MenuStripHeight;
    default:
        return 0;
    }
}

BOOL WinQueryWindowPos(HWND Window, SWP* Position) {
    if (Position == nullptr || !OnDisplayThread()) {
        return FALSE;
    }
    const HWND frame = FrameOfClient(Window);
    if (frame != 0) {
        SDL_Window* sdl = FrameSdlWindow(frame);
        const Decorations d = DecorationsOf(sdl);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(sdl, &width, &height);
        *Position =
            SWP{0, std::max(height - MenuStripHeight, 0), width, d.Bottom, d.Side, 0, Window};
        return TRUE;
    }
    SDL_Window* sdl = OuterWindow(Window);
    if (sdl == nullptr) {
        return FALSE;
    }
    *Position = OuterRect(sdl);
    Position->hwnd = Window;
    return TRUE;
}

BOOL WinSetWindowPos(HWND Window, HWND, LONG X, LONG Y, LONG Width, LONG Height, ULONG Flags) {
    SDL_Window* sdl = OuterWindow(Window);
    if (sdl == nullptr) {
        return FALSE;
    }
    // A size or place asked for (F1, F2, F4) is a window's, so fullscreen ends first.
    if ((Flags & (SWP_SIZE | SWP_MOVE)) != 0) {
        WinSetFrameFullscreen(Window, FALSE);
    }
    const Decorations d = DecorationsOf(sdl);
    if ((Flags & SWP_SIZE) != 0) {
        SDL_SetWindowSize(sdl, std::max(Width - 2 * d.Side, 1),
                          std::max(Height - d.Bottom - d.Above, MenuStripHeight + 1));
    }
    if ((Flags & SWP_MOVE) != 0) {
        const LONG outerHeight = (Flags & SWP_SIZE) != 0 ? Height : OuterRect(sdl).cy;
        SDL_SetWindowPosition(sdl, X + d.Side, ScreenHeight() - (Y + outerHeight) + d.Above);
    }
    ApplyVisibility(sdl, Flags);
    return TRUE;
}

BOOL WinMapWindowPoints(HWND From, HWND To, POINTL* Points, LONG Count) {
    POINTL from{};
    POINTL to{};
    if (Points == nullptr || Count < 0 || !OnDisplayThread() || !DesktopOffset(From, &from) ||
        !DesktopOffset(To, &to)) {
        return FALSE;
    }
    for (LONG i = 0; i < Count; ++i) {
        Points[i].x += from.x - to.x;
        Points[i].y += from.y - to.y;
    }
    return TRUE;
}
