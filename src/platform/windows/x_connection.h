// SDL's own connection to the X server, for what we ask of it directly (internal; display
// thread).
#pragma once

#include <SDL.h>

using Display = struct _XDisplay;

// The X connection behind Window; nullptr where Window is none or not an X11 window.
Display* XConnectionOf(SDL_Window* Window);
