// The first SDL joystick or game controller as the game port's axis source.
#pragma once

#include <cstdint>

// Axes 0 and 1 of the first joystick as game-port read counts: 500 at rest, 0 to 1000 over the
// travel. False (nothing written) when no joystick is connected or the window system is not
// initialised. Callable from any thread; opens the joystick on first use and again after it
// was unplugged.
bool SdlJoystickAxisReads(int32_t* XReads, int32_t* YReads);
