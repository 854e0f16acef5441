// Reads the live devices into a tick's inputs.
#include "shell/live_inputs.h"

#include "platform/pm.h"
#include "render/frame.h"
#include "shell/coordination.h"
#include "shell/joystick.h"
#include "shell/race_requests.h"
#include "sim/controls.h"

namespace {

// The screen size goes with the position, since a pointer position can only be related to the
// screen's centre with both.
PointerReading ReadPointer() {
    POINTL point{0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &point);
    return {point.x, point.y, ScreenWidth.load(std::memory_order_relaxed),
            ScreenHeight.load(std::memory_order_relaxed)};
}

JoystickReading ReadJoystick() {
    return {JoystickX.load(std::memory_order_relaxed), JoystickY.load(std::memory_order_relaxed),
            JoystickXCentre.load(std::memory_order_relaxed),
            JoystickYCentre.load(std::memory_order_relaxed)};
}

} // namespace

// Call this once per tick: each call moves LastTick on, so a second call would report only the
// clock since the first.
bool LiveInputs::NextInputs(const RaceState& State, TickInputs& Inputs) {
    const int32_t now = TickCount.load(std::memory_order_relaxed);
    // With LastTick at 100 and the count at 130, Clock is 30.
    Inputs.Clock = now - LastTick;
    LastTick = now;
    DriverInputs& driver = Inputs.Drivers[Slot];
    driver.Events = TakeRaceEvents();
    // JoystickPresent is stored after the counts it guards: read it first.
    const bool stick = JoystickPresent.load(std::memory_order_acquire);
    const JoystickReading joystick = stick ? ReadJoystick() : JoystickReading{};
    const PointerReading pointer = stick ? PointerReading{} : ReadPointer();
    driver.CrossHair = stick ? CrossHairOfStick(joystick) : CrossHairOfPointer(pointer);
    // Watching returns before Keys.Drive, so who has the wheel stays as it was.
    if (State.Watch) {
        Inputs.Camera = stick ? FlyByJoystick(joystick, State.CameraHeading)
                              : FlyByPointer(pointer, State.CameraHeading);
        return true;
    }
    const int32_t speed = State.Drivers[Slot].PlayerCar.Speed;
    if (stick) {
        DriveByJoystick(joystick, speed, driver);
    } else {
        DriveByPointer(pointer, speed, driver);
    }
    // This comes last because it compares the cross-hair set above with where the keys took over,
    // and overwrites the pointer's or stick's controls while the keys drive.
    Keys.Drive(speed, driver);
    return true;
}
