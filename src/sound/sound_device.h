// The audio device, its looping playlist over the two mix buffers, and the sound window whose
// cue-point notifications drive the mixer.
#pragma once

#include "platform/dos.h"
#include "platform/mci.h"
#include "platform/pm.h"

#include <atomic>
#include <cstdint>

// Cue, data, branch for buffer 0; the same for buffer 1; an empty entry that is never reached.
constexpr int32_t PlaylistEntries = 7;
extern PLAYLISTENTRY Playlist[PlaylistEntries];

extern uint16_t AudioDeviceId;
extern std::atomic<bool> DeviceOpen;
extern std::atomic<bool> PlaybackStarted;
extern std::atomic<bool> PlaybackPaused;
extern std::atomic<uint32_t> LastMciError; // of the last open, stop, seek or play
extern MCI_OPEN_PARMS OpenParams;
extern const uint32_t AudioFormatRate; // 11025
extern const uint16_t AudioFormatBits; // 8

extern HAB SoundAnchor;
extern HMQ SoundQueue;
extern HWND SoundWindow; // an object window of the main thread; 0 until created
extern TID SoundThreadId;

// Program start, before the window system: the sound state and the mixer channels are clear.
void SoundUnitInit();
// Main thread, once, after the main window exists: clears the buffers and channels, builds
// the playlist, creates the sound window (its messages are dispatched by this thread's loop)
// and the sound thread, and opens the device. Without an audio device the game stays silent.
void SoundStartup();
// Main thread, after its message loop: stops a started playback and releases the sound
// thread, which has ended by then. The device stays open.
void SoundShutdown();

// The "Sound Driver" class procedure: each MM_MCICUEPOINT mixes the next buffer, or pauses the
// device when the mixing is more than ten buffers ahead of the game.
MRESULT SoundWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// The sound thread: pumps the sound anchor's loop and never touches the sound window.
void SoundThread(uintptr_t Argument);
