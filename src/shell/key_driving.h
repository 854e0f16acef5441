// Driving with the keyboard beside the pointer and the joystick: the driving keys the main
// thread sees held, and on the game-logic thread whether they or the pointer (or the stick)
// drive each tick.
#pragma once

#include "platform/pm.h"
#include "sim/controls.h"
#include "sim/tick_inputs.h"

#include <cstdint>

// Main thread, at start-up: the keys drive unless `keyboard = off` in the preferences.
void StartKeyDriving();
// Main thread, for each key press and release (WM_CHAR's flags, character and virtual key):
// true when it was a driving key, the arrows or W A S D without Ctrl or Alt.
bool FollowDrivingKey(USHORT Flags, USHORT Character, USHORT VirtualKey);
// Main thread: an opening menu or the focus going elsewhere takes the releases away, so no key
// stays held.
void ReleaseDrivingKeys();

// The game-logic thread's side, in the live input.
class KeyDriving {
  public:
    // After the pointer or the stick filled Inputs: a driving key pressed takes the wheel, and
    // the keys keep it, the car coasting straight once they are let go, until the pointer or
    // the stick moves by more than a tenth of the screen. While the keys have it, Inputs'
    // steering, throttle and cross-hair are theirs.
    void Drive(int32_t Speed, DriverInputs& Inputs);

  private:
    KeyWheel Wheel{};
    bool KeysDrive = false;
    CrossHairPoint PointerWhenTaken{}; // where the pointer or stick stood when the keys took it
};
