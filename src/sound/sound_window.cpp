// The sound window's procedure and the sound thread.
#include "sound/sound_device.h"

#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/sound_guard.h"

MRESULT SoundWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    if (Message != MM_MCICUEPOINT) {
        return WinDefWindowProc(Window, Message, Mp1, Mp2);
    }
    if (!AdmitNextMix()) {
        PausePlayback();
        return 0;
    }
    // The device must not read the buffer while it is written.
    MciDeviceLock lock;
    MixNextBuffer();
    return 0;
}

// The sound anchor's loop. The sound window belongs to the main thread, whose loop dispatches
// the cue points, and this thread has no queue of its own, so its loop ends at once. It leaves
// the sound window, the queue and the anchor alone: they are the main thread's, in use until
// the process ends.
void SoundThread(uintptr_t) {
    QMSG message;
    while (WinGetMsg(SoundAnchor, &message, 0, 0, 0) != FALSE) {
        WinDispatchMsg(SoundAnchor, &message);
    }
}
