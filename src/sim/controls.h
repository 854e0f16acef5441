// The controls: a pointer position or a joystick reading turned into a driver's steering and
// throttle, or into the free camera's flight in watch mode. Pure mappings: whoever reads the
// devices (the game's live input, a tool) hands the reading in.
#pragma once

#include "sim/tick_inputs.h"

#include <cstdint>

enum class ThrottleCommand { Accelerate, Brake, Coast };

// A pointer position on the whole screen, origin bottom-left, y growing upward.
struct PointerReading {
    int32_t X;
    int32_t Y;
    int32_t ScreenWidth; // pixels; a screen that reports no size counts as one pixel
    int32_t ScreenHeight;
};

// The counts of the joystick's two axes and their rest counts from the calibration pass.
struct JoystickReading {
    int32_t X;
    int32_t Y;
    int32_t XCentre;
    int32_t YCentre;
};

// The driving keys held: the arrow keys or W A S D.
constexpr uint32_t KeyLeft = 1u << 0;
constexpr uint32_t KeyRight = 1u << 1;
constexpr uint32_t KeyAccelerate = 1u << 2;
constexpr uint32_t KeyBrake = 1u << 3;

// The wheel the keys turn: -KeyWheelLock (full left) .. KeyWheelLock, turned KeyWheelStep a
// tick while a key is held and back towards straight as fast once none is.
struct KeyWheel {
    int32_t Turn;
};
constexpr int32_t KeyWheelLock = 100;
constexpr int32_t KeyWheelStep = 15;

// Steering input of a full deflection: 40 at rest, 25 at speed 300, 10 at top speed.
int32_t SteeringGain(int32_t Speed);
// Speed change per step that a command asks for at Speed.
int32_t ThrottleFor(ThrottleCommand Command, int32_t Speed);

// Steer and Throttle of a car at Speed from the pointer (screen centre = neutral) or the stick.
void DriveByPointer(const PointerReading& Pointer, int32_t Speed, DriverInputs& Inputs);
void DriveByJoystick(const JoystickReading& Stick, int32_t Speed, DriverInputs& Inputs);

// Steer, Throttle and the cross-hair of a car at Speed from the keys Held: the wheel ramps
// steadily (its share of a full deflection), up accelerates, down brakes, neither coasts; the
// cross-hair stands where a pointer driving so would.
void DriveByKeys(uint32_t Held, int32_t Speed, KeyWheel& Wheel, DriverInputs& Inputs);

// The free camera's turn and move at Heading: the pointer turns first and moves along the new
// heading; the stick moves along the old heading and turns afterwards.
CameraCommand FlyByPointer(const PointerReading& Pointer, int32_t Heading);
CameraCommand FlyByJoystick(const JoystickReading& Stick, int32_t Heading);
