// What a desktop gives the frame window beyond the original system: fullscreen, the screenshot
// key, the cursor over the picture, the icon (internal; display thread only).
#pragma once

#include "platform/pm.h"

#include <SDL.h>

// The window manager's borders around a window (SDL_GetWindowBordersSize), zero where none
// decorates it.
struct WindowBorders {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};
// A fullscreen frame has no borders, and just after fullscreen the window manager has not yet
// put them back: for that frame these are the borders it had before, the ones it goes back to,
// so sizes and places asked for in and just after fullscreen come out as they do in a window.
WindowBorders BordersOf(SDL_Window* Window);

// F11, Alt+Enter, F12 and Print (releases and repeats included) are taken here; false for
// every other key.
bool TakeDesktopKey(HWND Frame, const SDL_KeyboardEvent& Key);
// Hides the system cursor while the fullscreen frame's pointer is below the menu strip at
// WindowY, no menu is open and pictures arrive (a race that runs), and shows it otherwise.
void FollowCursor(SDL_Window* Window, int WindowY, bool MenuOpen);
// True for a while after the frame went into or out of fullscreen: the pointer's place in the
// window changes under it then, with its window's place told later, so motion reported in the
// window says nothing sure about the screen.
bool PointerPlaceSettling();
// The frame is gone: a frame made later is settled from the start.
void ForgetPointerSettling();
// In fullscreen the window is the screen: a pointer at Global (SDL's desktop, origin top-left)
// becomes a point of the SV_CXSCREEN x SV_CYSCREEN screen, origin bottom-left, by its place in
// the window. False, and nothing written, while the frame is not fullscreen.
bool FullscreenPointer(const SDL_Point& Global, POINTL* Point);
// The mapping itself: Global's place in Window (x, y, w, h on SDL's desktop) scaled onto a
// ScreenWidth x ScreenHeight screen with its origin bottom-left, held inside it.
POINTL WindowPointOnScreen(const SDL_Point& Global, const SDL_Rect& Window, LONG ScreenWidth,
                           LONG ScreenHeight);
