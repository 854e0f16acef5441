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

// The sound window belongs to the main thread, whose loop dispatches the cue points; this
// thread keeps a connection and a queue of its own, so the end of its loop can never take the
// sound window or the main thread's connection with it. Nothing is posted to its queue, so it
// waits until the process ends.
void SoundThread(uintptr_t) {
    const HAB anchor = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor, 0);
    QMSG message;
    while (WinGetMsg(anchor, &message, 0, 0, 0) != FALSE) {
        WinDispatchMsg(anchor, &message);
    }
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor);
}
