// The frame's desktop services: fullscreen at the display's own resolution, the screenshot key,
// the cursor hidden over a fullscreen picture, the window icon.
#include "platform/windows/frame_desktop.h"

#include "platform/blitter/presenter.h"
#include "platform/user_dirs.h"
#include "platform/windows/desktop_pointer.h"
#include "platform/windows/display.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/menu_bar.h"
#include "platform/windows/screenshot.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The frame's own window (SDL's coordinates) before it went fullscreen, and the window
// manager's borders around it then. Display thread only.
SDL_Window* LastFullscreen = nullptr;
SDL_Rect NormalWindow{};
WindowBorders NormalBorders{};
// Until this SDL tick the frame's place is changing under the pointer.
constexpr Uint64 PointerSettleMs = 1000;
Uint64 PointerSettledAt = 0;

bool IsFullscreen(SDL_Window* Window) {
    return Window != nullptr && (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                    SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The frame itself, not its client: only the frame goes fullscreen.
SDL_Window* FrameOnly(HWND Frame) {
    return OnDisplayThread() && FrameOfClient(Frame) == 0 ? FrameSdlWindow(Frame) : nullptr;
}

SDL_Rect WindowRect(SDL_Window* Window) {
    SDL_Rect rect{};
    SDL_GetWindowPosition(Window, &rect.x, &rect.y);
    SDL_GetWindowSize(Window, &rect.w, &rect.h);
    return rect;
}

void CursorWherePointerIs(SDL_Window* Window) {
    int y = 0;
    SDL_GetMouseState(nullptr, &y);
    FollowCursor(Window, y, false);
}

void ToggleFullscreen(HWND Frame) {
    WinSetFrameFullscreen(Frame, IsFullscreen(FrameOnly(Frame)) ? FALSE : TRUE);
}

// Who writes the screenshots and shows what became of them; none yet writes on this thread.
std::atomic<void (*)(std::function<void()>)> ScreenshotRun{nullptr};
std::atomic<void (*)(const char*)> ScreenshotTell{nullptr};

// Only the copy is made here: a slow disk must not stop the display thread's pictures.
void TakeScreenshot(HWND Frame) {
    struct Shot {
        std::vector<uint32_t> Pixels;
        int Width = 0;
        int Height = 0;
        bool Copied = false;
    };
    auto shot = std::make_shared<Shot>();
    shot->Copied = CopyStagedPicture(shot->Pixels, shot->Width, shot->Height);
    const std::time_t now = std::time(nullptr);
    const auto tell = ScreenshotTell.load();
    auto job = [shot, now, tell, Frame] {
        std::string reason = "no picture yet";
        const std::string path = shot->Copied
                                     ? SaveScreenshot(UserPicturesFolder(), now, shot->Pixels,
                                                      shot->Width, shot->Height, reason)
                                     : "";
        const std::string text =
            path.empty() ? "Screenshot not saved: " + reason : "Screenshot saved: " + path;
        if (path.empty()) {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
        if (tell != nullptr) {
            tell(text.c_str());
        } else {
            WinSetWindowText(Frame, text.c_str());
        }
    };
    if (const auto run = ScreenshotRun.load(); run != nullptr) {
        run(std::move(job));
    } else {
        job();
    }
}

bool IsEnter(SDL_Keycode Key) {
    return Key == SDLK_RETURN || Key == SDLK_KP_ENTER;
}

// The borders the window manager has said it draws around Window, all zero until it has; false
// (and zero) where the video driver knows of no borders.
bool ReadBorders(SDL_Window* Window, WindowBorders& Borders) {
    if (Window == nullptr || SDL_GetWindowBordersSize(Window, &Borders.Top, &Borders.Left,
                                                      &Borders.Bottom, &Borders.Right) != 0) {
        Borders = WindowBorders{};
        return false;
    }
    return true;
}

bool AnyBorder(const WindowBorders& Borders) {
    return Borders.Top != 0 || Borders.Left != 0 || Borders.Bottom != 0 || Borders.Right != 0;
}

} // namespace

void WinSetScreenshotWriter(void (*Run)(std::function<void()> Job),
                            void (*Tell)(const char* Text)) {
    ScreenshotTell.store(Tell);
    ScreenshotRun.store(Run);
}

WindowBorders BordersOf(SDL_Window* Window) {
    WindowBorders borders{};
    ReadBorders(Window, borders);
    if (Window != nullptr && Window == LastFullscreen &&
        (IsFullscreen(Window) || !AnyBorder(borders))) {
        return NormalBorders;
    }
    return borders;
}

bool TakeDesktopKey(HWND Frame, const SDL_KeyboardEvent& Key) {
    const SDL_Keycode sym = Key.keysym.sym;
    const bool pressed = Key.state == SDL_PRESSED && Key.repeat == 0;
    if (sym == SDLK_F11 || (IsEnter(sym) && (Key.keysym.mod & KMOD_ALT) != 0)) {
        if (pressed) {
            ToggleFullscreen(Frame);
        }
        return true;
    }
    if (sym == SDLK_F12 || sym == SDLK_PRINTSCREEN) {
        if (pressed) {
            TakeScreenshot(Frame);
        }
        return true;
    }
    return false;
}

void FollowCursor(SDL_Window* Window, int WindowY, bool MenuOpen) {
    // Only while the race runs: in a pause the cross-hair no longer follows the pointer.
    const bool hide =
        IsFullscreen(Window) && !MenuOpen && WindowY >= MenuStripHeight && PicturesArriving();
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

bool PointerPlaceSettling() {
    return SDL_GetTicks64() < PointerSettledAt;
}

void ForgetPointerSettling() {
    PointerSettledAt = 0;
}

POINTL WindowPointOnScreen(const SDL_Point& Global, const SDL_Rect& Window, LONG ScreenWidth,
                           LONG ScreenHeight) {
    const LONG width = std::max(Window.w, 1);
    const LONG height = std::max(Window.h, 1);
    const LONG x = std::clamp<LONG>(Global.x - Window.x, 0, width - 1);
    const LONG y = std::clamp<LONG>(Global.y - Window.y, 0, height - 1);
    // 64-bit products: a screen of several thousand pixels times a window as wide overflows
    // nothing, whatever the display reports.
    return POINTL{static_cast<LONG>(int64_t{x} * ScreenWidth / width),
                  ScreenHeight - 1 - static_cast<LONG>(int64_t{y} * ScreenHeight / height)};
}

bool FullscreenPointer(const SDL_Point& Global, POINTL* Point) {
    SDL_Window* window = CurrentFrameSdlWindow();
    if (!IsFullscreen(window)) {
        return false;
    }
    *Point =
        WindowPointOnScreen(Global, WindowRect(window), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                            WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    return true;
}

BOOL WinSetFrameFullscreen(HWND Frame, BOOL Fullscreen) {
    SDL_Window* window = FrameOnly(Frame);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wanted = Fullscreen != FALSE;
    if (wanted == IsFullscreen(window)) {
        return TRUE;
    }
    if (wanted) {
        NormalWindow = WindowRect(window);
        NormalBorders = BordersOf(window);
        LastFullscreen = window;
    }
    // The pointer is the wheel. SDL puts it back where it stood in the window, so a window that
    // fills the screen would move it; it goes back where it stood on the screen instead.
    SDL_Point pointer{};
    if (!QueryDesktopPointer(window, pointer)) {
        SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    }
    // The desktop's own resolution on the display the window is on: no mode change, so leaving
    // fullscreen never leaves the screen in another mode.
    const int failed = SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_WarpMouseGlobal(pointer.x, pointer.y);
    PointerSettledAt = SDL_GetTicks64() + PointerSettleMs;
    if (failed != 0) {
        std::fprintf(stderr, "Fullscreen not available: %s\n", SDL_GetError());
        return FALSE;
    }
    // Not every video driver gives the window its old place back by itself. Right after
    // fullscreen the window manager has not yet put its borders back, so the SDL window's own
    // rectangle is restored, not the outer one.
    if (!wanted) {
        SDL_SetWindowSize(window, NormalWindow.w, NormalWindow.h);
        SDL_SetWindowPosition(window, NormalWindow.x, NormalWindow.y);
    }
    CursorWherePointerIs(window);
    return TRUE;
}

BOOL WinQueryFrameFullscreen(HWND Frame, SWP* Normal) {
    SDL_Window* window = FrameOnly(Frame);
    if (window == nullptr) {
        return FALSE;
    }
    const bool fullscreen = IsFullscreen(window);
    if (Normal != nullptr) {
        const SDL_Rect rect = fullscreen ? NormalWindow : WindowRect(window);
        const WindowBorders borders = BordersOf(window);
        const int top = rect.y - borders.Top;
        *Normal = SWP{};
        Normal->cx = rect.w;
        Normal->cy = rect.h;
        Normal->x = rect.x - borders.Left;
        Normal->y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (top + rect.h);
        Normal->hwnd = Frame;
    }
    return fullscreen ? TRUE : FALSE;
}

BOOL WinSetFramePlace(HWND Frame, const SWP* Place) {
    SDL_Window* window = FrameOnly(Frame);
    if (window == nullptr || Place == nullptr || Place->cx <= 0 || Place->cy <= MenuStripHeight) {
        return FALSE;
    }
    SDL_SetWindowSize(window, Place->cx, Place->cy);
    SDL_SetWindowPosition(window, Place->x,
                          WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (Place->y + Place->cy));
    return TRUE;
}

BOOL WinAwaitFrameDecorations(HWND Frame, ULONG TimeoutMs) {
    SDL_Window* window = FrameOnly(Frame);
    if (window == nullptr) {
        return FALSE;
    }
    // The borders arrive as a property of the window, read while SDL takes in the server's
    // events; the events themselves stay queued for the pump.
    const Uint64 end = SDL_GetTicks64() + TimeoutMs;
    for (;;) {
        WindowBorders borders{};
        if (!ReadBorders(window, borders)) {
            return FALSE; // a video driver without window managers
        }
        if (AnyBorder(borders)) {
            return TRUE;
        }
        if (SDL_GetTicks64() >= end) {
            return FALSE;
        }
        SDL_PumpEvents();
        SDL_Delay(5);
    }
}

BOOL WinSetFrameIcon(HWND Frame, const uint32_t* Pixels, int Size) {
    SDL_Window* window = FrameOnly(Frame);
    if (window == nullptr || Pixels == nullptr || Size <= 0) {
        return FALSE;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(Pixels), Size, Size, 32, Size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return FALSE;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return TRUE;
}
