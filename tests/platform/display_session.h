// A headless display for window-system tests: the offscreen video driver, a message queue on
// this thread, and SDL input injected as a user's would arrive.
#pragma once

#include "platform/pm.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

struct DisplaySession {
    DisplaySession() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Anchor = WinInitialize(0);
        Queue = WinCreateMsgQueue(Anchor, 0);
    }
    ~DisplaySession() {
        WinDestroyMsgQueue(Queue);
        WinTerminate(Anchor);
    }
    HAB Anchor = 0;
    HMQ Queue = 0;
};

inline void PushKey(SDL_Keycode Sym, Uint16 Mod, bool Down, Uint32 WindowId) {
    SDL_Event event{};
    event.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId;
    event.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = Sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(Sym);
    event.key.keysym.mod = Mod;
    SDL_PushEvent(&event);
}

inline void PushPress(SDL_Keycode Sym, Uint16 Mod, Uint32 WindowId) {
    PushKey(Sym, Mod, true, WindowId);
    PushKey(Sym, Mod, false, WindowId);
}

inline void PushWindowEvent(Uint8 What, Uint32 WindowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = What;
    event.window.windowID = WindowId;
    SDL_PushEvent(&event);
}

inline void PushClick(int X, int Y, Uint32 WindowId) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = WindowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = X;
        event.button.y = Y;
        SDL_PushEvent(&event);
    }
}

// What a window manager, SIGTERM or Ctrl+C send; it also marks the end of injected input.
inline void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Dispatches until WM_QUIT.
inline void RunUntilQuit() {
    QMSG message;
    while (WinGetMsg(0, &message, 0, 0, 0) == TRUE) {
        WinDispatchMsg(0, &message);
    }
}
