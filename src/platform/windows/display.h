// The connection to the display: which thread owns SDL video, and modal state (internal).
#pragma once

#include "platform/pm.h"

// True on the thread whose WinInitialize brought up SDL video.
bool OnDisplayThread();
// True between a successful connection and WinTerminate on the display thread.
bool DisplayReady();

// While a dialog or message box runs the frame window must ignore input itself: nothing else
// enforces modality when no window manager runs.
void EnterModal();
void LeaveModal();
bool ModalActive();
// Drops the keys and clicks still waiting, so that a release or a click meant for a box that
// has just closed cannot reach the frame window.
void DropPendingInput();
