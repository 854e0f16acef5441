// The pointer's place on the X server's root window, one round trip.
#include "platform/windows/desktop_pointer.h"

#include "platform/windows/x_connection.h"

#include <X11/Xlib.h>

bool QueryDesktopPointer(SDL_Window* Window, SDL_Point& Where) {
    Display* display = XConnectionOf(Window);
    if (display == nullptr) {
        return false;
    }
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons)) {
        return false; // on another screen of the display
    }
    Where = {rootX, rootY};
    return true;
}
