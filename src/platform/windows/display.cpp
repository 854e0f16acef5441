// Connecting to the display: SDL video on the first thread that asks, and refusing a display
// that SDL picked on its own when no real one exists.
#include "platform/windows/display.h"

#include "platform/gameport/joystick_connection.h"
#include "platform/windows/display_loss.h"
#include "platform/windows/event_pump.h"
#include "platform/windows/quit_signals.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex DisplayLock;
std::thread::id DisplayThread;
std::atomic<bool> Ready{false};
int ModalDepth = 0; // display thread only
HAB NextAnchor = 1;

// SDL quietly falls back to an invisible screen when there is no display; only a driver that
// somebody asked for by name may be one of those.
bool HeadlessByAccident() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                std::strcmp(driver, "dummy") == 0);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return headless && (asked == nullptr || *asked == '\0');
}

bool ConnectDisplay() {
    // The X11 framebuffer path then draws straight through shared memory instead of through a
    // GL texture: the cheaper present (see the README of this folder for the figures).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No display: %s\n", SDL_GetError());
        return false;
    }
    EndProcessOnDisplayLoss();
    if (HeadlessByAccident()) {
        std::fprintf(stderr, "No display: no window system is running (set DISPLAY)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!StartEventPump()) {
        std::fprintf(stderr, "No display: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    OpenJoysticks();
    return true;
}

} // namespace

bool OnDisplayThread() {
    std::lock_guard guard(DisplayLock);
    return Ready.load(std::memory_order_relaxed) && DisplayThread == std::this_thread::get_id();
}

bool DisplayReady() {
    return Ready.load(std::memory_order_acquire);
}

HAB WinInitialize(ULONG) {
    std::lock_guard guard(DisplayLock);
    if (!Ready.load(std::memory_order_relaxed)) {
        if (!ConnectDisplay()) {
            return 0;
        }
        DisplayThread = std::this_thread::get_id();
        Ready.store(true, std::memory_order_release);
    }
    return NextAnchor++;
}

BOOL WinTerminate(HAB Anchor) {
    if (Anchor == 0) {
        return FALSE;
    }
    std::lock_guard guard(DisplayLock);
    if (Ready.load(std::memory_order_relaxed) && DisplayThread == std::this_thread::get_id()) {
        Ready.store(false, std::memory_order_release);
        StopEventPump();
        CloseJoysticks();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        DisplayThread = std::thread::id();
    }
    return TRUE;
}

void EnterModal() {
    ++ModalDepth;
}
void LeaveModal() {
    --ModalDepth;
}
bool ModalActive() {
    return ModalDepth > 0;
}

void DropPendingInput() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}
