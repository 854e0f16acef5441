// The render thread: waits for each step, draws the frame, blits it and reports the frame rate.
#include "shell/render_thread.h"

#include "files/settings.h"
#include "platform/dive.h"
#include "platform/dos.h"
#include "render/frame.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/game_race.h"
#include "shell/window_title.h"
#include "sim/tick_clock.h"
#include "sound/mixer.h"

#include <cstdio>

namespace {

constexpr uint32_t FrameWaitMs = 500;
constexpr uint32_t StartPollMs = 50;
constexpr int32_t ReportIntervalTicks = 40;

bool Running() {
    return GameRunning.load(std::memory_order_relaxed) &&
           StopRequested.load(std::memory_order_relaxed) == 0;
}

// What the frame shows, copied under the lock; drawn from once it is released. Render thread.
FrameSnapshot Snapshot;

// False when the program stops while the lock is awaited.
bool TakeSnapshot() {
    if (!LockWorld()) {
        return false;
    }
    TakeGameSnapshot(Snapshot);
    UnlockWorld();
    // Where the title is not seen (or where the player wants them), the notices are drawn too,
    // for as long as they hold the title, and a pause says so.
    Snapshot.Notice[0] = '\0';
    Snapshot.PausedShown = false;
    if (NoticesOnPicture()) {
        if (NoticeHoldsTitle(ReportIntervalTicks) || ReplayHoldsTitle()) {
            LastNotice(Snapshot.Notice);
        }
        Snapshot.PausedShown = Paused.load(std::memory_order_relaxed);
    }
    // The mix buffers are the mixer's, not the world's: they need no world lock.
    Snapshot.SoundTraceShown = GameSettings.DisplaySoundBuffer != 0;
    if (Snapshot.SoundTraceShown) {
        CopyPlayingBuffer(Snapshot.SoundTrace, SoundTraceBytes);
    }
    Snapshot.PlayingBuffer = PlayingBuffer.load(std::memory_order_relaxed);
    return true;
}

// False when FrameEvent is gone. A time-out while the game still runs waits again; after the
// game has ended it lets one last frame be drawn.
bool WaitForStep() {
    for (;;) {
        const APIRET result = DosWaitEventSem(FrameEvent, FrameWaitMs);
        if (result == ERROR_INVALID_HANDLE) {
            return false;
        }
        uint32_t posts = 0;
        DosResetEventSem(FrameEvent, &posts);
        if (result != ERROR_TIMEOUT || !Running()) {
            return true;
        }
    }
}

// False when DIVE refuses the image buffer, or the program stops while the lock is awaited.
bool DrawAndBlit(const DisplayStateRecord& Display) {
    uint8_t* image = nullptr;
    ULONG lineBytes = 0;
    ULONG lines = 0;
    if (DiveBeginImageBufferAccess(Display.Dive, ImageBufferNumber, &image, &lineBytes, &lines) !=
        DIVE_SUCCESS) {
        return false;
    }
    const bool drawn = TakeSnapshot();
    if (drawn) {
        DrawFrame(image, GameRace().World, Snapshot);
    }
    DiveEndImageBufferAccess(Display.Dive, ImageBufferNumber);
    if (!drawn) {
        return false;
    }
    DiveBlitImage(Display.Dive, ImageBufferNumber, DIVE_BUFFER_SCREEN);
    return true;
}

void ReportFrameRate(int32_t& ReportTick) {
    const int32_t ticks = TickCount.load(std::memory_order_relaxed) - ReportTick;
    if (ticks < ReportIntervalTicks) {
        return;
    }
    const double rate =
        FrameCount.load(std::memory_order_relaxed) * FrameReportTicksPerSecond / ticks;
    PostTitle(FrameRateText(rate).c_str());
    FrameCount.store(0, std::memory_order_relaxed);
    ReportTick = TickCount.load(std::memory_order_relaxed);
}

} // namespace

std::string FrameRateText(double Rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%2.6f Fps", Rate);
    return text;
}

void RenderThread(uintptr_t Display) {
    const auto& display = *reinterpret_cast<const DisplayStateRecord*>(Display);
    bool paletteGiven = false;
    FrameCount.store(0, std::memory_order_relaxed);
    // Also ending on StopRequested: a game that started and stopped before this thread first
    // looked would otherwise keep it, and the shutdown waiting for it, here for ever.
    while (!GameRunning.load(std::memory_order_relaxed) &&
           StopRequested.load(std::memory_order_relaxed) == 0) {
        DosSleep(StartPollMs);
    }
    int32_t reportTick = TickCount.load(std::memory_order_relaxed);
    while (Running()) {
        if (!WaitForStep()) {
            return;
        }
        if (!paletteGiven) {
            if (TranslateColours.load(std::memory_order_relaxed)) {
                DiveSetSourcePalette(display.Dive, 0, static_cast<ULONG>(display.PaletteEntries),
                                     reinterpret_cast<const uint8_t*>(Palette));
            }
            paletteGiven = true;
        }
        if (!DrawAndBlit(display)) {
            return;
        }
        FrameCount.fetch_add(1, std::memory_order_relaxed);
        // A postponed report counts the frames of the longer interval, so its rate stays true.
        if (!ReplayHoldsTitle() && !NoticeHoldsTitle(ReportIntervalTicks)) {
            ReportFrameRate(reportTick);
        }
    }
}
