// The display thread's wake-up: an eventfd polled together with the X connection. SDL's own
// wake-up of a waiting thread sends an X event to its own window, so every post from another
// thread would wake the X server and then, through it, the display thread.
#include "platform/windows/display_wake.h"

#include "platform/windows/frame_window.h"
#include "platform/windows/x_connection.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Made once and never closed: a late wake-up from a worker or a signal must never write to a
// descriptor that has become another file's.
std::atomic<int> WakeFd{-1};
// The SDL event that ends SDL's own wait; 0 when none is registered.
std::atomic<uint32_t> SdlWakeEvent{0};
// True once the display thread waits on its own, with the X connection; wake-ups then need
// nothing of SDL.
std::atomic<bool> OwnWait{false};
Display* Connection = nullptr; // display thread only
Uint64 LastPump = 0;           // display thread only
// SDL holds some of its work back for a later pump (a focus change, for one, waits 200 ms), so
// while nothing comes from the server it is still pumped about once a frame.
constexpr Uint64 PumpPeriodMs = 50;

void WriteWake() {
    const int fd = WakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const uint64_t one = 1;
        // A counter that cannot grow further is a wake-up already waiting.
        const ssize_t written = ::write(fd, &one, sizeof one);
        static_cast<void>(written);
    }
}

void TakeWakeUps() {
    const int fd = WakeFd.load(std::memory_order_relaxed);
    uint64_t count = 0;
    if (fd >= 0) {
        const ssize_t read = ::read(fd, &count, sizeof count);
        static_cast<void>(read);
    }
}

// The connection does not change while SDL video runs; the frame window is the first of ours
// that has one.
Display* KnownConnection() {
    if (Connection == nullptr) {
        Connection = XConnectionOf(CurrentFrameSdlWindow());
        OwnWait.store(Connection != nullptr, std::memory_order_relaxed);
    }
    return Connection;
}

bool IsSdlWake(const SDL_Event& Event) {
    return Event.type == SdlWakeEvent.load(std::memory_order_relaxed);
}

// SDL's next event, leaving out the wake-ups pushed for SDL's own wait; Woken is set when one
// of those was taken.
bool PollSdlEvent(SDL_Event& Event, bool& Woken) {
    while (SDL_PollEvent(&Event) != 0) {
        if (!IsSdlWake(Event)) {
            return true;
        }
        Woken = true;
    }
    return false;
}

// SDL's next event without pumping, leaving out the wake-ups pushed for SDL's own wait.
bool TakeQueuedSdlEvent(SDL_Event& Event) {
    while (SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!IsSdlWake(Event)) {
            return true;
        }
    }
    return false;
}

// SDL's X events into its queue, with what else SDL does when it is pumped.
void PumpSdl() {
    SDL_PumpEvents();
    LastPump = SDL_GetTicks64();
}

// SDL's own wait, which a wake-up reaches through SDL's queue.
bool WaitInSdl(SDL_Event& Event, int TimeoutMs) {
    bool woken = false;
    if (PollSdlEvent(Event, woken)) {
        return true;
    }
    // A wake-up already taken from SDL's queue is this wait's: it must not block.
    if (!woken && SDL_WaitEventTimeout(&Event, TimeoutMs) != 0 && !IsSdlWake(Event)) {
        return true;
    }
    TakeWakeUps();
    return PollSdlEvent(Event, woken);
}

// The wait on the X connection and the wake-up together. SDL is pumped only when the server
// has sent something, or when its period is up: a wake-up alone (a present, a post) brings no
// event of SDL's, and a pump costs half a dozen calls into the system.
bool WaitOnConnection(Display* Connection, SDL_Event& Event, int TimeoutMs) {
    if (TakeQueuedSdlEvent(Event)) {
        return true;
    }
    // This also sends the requests still buffered; events that Xlib read while it waited for
    // a reply are pumped instead of waited for, since the socket would not say so.
    if (XEventsQueued(Connection, QueuedAfterFlush) > 0 ||
        SDL_GetTicks64() - LastPump >= PumpPeriodMs) {
        PumpSdl();
        if (TakeQueuedSdlEvent(Event)) {
            return true;
        }
    }
    if (WaitForInputOrWake(ConnectionNumber(Connection), TimeoutMs) != WakeReason::WokenUp) {
        PumpSdl();
    }
    return TakeQueuedSdlEvent(Event);
}

} // namespace

bool StartDisplayWake() {
    if (WakeFd.load(std::memory_order_relaxed) < 0) {
        WakeFd.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), std::memory_order_relaxed);
    }
    const uint32_t event = SDL_RegisterEvents(1);
    if (event == static_cast<uint32_t>(-1) || WakeFd.load(std::memory_order_relaxed) < 0) {
        return false;
    }
    SdlWakeEvent.store(event, std::memory_order_relaxed);
    return true;
}

void StopDisplayWake() {
    Connection = nullptr;
    OwnWait.store(false, std::memory_order_relaxed);
    SdlWakeEvent.store(0, std::memory_order_relaxed);
}

void WakeDisplayThread() {
    WriteWake();
    const uint32_t event = SdlWakeEvent.load(std::memory_order_relaxed);
    // A display thread that has just begun to wait on its own still takes this event from
    // SDL's queue at its next pump: nothing is lost on the switch.
    if (!OwnWait.load(std::memory_order_relaxed) && event != 0) {
        SDL_Event wake{};
        wake.type = event;
        SDL_PushEvent(&wake);
    }
}

void WakeDisplayThreadFromSignal() {
    WriteWake();
}

bool WaitForDisplayEvent(SDL_Event& Event, int TimeoutMs) {
    Display* connection = KnownConnection();
    return connection != nullptr ? WaitOnConnection(connection, Event, TimeoutMs)
                                 : WaitInSdl(Event, TimeoutMs);
}

WakeReason WaitForInputOrWake(int InputFd, int TimeoutMs) {
    pollfd watched[2] = {{WakeFd.load(std::memory_order_relaxed), POLLIN, 0}, {InputFd, POLLIN, 0}};
    const int ready = ::poll(watched, InputFd >= 0 ? 2 : 1, TimeoutMs);
    if (ready == 0) {
        return WakeReason::TimedOut;
    }
    // An interrupted wait counts as woken: a signal's handler has woken it anyway.
    const bool woken = ready < 0 || watched[0].revents != 0;
    if (woken) {
        TakeWakeUps();
    }
    return watched[1].revents != 0 ? WakeReason::Input : WakeReason::WokenUp;
}
