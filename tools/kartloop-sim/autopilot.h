// A driver for the player's car that works the pointer as a person would, for tools and tests.
// Not part of the game: it reads the course and the player's car and only ever moves the pointer.
#pragma once

#include <cstdint>

// Puts the pointer where the next ReadRaceControls will turn it into steering and throttle that
// keep the player's car on the road. Needs ScreenWidth and ScreenHeight to be set.
void SteerByAutopilot();

// The start of a run as the game-logic thread makes it: the watch or the race set-up.
void SetUpRun(bool Watch);

// One tick as the timer and the game-logic thread make it, without either: in a race the
// autopilot (when asked) moves the pointer first, then the race or watch step runs, then
// TickCount advances as the timer would count it.
void RunSimulationTick(bool Watch, bool Autopilot);
