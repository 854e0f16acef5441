// The procedure of the game's client window ("MyWindow"): blitter set-up on every change of
// the visible region, palettes, keys and menu commands, pause on focus loss, titles, close.
#pragma once

#include "platform/pm.h"

constexpr const char* ClientClassName = "MyWindow";
constexpr const char* GameTitle = "Lane-Blitz !";

// The main thread's anchor block; set before the frame window is created.
extern HAB AnchorBlock;

// Until window word 0 holds the address of DisplayState, only WM_CREATE is handled here and
// everything else goes to the default procedure.
MRESULT ClientWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2);
