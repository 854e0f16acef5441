// The display thread's event pump: routes SDL events to the dialog or the frame window, wakes
// on posts from other threads, presents staged images and keeps the pointer cache fresh: on
// every motion over our windows, and about once a frame while the pointer is elsewhere.
#include "platform/windows/event_pump.h"

#include "platform/blitter/presenter.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/windows/desktop_pointer.h"
#include "platform/windows/display.h"
#include "platform/windows/display_wake.h"
#include "platform/windows/frame_desktop.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/quit_signals.h"

#include <SDL.h>
#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> PresentPending{false};
bool RelativePointerOnly = false; // display thread only
Uint64 LastPointerRefresh = 0;    // display thread only
Uint32 PointerWindow = 0;         // the window of ours the pointer is over, 0 for none
// About once a frame (a tick is 55 ms), while the pointer is away from our windows: the race
// reads the pointer once a tick, and over our windows motion refreshes it at once anyway.
constexpr Uint64 PointerPeriodMs = 50;
// Posts and presents wake the wait at once; this only bounds how late a quit signal is seen.
constexpr int IdleWaitMs = 250;

// The cache holds a screen point, origin bottom-left; in fullscreen the window is the screen.
void CachePointer(SDL_Point Global) {
    POINTL point{Global.x, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - Global.y};
    FullscreenPointer(Global, &point);
    SetPointerPos(point.x, point.y);
    LastPointerRefresh = SDL_GetTicks64();
}

// Where the system keeps no global pointer position (Wayland), the position inside the window
// under the pointer is mapped onto the screen instead.
SDL_Point DesktopPointer() {
    SDL_Point where{0, 0};
    if (RelativePointerOnly) {
        SDL_GetMouseState(&where.x, &where.y);
        if (SDL_Window* focus = SDL_GetMouseFocus()) {
            int left = 0;
            int top = 0;
            SDL_GetWindowPosition(focus, &left, &top);
            where.x += left;
            where.y += top;
        }
    } else if (!QueryDesktopPointer(CurrentFrameSdlWindow(), where)) {
        SDL_GetGlobalMouseState(&where.x, &where.y);
    }
    return where;
}

void RefreshPointer() {
    CachePointer(DesktopPointer());
}

// Over one of our windows every move brings a motion event, so the cache is as fresh as it can
// be: the server is asked only while the pointer is elsewhere, or while the frame's place
// changes under it (only the server knows then where it stands on the screen). A window
// destroyed under the pointer says nothing of it, so it counts only while it is there.
bool PointerFollowsMotion() {
    return PointerWindow != 0 && SDL_GetWindowFromID(PointerWindow) != nullptr &&
           !PointerPlaceSettling();
}

// Where the pointer enters and leaves our windows; a change of focus may end a grab that took
// the pointer's moves away from us (another program's menu, say), so the server is asked then.
void FollowWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_ENTER:
        PointerWindow = event.windowID;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        PointerWindow = event.windowID == PointerWindow ? 0 : PointerWindow;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        RefreshPointer();
        break;
    default:
        break;
    }
}

// Motion over one of our windows says where the pointer is without asking the server, but
// while the frame's place changes under the pointer only the server knows.
void FollowMotion(const SDL_MouseMotionEvent& motion) {
    SDL_Window* window = SDL_GetWindowFromID(motion.windowID);
    if (window == nullptr || PointerPlaceSettling()) {
        RefreshPointer();
        return;
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    CachePointer({left + motion.x, top + motion.y});
}

// The window manager's quit or a hang-up, termination or interrupt signal: closing, like the
// close button.
void TakeQuit() {
    if (!DialogTakesQuit()) {
        FrameTakesQuit();
    }
}

void HandleEvent(const SDL_Event& event) {
    const uint32_t type = event.type;
    if (type == SDL_QUIT) {
        TakeQuit();
        return;
    }
    if (type == SDL_MOUSEMOTION) {
        FollowMotion(event.motion);
    } else if (type == SDL_WINDOWEVENT) {
        FollowWindowEvent(event.window);
    }
    if (!DialogTakesEvent(event)) {
        FrameTakesEvent(event);
    }
}

} // namespace

bool StartEventPump() {
    if (!StartDisplayWake()) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    RelativePointerOnly = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    return true;
}

void StopEventPump() {
    StopDisplayWake();
    PointerWindow = 0;
    PresentPending.store(false, std::memory_order_relaxed);
}

void PumpDisplayEvents() {
    SDL_Event event;
    if (WaitForDisplayEvent(event, IdleWaitMs)) {
        HandleEvent(event);
    }
    if (PresentPending.exchange(false, std::memory_order_relaxed)) {
        PresentStagedFrame();
    }
    if (TakeQuitSignal()) {
        TakeQuit();
    }
    RefreshPointerWhenDue();
}

void RefreshPointerWhenDue() {
    if (!PointerFollowsMotion() && SDL_GetTicks64() - LastPointerRefresh >= PointerPeriodMs) {
        RefreshPointer();
    }
}

void RequestPresent() {
    if (!PresentPending.exchange(true, std::memory_order_relaxed)) {
        WakeDisplayThread();
    }
}
