// Pointer and joystick mappings for the race and for the watch camera.
#include "sim/controls.h"

#include "angles/angles.h"
#include "sim/cars.h"
#include "sim/player_car.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An axis that did not answer during calibration (rest count 0) reads as centred.
int32_t AxisOffset(int32_t count, int32_t centre) {
    return centre == 0 ? 0 : count - centre;
}
int32_t AxisDivisor(int32_t centre) {
    return centre == 0 ? 1 : centre;
}

// A screen that reports no size would divide by zero; one pixel keeps the mappings defined.
int32_t ScreenSide(int32_t Pixels) {
    return std::max(Pixels, 1);
}

// Beyond the dead band, below the neutral value accelerates and above it brakes.
ThrottleCommand PedalCommand(int32_t offset, int32_t deadBand) {
    if (std::abs(offset) <= deadBand) {
        return ThrottleCommand::Coast;
    }
    return offset < 0 ? ThrottleCommand::Accelerate : ThrottleCommand::Brake;
}

CameraCommand Move(int32_t move, int32_t heading, int32_t turn) {
    return {ScaledSin(move, heading), ScaledCos(move, heading), WrapAngle(turn)};
}

} // namespace

int32_t SteeringGain(int32_t Speed) {
    return (TopSpeed - Speed) * 30 / TopSpeed + 10;
}

int32_t ThrottleFor(ThrottleCommand Command, int32_t Speed) {
    const int32_t s = Speed * 12 / 601;
    switch (Command) {
    case ThrottleCommand::Accelerate:
        return 12 - s;
    case ThrottleCommand::Brake:
        return -24;
    case ThrottleCommand::Coast:
        break;
    }
    return -(s / 2);
}

void DriveByJoystick(const JoystickReading& Stick, int32_t Speed, DriverInputs& Inputs) {
    const int32_t gain = SteeringGain(Speed);
    Inputs.Steer = AxisOffset(Stick.X, Stick.XCentre) * gain / AxisDivisor(Stick.XCentre);
    // Pushed forward the count falls below its rest value.
    const ThrottleCommand command =
        PedalCommand(AxisOffset(Stick.Y, Stick.YCentre), Stick.YCentre / 4);
    Inputs.Throttle = ThrottleFor(command, Speed);
}

void DriveByPointer(const PointerReading& Pointer, int32_t Speed, DriverInputs& Inputs) {
    const int32_t width = ScreenSide(Pointer.ScreenWidth);
    const int32_t height = ScreenSide(Pointer.ScreenHeight);
    const int32_t half = std::max(width / 2, 1);
    Inputs.Steer = (Pointer.X - half) * SteeringGain(Speed) / half;
    // The pointer's y grows upward, so the upper half of the screen accelerates.
    const ThrottleCommand command = PedalCommand(height / 2 - Pointer.Y, height / 16);
    Inputs.Throttle = ThrottleFor(command, Speed);
}

void DriveByKeys(uint32_t Held, int32_t Speed, KeyWheel& Wheel, DriverInputs& Inputs) {
    const bool left = (Held & KeyLeft) != 0;
    const bool right = (Held & KeyRight) != 0;
    if (left != right) {
        Wheel.Turn = std::clamp(Wheel.Turn + (right ? KeyWheelStep : -KeyWheelStep), -KeyWheelLock,
                                KeyWheelLock);
    } else {
        Wheel.Turn -= std::clamp(Wheel.Turn, -KeyWheelStep, KeyWheelStep);
    }
    Inputs.Steer = Wheel.Turn * SteeringGain(Speed) / KeyWheelLock;
    const bool up = (Held & KeyAccelerate) != 0;
    const bool down = (Held & KeyBrake) != 0;
    ThrottleCommand command = ThrottleCommand::Coast;
    if (up != down) {
        command = up ? ThrottleCommand::Accelerate : ThrottleCommand::Brake;
    }
    Inputs.Throttle = ThrottleFor(command, Speed);
    // Half way up or down the picture for the pedals, across it with the wheel.
    const int32_t pedal =
        command == ThrottleCommand::Accelerate ? 1 : (command == ThrottleCommand::Brake ? -1 : 0);
    Inputs.CrossHair = {CrossHairAtRest.X + Wheel.Turn * (CrossHairAtRest.X - 1) / KeyWheelLock,
                        CrossHairAtRest.Y + pedal * CrossHairAtRest.Y / 2};
}

CameraCommand FlyByJoystick(const JoystickReading& Stick, int32_t Heading) {
    const int32_t move =
        (-AxisOffset(Stick.Y, Stick.YCentre) * 23 / AxisDivisor(Stick.YCentre)) * 3;
    const int32_t turn = AxisOffset(Stick.X, Stick.XCentre) * 10 / AxisDivisor(Stick.XCentre);
    return Move(move, Heading, turn);
}

CameraCommand FlyByPointer(const PointerReading& Pointer, int32_t Heading) {
    const int32_t move = Pointer.Y * 150 / ScreenSide(Pointer.ScreenHeight) - 75;
    const int32_t turn = Pointer.X * 32 / ScreenSide(Pointer.ScreenWidth) - 16;
    return Move(move, WrapAngle(Heading + turn), turn);
}
