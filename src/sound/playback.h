// Starting, pausing and stopping the audio output of the mixed buffers.
#pragma once

// Game-logic thread, at the start of its run: plays the two buffers in a loop from the start,
// mixing buffer 0 at once. True when the device accepted the play command; false (and silent)
// without an audio device.
bool StartPlayback();
// Sound shutdown: true when a started device stopped.
bool StopPlayback();
// Main thread (and the mixing guard): true when a started playback was paused by this call.
bool PausePlayback();
// Main thread: true when a playback paused through PausePlayback plays on.
bool ResumePlayback();
