// The frame window on its SDL window: menu strip, where the client is painted, and input
// (internal; display thread only).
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
// Where a present paints the client: the rows of the window's own surface below the menu
// strip, or of the frame's canvas when that surface is not 32 bits a pixel. Colours are mapped
// from 0x00RRGGBB with MapColour.
struct ClientTarget {
    uint32_t* Pixels;
    int Pitch; // pixels from one row to the next
    int Width;
    int Height;
    const SDL_PixelFormat* Format; // nullptr: the canvas, 0x00RRGGBB as it is
    // The next show sends the whole window (a new surface, an expose, a menu change): whatever
    // the client has not painted since shows as it stands, so all of it is to be painted.
    bool WholeShowDue;
    uint32_t MapColour(uint32_t Colour) const;
};
// False while there is no frame window or no surface to paint.
bool FrameClientTarget(ClientTarget& Target);
// The client's pixels as last presented, 0x00RRGGBB; empty while there is no frame window.
Canvas CopyOfClient();
constexpr int MostShownRects = 50;
// Shows the window: the menu strip and an open drop-down (drawn again only when they have
// changed) and the client. Only the client's Rects (its coordinates, origin top-left; at most
// MostShownRects) are sent to the display unless a whole show is due; Rects null sends the
// whole window.
void ShowFrame(const SDL_Rect* Rects, int Count);
