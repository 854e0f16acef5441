// A lost X connection ends the process at once, with one line on stderr and exit code 1.
#include "platform/windows/display_loss.h"

#include "platform/windows/quit_signals.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::atomic_flag Ending;

// Xlib's own handler calls exit(), which runs the global destructors while the render thread
// and the audio callback still use what they destroy, and SDL's teardown of a window would
// then wait for a server that is gone. Nothing can be shown any more, so nothing is undone.
int EndOnDisplayLoss(Display*) {
    // Xlib gives up the connection's lock while a thread waits on the server, so the display
    // thread and one blitting or asking for the pointer can all find the loss at once. The
    // first says so and ends the process; the others wait for that end, since an _Exit of
    // theirs could cut the line short and one of their own would say it twice.
    if (Ending.test_and_set()) {
        for (;;) {
            pause();
        }
    }
    // The message box's child holds a connection of its own; its parent finds the loss on the
    // next event pump after the box and says it once.
    if (!InMessageBoxProcess()) {
        std::fputs("Display lost: the connection to the display has ended, the game stops\n",
                   stderr);
        std::fflush(nullptr);
    }
    std::_Exit(1);
}

} // namespace

void EndProcessOnDisplayLoss() {
    XSetIOErrorHandler(EndOnDisplayLoss);
}
