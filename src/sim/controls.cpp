// Pointer and joystick mappings for the race and for the watch camera.
#include "sim/controls.h"

#include "angles/angles.h"
#include "platform/pm.h"
#include "sim/cars.h"
#include "sim/coordination.h"
#include "sim/joystick.h"
#include "sim/player_car.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct JoystickReading {
    int32_t X;
    int32_t Y;
    int32_t XCentre;
    int32_t YCentre;
};

struct ScreenSize {
    int32_t Width;
    int32_t Height;
};

JoystickReading ReadJoystick() {
    return {JoystickX.load(std::memory_order_relaxed), JoystickY.load(std::memory_order_relaxed),
            JoystickXCentre.load(std::memory_order_relaxed),
            JoystickYCentre.load(std::memory_order_relaxed)};
}

// An axis that did not answer during calibration (rest count 0) reads as centred.
int32_t AxisOffset(int32_t count, int32_t centre) {
    return centre == 0 ? 0 : count - centre;
}
int32_t AxisDivisor(int32_t centre) {
    return centre == 0 ? 1 : centre;
}

// A screen that reports no size would divide by zero; one pixel keeps the mappings defined.
ScreenSize ReadScreen() {
    return {std::max(ScreenWidth.load(std::memory_order_relaxed), 1),
            std::max(ScreenHeight.load(std::memory_order_relaxed), 1)};
}

POINTL ReadPointer() {
    POINTL point{0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &point);
    return point;
}

// Beyond the dead band, below the neutral value accelerates and above it brakes.
ThrottleCommand PedalCommand(int32_t offset, int32_t deadBand) {
    if (std::abs(offset) <= deadBand) {
        return ThrottleCommand::Coast;
    }
    return offset < 0 ? ThrottleCommand::Accelerate : ThrottleCommand::Brake;
}

void ReadJoystickControls(int32_t gain) {
    const JoystickReading j = ReadJoystick();
    PlayerCar.Steer = AxisOffset(j.X, j.XCentre) * gain / AxisDivisor(j.XCentre);
    // Pushed forward the count falls below its rest value.
    const ThrottleCommand command = PedalCommand(AxisOffset(j.Y, j.YCentre), j.YCentre / 4);
    PlayerCar.Throttle = ThrottleFor(command, PlayerCar.Speed);
}

void ReadPointerControls(int32_t gain) {
    const POINTL p = ReadPointer();
    const ScreenSize screen = ReadScreen();
    const int32_t half = std::max(screen.Width / 2, 1);
    PlayerCar.Steer = (p.x - half) * gain / half;
    // The pointer's y grows upward, so the upper half of the screen accelerates.
    const ThrottleCommand command = PedalCommand(screen.Height / 2 - p.y, screen.Height / 16);
    PlayerCar.Throttle = ThrottleFor(command, PlayerCar.Speed);
}

void MoveCamera(int32_t move) {
    CameraX += ScaledSin(move, CameraHeading);
    CameraZ += ScaledCos(move, CameraHeading);
}

void FlyByJoystick() {
    const JoystickReading j = ReadJoystick();
    const int32_t move = (-AxisOffset(j.Y, j.YCentre) * 23 / AxisDivisor(j.YCentre)) * 3;
    const int32_t turn = AxisOffset(j.X, j.XCentre) * 10 / AxisDivisor(j.XCentre);
    // The stick moves along the old heading and turns afterwards.
    MoveCamera(move);
    CameraHeading = WrapAngle(CameraHeading + turn);
}

void FlyByPointer() {
    const POINTL p = ReadPointer();
    const ScreenSize screen = ReadScreen();
    const int32_t move = p.y * 150 / screen.Height - 75;
    const int32_t turn = p.x * 32 / screen.Width - 16;
    // The pointer turns first and moves along the new heading.
    CameraHeading = WrapAngle(CameraHeading + turn);
    MoveCamera(move);
}

bool UseJoystick() {
    return JoystickPresent.load(std::memory_order_acquire);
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

void ReadRaceControls() {
    const int32_t gain = SteeringGain(PlayerCar.Speed);
    if (UseJoystick()) {
        ReadJoystickControls(gain);
    } else {
        ReadPointerControls(gain);
    }
}

void MoveWatchCamera() {
    if (UseJoystick()) {
        FlyByJoystick();
    } else {
        FlyByPointer();
    }
}
