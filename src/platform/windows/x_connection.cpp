// SDL's X connection, from the window-manager information SDL gives about a window.
#include "platform/windows/x_connection.h"

#include <SDL_syswm.h>

Display* XConnectionOf(SDL_Window* Window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (Window == nullptr || !SDL_GetWindowWMInfo(Window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}
