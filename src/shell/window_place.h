// The main window as the player left it: place, size and fullscreen, kept in the preferences
// from one run to the next. Main thread only.
#pragma once

#include "platform/pm.h"
#include "shell/display_state.h"

// Places and shows the frame where it was last left, kept inside the screen, and makes it
// fullscreen again if it was. With nothing remembered, it is centred at 1:1 as always.
void PlaceRememberedWindow(const DisplayStateRecord& Display);
// Remembers the frame's place and size outside fullscreen, and whether it is fullscreen, and
// saves the preferences.
void RememberWindowPlace(const DisplayStateRecord& Display);

// Wanted's size held to Least..Screen, then its place moved so that all of it is on the screen.
SWP KeepInsideScreen(SWP Wanted, const SIZEL& Least, const SIZEL& Screen);
