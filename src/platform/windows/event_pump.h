// The display thread's event pump: SDL events into messages, wake-ups, presents (internal).
#pragma once

#include <cstdint>

// Sets up the display thread's wake-up; false when SDL has no event type left for it.
bool StartEventPump();
void StopEventPump();

// Display thread: waits for an SDL event (a post or a present wakes it, within the process; at
// most 250 ms), handles it, presents a staged image when one is asked for and refreshes the
// pointer cache when due. One event at a time, so the messages an event brings are dispatched
// before the next event changes the window again.
void PumpDisplayEvents();
// Display thread: refreshes the pointer cache when it is 50 ms old (about a frame) and the
// pointer is away from our windows (over them, motion events keep it fresh), so a loop kept
// busy by posted messages still keeps the pointer fresh.
void RefreshPointerWhenDue();

// Any thread: asks the display thread to present the staged image (one request at a time).
void RequestPresent();
