// Where the pointer is on the desktop, asked of the X server itself (internal; display thread).
#pragma once

#include <SDL.h>

// SDL keeps its global position from raw-motion events alone, so an absolute move that brings
// none (remote desktops, tablets, synthetic moves) would leave it behind: the server is asked
// instead, through Window's connection. False where Window is not an X11 window; Where is then
// left alone.
bool QueryDesktopPointer(SDL_Window* Window, SDL_Point& Where);
