// The wave-audio device: one device, its commands, and its output through an SDL audio device
// (or pulled by the caller) at 11025 Hz, unsigned 8-bit mono. The SDL device is open only from
// the play to the stop: an open one wakes its thread every buffer, sound or none.
#include "platform/mci.h"

#include "platform/media/playlist_player.h"
#include "platform/media/steady_offset.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace {

constexpr uint16_t OpenDeviceId = 1;
// 46 ms: half the wake-ups of the audio thread that 256 samples cost, and still small enough
// that a cue point reaches the mixer before the buffer it guards is read (at 1024 samples the
// mixer falls behind and buffers are heard out of order).
constexpr uint16_t DeviceBufferSamples = 512;

struct WaveDevice {
    // Serialises the commands that open and close the SDL output, which wait for the audio
    // callback: never held by the callback, never taken under Lock.
    std::mutex OutputLock;
    std::mutex Lock; // the player and everything it reads; held by the audio callback
    PlaylistPlayer Player;
    bool Open = false;
    bool Pulled = false;          // no output of its own: the caller pulls the samples
    bool Paused = false;          // a pause keeps the place for the resume; a stop forgets it
    SDL_AudioDeviceID Output = 0; // from the play to the stop; 0 when pulled
    uint8_t Silence = 0x80;
    SteadyOffset Offset; // of what the SDL output plays
};

// Never destroyed: an audio callback may still run while the process ends.
WaveDevice& Device() {
    static auto* device = new WaveDevice;
    return *device;
}

std::atomic<bool> PulledOutput{false};

void AudioCallback(void*, Uint8* Stream, int Length) {
    WaveDevice& device = Device();
    std::lock_guard lock(device.Lock);
    // The device's own silence is already on the centre; only what the playlist played moves.
    const int32_t played = PlayPlaylist(device.Player, Stream, Length, device.Silence);
    RemoveSteadyOffset(device.Offset, Stream, played);
}

// Opens the SDL output, still paused; 0 when this machine has no audio output.
SDL_AudioDeviceID OpenAudioOutput(uint8_t& Silence) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(PlaylistSampleRate);
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = DeviceBufferSamples;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output != 0) {
        Silence = obtained.silence;
    }
    return output;
}

// Closes the SDL output, if any; called with OutputLock held, never with Lock: closing waits
// for a callback that may be waiting for Lock.
void CloseAudioOutput(WaveDevice& Device) {
    SDL_AudioDeviceID output = 0;
    {
        std::lock_guard lock(Device.Lock);
        output = Device.Output;
        Device.Output = 0;
    }
    if (output != 0) {
        SDL_CloseAudioDevice(output);
    }
}

uint32_t Open(uint32_t Flags, MCI_OPEN_PARMS* Parameters) {
    const uint32_t needed = MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID;
    if (Parameters == nullptr || (Flags & needed) != needed ||
        (Parameters->pszDeviceType & 0xFFFF) != MCI_DEVTYPE_WAVEFORM_AUDIO ||
        Parameters->pszElementName == nullptr) {
        return MCIERR_MISSING_PARAMETER;
    }
    WaveDevice& device = Device();
    std::lock_guard outputLock(device.OutputLock);
    if (std::lock_guard lock(device.Lock); device.Open) {
        return MCIERR_DEVICE_LOCKED;
    }
    // The machine's audio is there to be opened at the play; nothing plays before.
    const bool pulled = PulledOutput.load(std::memory_order_relaxed);
    if (!pulled && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return MCIERR_DEVICE_NOT_READY;
    }
    std::lock_guard lock(device.Lock);
    device.Open = true;
    device.Pulled = pulled;
    device.Paused = false;
    device.Output = 0;
    device.Offset = SteadyOffset{};
    device.Player = PlaylistPlayer{};
    device.Player.Playlist = static_cast<const PLAYLISTENTRY*>(Parameters->pszElementName);
    device.Player.CueWindow = Parameters->hwndCallback;
    device.Player.DeviceId = OpenDeviceId;
    Parameters->usDeviceID = OpenDeviceId;
    return MCIERR_SUCCESS;
}

uint32_t Close() {
    WaveDevice& device = Device();
    std::lock_guard outputLock(device.OutputLock);
    CloseAudioOutput(device);
    bool pulled = true;
    {
        std::lock_guard lock(device.Lock);
        pulled = device.Pulled;
        device.Open = false;
        device.Player = PlaylistPlayer{};
    }
    if (!pulled) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return MCIERR_SUCCESS;
}

// The play opens the SDL output when none is open (a pause keeps it, so the resume plays on
// without a gap); the stop closes it, so a stopped device has no thread that wakes.
uint32_t Play(WaveDevice& Device) {
    std::lock_guard outputLock(Device.OutputLock);
    bool needsOutput = false;
    {
        std::lock_guard lock(Device.Lock);
        needsOutput = !Device.Pulled && Device.Output == 0;
    }
    uint8_t silence = 0x80;
    const SDL_AudioDeviceID output = needsOutput ? OpenAudioOutput(silence) : 0;
    if (needsOutput && output == 0) {
        return MCIERR_DEVICE_NOT_READY;
    }
    {
        std::lock_guard lock(Device.Lock);
        if (output != 0) {
            Device.Output = output;
            Device.Silence = silence;
        }
        Device.Player.Running = true;
        Device.Paused = false;
    }
    if (output != 0) {
        SDL_PauseAudioDevice(output, 0);
    }
    return MCIERR_SUCCESS;
}

uint32_t Stop(WaveDevice& Device) {
    std::lock_guard outputLock(Device.OutputLock);
    CloseAudioOutput(Device);
    std::lock_guard lock(Device.Lock);
    Device.Player.Running = false;
    Device.Paused = false;
    Device.Offset = SteadyOffset{}; // the next play is a new start
    return MCIERR_SUCCESS;
}

uint32_t SetFormat(uint32_t Flags, const MCI_WAVE_SET_PARMS* Parameters) {
    if (Parameters == nullptr) {
        return MCIERR_MISSING_PARAMETER;
    }
    const bool rateOk = (Flags & MCI_WAVE_SET_SAMPLESPERSEC) == 0 ||
                        Parameters->ulSamplesPerSec == PlaylistSampleRate;
    const bool bitsOk =
        (Flags & MCI_WAVE_SET_BITSPERSAMPLE) == 0 || Parameters->usBitsPerSample == 8;
    return rateOk && bitsOk ? MCIERR_SUCCESS : MCIERR_OUTOFRANGE;
}

// The commands that move the player without opening or closing the output; called with the
// device lock held.
uint32_t Transport(WaveDevice& Device, uint16_t Message, uint32_t Flags) {
    PlaylistPlayer& player = Device.Player;
    switch (Message) {
    case MCI_SEEK:
        if ((Flags & MCI_TO_START) == 0) {
            return MCIERR_MISSING_PARAMETER;
        }
        RewindPlaylist(player);
        return MCIERR_SUCCESS;
    case MCI_PAUSE:
        if (!player.Running && !Device.Paused) {
            return MCIERR_INSTANCE_INACTIVE;
        }
        player.Running = false;
        Device.Paused = true;
        return MCIERR_SUCCESS;
    case MCI_RESUME:
        if (!player.Running && !Device.Paused) {
            return MCIERR_INSTANCE_INACTIVE;
        }
        player.Running = true;
        Device.Paused = false;
        return MCIERR_SUCCESS;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

} // namespace

uint32_t mciSendCommand(uint16_t DeviceId, uint16_t Message, uint32_t Flags, void* Parameters,
                        uint16_t) {
    if (Message == MCI_OPEN) {
        return Open(Flags, static_cast<MCI_OPEN_PARMS*>(Parameters));
    }
    WaveDevice& device = Device();
    {
        std::lock_guard lock(device.Lock);
        if (!device.Open || DeviceId != OpenDeviceId) {
            return MCIERR_INVALID_DEVICE_ID;
        }
    }
    switch (Message) {
    case MCI_CLOSE:
        return Close();
    case MCI_PLAY:
        return Play(device);
    case MCI_STOP:
        return Stop(device);
    case MCI_SET:
        return SetFormat(Flags, static_cast<const MCI_WAVE_SET_PARMS*>(Parameters));
    default:
        break;
    }
    std::lock_guard lock(device.Lock);
    return Transport(device, Message, Flags);
}

MciDeviceLock::MciDeviceLock() {
    Device().Lock.lock();
}

MciDeviceLock::~MciDeviceLock() {
    Device().Lock.unlock();
}

void mciUsePulledOutput(bool Pulled) {
    PulledOutput.store(Pulled, std::memory_order_relaxed);
}

void mciPullOutput(uint8_t* Output, int32_t Count) {
    WaveDevice& device = Device();
    std::lock_guard lock(device.Lock);
    PlayPlaylist(device.Player, Output, Count, device.Silence);
}
