// The kartloop program: runs the game and leaves without global destructors under a live worker.
#include "shell/kartloop_main.h"

#include <cstdio>
#include <cstdlib>

int main() {
    const int exitCode = KartloopMain();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
