// Message boxes: always a line on stderr, and a real box on the display thread; the frame
// window takes no input meanwhile, nor afterwards what was typed while the box was up. A quit
// signal closes the box as OK would.
#include "platform/pm.h"
#include "platform/windows/display.h"
#include "platform/windows/quit_signals.h"

#include <SDL.h>
#include <cstdio>

ULONG WinMessageBox(HWND, HWND, const char* Text, const char* Caption, ULONG, ULONG) {
    const char* text = Text != nullptr ? Text : "";
    const char* caption = Caption != nullptr ? Caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (OnDisplayThread()) {
        EnterModal();
        MessageBoxShowing(true);
        SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
        MessageBoxShowing(false);
        DropPendingInput();
        LeaveModal();
    }
    return MBID_OK;
}
