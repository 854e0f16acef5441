// The offscreen display with a message queue on the test's thread, and key presses as SDL
// would deliver them.
#pragma once

#include "platform/pm.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

// Opens a window system without screen or sound for the life of the object, into whose queue
// PushPress puts keys for DispatchUntilQuit to work through.
struct HeadlessDisplay {
    HeadlessDisplay() {
        // Both drivers are chosen before WinInitialize, since SDL reads these variables when it
        // starts up.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Anchor = WinInitialize(0);
        Queue = WinCreateMsgQueue(Anchor, 0);
    }
    ~HeadlessDisplay() {
        WinDestroyMsgQueue(Queue);
        WinTerminate(Anchor);
    }
    HAB Anchor = 0;
    HMQ Queue = 0;
};

inline void PushPress(SDL_Keycode Key) {
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = Key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
        SDL_PushEvent(&event);
    }
}

inline void DispatchUntilQuit() {
    QMSG message;
    // WinGetMsg stops answering TRUE once it takes WM_QUIT, so something dispatched here must post
    // that.
    while (WinGetMsg(0, &message, 0, 0, 0) == TRUE) {
        WinDispatchMsg(0, &message);
    }
}
