// Starting, pausing, resuming and stopping the looping play of the two mix buffers.
#include "sound/playback.h"

#include "sound/sound_device.h"

namespace {

// SetFormat passes these with MCI_SET, and MCI_WAIT makes the call return only after the format is
// set, so the play command that follows finds it in place.
constexpr uint32_t FormatFlags = MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE;

// The open parameters double as the parameter block for stop, seek, play, pause and resume;
// MCI_SET needs its own structure, so SetFormat calls the device directly.
uint32_t SendToDevice(uint16_t Message, uint32_t Flags) {
    return mciSendCommand(AudioDeviceId, Message, Flags, &OpenParams, 0);
}

// Each result goes to LastMciError; true when the command succeeded.
bool SendRecorded(uint16_t Message, uint32_t Flags) {
    const uint32_t result = SendToDevice(Message, Flags);
    LastMciError.store(result, std::memory_order_relaxed);
    return result == MCIERR_SUCCESS;
}

void SetFormat() {
    MCI_WAVE_SET_PARMS format{};
    format.ulSamplesPerSec = AudioFormatRate;
    format.usBitsPerSample = AudioFormatBits;
    mciSendCommand(AudioDeviceId, MCI_SET, FormatFlags, &format, 0);
}

} // namespace

bool StartPlayback() {
    if (!DeviceOpen.load(std::memory_order_relaxed)) {
        PlaybackStarted.store(false, std::memory_order_relaxed);
        return false;
    }
    SetFormat();
    // Set before the cue point is posted, because PausePlayback, which the sound window calls when
    // mixing runs too far ahead, does nothing while this is false.
    PlaybackStarted.store(true, std::memory_order_relaxed);
    PlaybackPaused.store(false, std::memory_order_relaxed);
    // Mixes buffer 0 at once, before the device reaches it.
    WinPostMsg(SoundWindow, MM_MCICUEPOINT, 1, 1);
    SendRecorded(MCI_STOP, MCI_WAIT);
    SendRecorded(MCI_SEEK, MCI_TO_START);
    // Only the play result is returned, and it replaces whatever stop and seek left in
    // LastMciError.
    return SendRecorded(MCI_PLAY, 0);
}

bool StopPlayback() {
    PlaybackStarted.store(false, std::memory_order_relaxed);
    if (!DeviceOpen.load(std::memory_order_relaxed)) {
        return false;
    }
    PlaybackPaused.store(false, std::memory_order_relaxed);
    return SendRecorded(MCI_STOP, MCI_WAIT);
}

bool PausePlayback() {
    // The flag is tested first, so no command goes out unless playback was started. The result is
    // not recorded in LastMciError.
    if (!PlaybackStarted.load(std::memory_order_relaxed) ||
        SendToDevice(MCI_PAUSE, 0) != MCIERR_SUCCESS) {
        return false;
    }
    PlaybackPaused.store(true, std::memory_order_relaxed);
    return true;
}

bool ResumePlayback() {
    if (!PlaybackStarted.load(std::memory_order_relaxed) ||
        !PlaybackPaused.load(std::memory_order_relaxed) ||
        SendToDevice(MCI_RESUME, 0) != MCIERR_SUCCESS) {
        return false;
    }
    PlaybackPaused.store(false, std::memory_order_relaxed);
    return true;
}
