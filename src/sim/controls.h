// The controls: pointer or joystick turned into the player's steering and throttle, or into the
// free camera's flight in watch mode. No state of their own; every call reads the input afresh.
#pragma once

#include <cstdint>

enum class ThrottleCommand { Accelerate, Brake, Coast };

// Steering input of a full deflection: 40 at rest, 25 at speed 300, 10 at top speed.
int32_t SteeringGain(int32_t Speed);
// Speed change per step that a command asks for at Speed.
int32_t ThrottleFor(ThrottleCommand Command, int32_t Speed);

// Writes PlayerCar.Steer and PlayerCar.Throttle from the joystick when one was found, else from
// the pointer (screen centre = neutral). Game-logic thread, under WorldMutex.
void ReadRaceControls();
// Turns and moves the free camera (CameraX, CameraZ, CameraHeading) from the same inputs.
void MoveWatchCamera();
