// Per-thread message queues behind WinPostMsg and WinGetMsg (platform-internal).
#pragma once

#include "platform/pm.h"

// The calling thread's queue, 0 when it has none.
HMQ CurrentThreadQueue();
// Appends to Queue in posting order; false when the queue is gone.
bool PostToQueue(HMQ Queue, HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
