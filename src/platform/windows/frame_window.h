// The frame window on its SDL window: menu strip, client image and input (internal; display
// thread only).
#pragma once

#include "platform/drawing/canvas.h"
#include "platform/pm.h"

#include <SDL.h>

// Closes the frame's SDL window; WinDestroyWindow calls it.
void DestroyFrameWindow(HWND Frame);
// True when the event was the frame's (also when modality made it ignore the event).
bool FrameTakesEvent(const SDL_Event& Event);
// A quit request with no dialog up: WM_CLOSE for the client, or WM_QUIT when there is no frame.
void FrameTakesQuit();

// The frame's SDL window for Frame or its client, nullptr for any other window.
SDL_Window* FrameSdlWindow(HWND Window);
// The frame's SDL window, nullptr while there is no frame.
SDL_Window* CurrentFrameSdlWindow();
// The frame whose client Window is, 0 when there is none.
HWND FrameOfClient(HWND Window);
// The client's visible rectangles in its own coordinates (origin bottom-left), top band first,
// left to right; the number written. 0 while hidden or minimised.
int ClientVisibleRects(HWND Client, RECTL* Rects, int Capacity);
// The client's image as last blitted; the menu strip is drawn over the window separately.
Canvas* FrameClientImage();
// Shows the client image under the menu strip.
void ShowFrame();
