// Everything a race or watch step takes from outside the world comes in here: the timer's tick
// count, the player's one-shot keys, and the controls or the camera's flight. A demo being
// recorded notes each of them; a demo being replayed stands in for all of them.
#pragma once

#include <cstdint>

// TickCount as the current step saw it at its start; the lap clock reads this, never the
// timer's running count, so a step's lap times cannot change under it. Game-logic thread.
extern int32_t StepTickCount;

// The set-up's last call: the step clock starts at 0; a demo being recorded notes the state the
// race starts from, a demo being replayed checks it.
void StartStepInputs();
// The step's first call: its clock, and the race's one-shot requests (sim/race_events.h bits).
// False once a replayed demo has no more ticks: the step then leaves the world as it is.
bool BeginStep(uint32_t& Events);
// Race: PlayerCar.Steer and PlayerCar.Throttle, from the pointer or the joystick.
void TakeRaceControls();
// Watch: the free camera's turn and move, from the pointer or the joystick.
void TakeCameraMove();
// The step's last call: the tick goes into the demo, or is checked against it.
void EndStep();
