// The display thread's wait, and the wake-up that any thread gives it inside the process, so
// that a hand-off never goes through the X server (internal).
#pragma once

#include <SDL.h>

// Display thread, when SDL video starts: false when SDL has no event type left for the wake-up
// of its own wait.
bool StartDisplayWake();
// Display thread, when SDL video ends.
void StopDisplayWake();

// Any thread: the display thread's wait returns at once, or its next one does.
void WakeDisplayThread();
// The same from a signal handler (async-signal-safe); SDL's own wait, used while no X
// connection is known, sees it only at its time-out.
void WakeDisplayThreadFromSignal();

// Display thread: the next SDL event, waiting at most TimeoutMs (at least 0) for one, or for a
// wake-up. False when it woke up or timed out without one. With an X connection it waits on
// that connection and on the wake-up together; without (no frame window yet, or a driver other
// than X11) it waits in SDL, which a wake-up reaches through SDL's queue.
bool WaitForDisplayEvent(SDL_Event& Event, int TimeoutMs);

// The wait itself: until InputFd (-1 for none) is readable, a wake-up comes or TimeoutMs pass.
// Wake-ups given before the wait end it at once; all of them are taken by the one wait.
enum class WakeReason { Input, WokenUp, TimedOut };
WakeReason WaitForInputOrWake(int InputFd, int TimeoutMs);
