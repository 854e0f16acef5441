// Sound start-up and shutdown: the device state, the playlist and the sound window.
#include "sound/sound_device.h"

#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/wave_samples.h"

#include <cstring>

// Start-up resets the state, clears the buffers, builds the playlist and creates the sound window
// before it opens the device, because the open call needs both the playlist and the window handle.
// Once playback starts, the device loops through the playlist and its cue points reach the sound
// window, which has the next buffer mixed. DeviceOpen decides whether StartPlayback may proceed,
// and PlaybackStarted tells shutdown whether there is something to stop.
PLAYLISTENTRY Playlist[PlaylistEntries];
uint16_t AudioDeviceId = 0;
std::atomic<bool> DeviceOpen{false};
std::atomic<bool> PlaybackStarted{false};
std::atomic<bool> PlaybackPaused{false};
std::atomic<uint32_t> LastMciError{0};
MCI_OPEN_PARMS OpenParams;
const uint32_t AudioFormatRate = 11025;
const uint16_t AudioFormatBits = 8;

HAB SoundAnchor = 0;
HMQ SoundQueue = 0;
HWND SoundWindow = 0;
TID SoundThreadId = 0;

namespace {

// A buffer lasts 1102 / 11025 s, about 100 ms, so the cue falls halfway through and leaves about
// 50 ms to mix the other one.
constexpr uint32_t CueOffset = 150;           // MMTIME units of 1/3000 s: 50 ms into each buffer
constexpr ULONG SoundClassStyle = 0x34000001; // move notify, save bits, clip siblings and children
constexpr uint32_t SoundThreadStack = 16384;
constexpr uint32_t OpenFlags = MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE;

// Zeroing LoadedSampleCount makes the next LoadWave fill slot 0 again, so waves have to be loaded
// after SoundStartup.
void ResetDeviceState() {
    LoadedSampleCount = 0;
    DeviceOpen.store(false, std::memory_order_relaxed);
    PlaybackStarted.store(false, std::memory_order_relaxed);
    SoundThreadId = 0;
}

void BuildPlaylist() {
    std::memset(Playlist, 0, sizeof Playlist);
    for (uint32_t buffer = 0; buffer < 2; ++buffer) {
        PLAYLISTENTRY* group = &Playlist[3 * buffer];
        group[0] = {CUEPOINT_OPERATION, buffer, CueOffset, 0};
        group[1] = {DATA_OPERATION, reinterpret_cast<uintptr_t>(MixBuffers[buffer]), MixBufferBytes,
                    0};
        // The third value is the index of the entry to continue at: buffer 0 goes on to entry 3,
        // the cue of buffer 1, which returns to entry 0.
        group[2] = {BRANCH_OPERATION, 0, buffer == 0 ? 3u : 0u, 0};
    }
}

void CreateSoundWindow() {
    SoundAnchor = WinInitialize(0);
    SoundQueue = WinCreateMsgQueue(SoundAnchor, 0);
    WinRegisterClass(SoundAnchor, "Sound Driver", SoundWindowProc, SoundClassStyle, 0);
    SoundWindow = WinCreateWindow(HWND_OBJECT, "Sound Driver", "", 0, 0, 0, 0, 0, HWND_OBJECT,
                                  HWND_BOTTOM, 0, nullptr, nullptr);
    DosCreateThread(&SoundThreadId, SoundThread, 0, CREATE_READY, SoundThreadStack);
    DosSetPriority(PRTYS_THREAD, PRTYC_FOREGROUNDSERVER, 0, SoundThreadId);
}

void OpenDevice() {
    OpenParams = MCI_OPEN_PARMS{};
    OpenParams.hwndCallback = SoundWindow;
    OpenParams.pszDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    OpenParams.pszElementName = Playlist;
    // No device id exists yet, hence the 0; the open call hands the id back in OpenParams.
    const uint32_t result = mciSendCommand(0, MCI_OPEN, OpenFlags, &OpenParams, 0);
    LastMciError.store(result, std::memory_order_relaxed);
    AudioDeviceId = OpenParams.usDeviceID;
    DeviceOpen.store(result == MCIERR_SUCCESS, std::memory_order_relaxed);
}

} // namespace

void SoundUnitInit() {
    ResetDeviceState();
    ClearMixerChannels();
}

void SoundStartup() {
    ResetDeviceState();
    std::memset(MixBuffers, 0, sizeof MixBuffers);
    BuildPlaylist();
    ClearMixerChannels();
    if (SoundWindow == 0) {
        CreateSoundWindow();
    }
    OpenDevice();
}

void SoundShutdown() {
    if (PlaybackStarted.load(std::memory_order_relaxed)) {
        StopPlayback();
    }
    if (SoundWindow != 0) {
        WinPostMsg(SoundWindow, WM_QUIT, 0, 0);
    }
    // The sound thread's loop ended right after it started; release the thread.
    if (SoundThreadId != 0) {
        DosWaitThread(&SoundThreadId, DCWW_WAIT);
        SoundThreadId = 0;
    }
}
