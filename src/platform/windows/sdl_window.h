// An SDL window owned by the window system (internal).
#pragma once

#include <SDL.h>
#include <memory>

struct SdlWindowCloser {
    void operator()(SDL_Window* Window) const { SDL_DestroyWindow(Window); }
};

using OwnedSdlWindow = std::unique_ptr<SDL_Window, SdlWindowCloser>;
