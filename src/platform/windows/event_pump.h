// The display thread's event pump: SDL events into messages, wake-ups, presents (internal).
#pragma once

#include <cstdint>

// Registers our own SDL event types; false when SDL has none left.
bool StartEventPump();
void StopEventPump();

// Display thread: waits for an SDL event (a post or a present wakes it; at most 250 ms), handles
// it and refreshes the pointer cache when due. One event at a time, so the messages an event
// brings are dispatched before the next event changes the window again.
void PumpDisplayEvents();
// Display thread: refreshes the pointer cache when it is 50 ms old (about a frame), so a loop
// kept busy by posted messages still keeps the pointer fresh.
void RefreshPointerWhenDue();

// Any thread: makes the display thread's wait return at once.
void WakeDisplayThread();
// Any thread: asks the display thread to present the staged image (one request at a time).
void RequestPresent();
