// The display thread's event pump: SDL events into messages, wake-ups, presents (internal).
#pragma once

#include <cstdint>

// Registers our own SDL event types; false when SDL has none left.
bool StartEventPump();
void StopEventPump();

// Display thread: waits up to 10 ms for an SDL event, handles it and refreshes the pointer
// cache, so a loop built on it keeps the pointer at most 10 ms old. One event at a time, so the
// messages an event brings are dispatched before the next event changes the window again.
void PumpDisplayEvents();

// Any thread: makes the display thread's wait return at once.
void WakeDisplayThread();
// Any thread: asks the display thread to present the staged image (one request at a time).
void RequestPresent();
