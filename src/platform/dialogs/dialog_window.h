// The running dialog's SDL window and input (internal; display thread only).
#pragma once

#include "platform/pm.h"

#include <SDL.h>

// True when the event was the dialog's window's.
bool DialogTakesEvent(const SDL_Event& Event);
// A quit request while a dialog runs closes the dialog; false when none runs.
bool DialogTakesQuit();
// The SDL window of a running dialog, nullptr for any other window.
SDL_Window* DialogSdlWindow(HWND Dialog);
