// Starting, pausing and stopping the audio output; until the device is opened it stays silent.
#include "sound/playback.h"

#include <atomic>

namespace {

std::atomic<bool> DeviceOpen{false};
std::atomic<bool> PlaybackStarted{false};
std::atomic<bool> PlaybackPaused{false};

} // namespace

bool StartPlayback() {
    if (!DeviceOpen.load(std::memory_order_relaxed)) {
        PlaybackStarted.store(false, std::memory_order_relaxed);
        return false;
    }
    return false;
}

bool StopPlayback() {
    PlaybackStarted.store(false, std::memory_order_relaxed);
    return false;
}

bool PausePlayback() {
    return false;
}

bool ResumePlayback() {
    return false;
}
