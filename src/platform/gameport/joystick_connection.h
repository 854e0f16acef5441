// SDL's joystick subsystem, opened and closed with the display connection (internal).
#pragma once

// Display thread, from WinInitialize: the axis source reads joysticks from now on.
void OpenJoysticks();
// Display thread, from WinTerminate: the axis source answers "no joystick" from now on, and no
// reader can still hold the closed joystick.
void CloseJoysticks();
