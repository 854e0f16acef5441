// The procedure of the game's client window ("MyWindow"): blitter set-up on every change of
// the visible region, palettes, keys and menu commands, pause on focus loss (and in a race of
// laps while a menu is open), titles, where the notices are shown, close.
#pragma once

#include "platform/pm.h"

constexpr const char* ClientClassName = "MyWindow";
constexpr const char* GameTitle = "Lane-Blitz !";

// The main thread's anchor block; set before the frame window is created.
extern HAB AnchorBlock;

// Main thread, at start-up: `notices = picture` draws the notices on the picture in a window
// too, not only in fullscreen.
void PreferNoticesOnPicture(bool Preferred);

// Until window word 0 holds the address of DisplayState, only WM_CREATE is handled here and
// everything else goes to the default procedure.
MRESULT ClientWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
