// Starting, pausing and stopping the audio output of the mixed buffers.
#pragma once

// True when the device accepted the play command; false (and silent) without an audio device.
bool StartPlayback();
bool StopPlayback();
bool PausePlayback();
bool ResumePlayback();
