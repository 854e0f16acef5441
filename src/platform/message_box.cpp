// Message boxes: always a line on stderr, and a real box once the window system has video.
#include "platform/pm.h"

#include <SDL.h>
#include <cstdio>

ULONG WinMessageBox(HWND, HWND, const char* Text, const char* Caption, ULONG, ULONG) {
    const char* text = Text != nullptr ? Text : "";
    const char* caption = Caption != nullptr ? Caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
    }
    return MBID_OK;
}
