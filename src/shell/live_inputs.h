// The game's own input: the pointer or the joystick, the keys the player pressed, and the timer.
#pragma once

#include "shell/key_driving.h"
#include "sim/input_source.h"

#include <cstdint>

class LiveInputs : public InputSource {
  public:
    // The timer's count the race starts from (the set-up sets TickCount to 0).
    void Start() { LastTick = 0; }
    // The clock since the last tick, driver Slot's controls from the joystick when one was
    // found (else from the pointer, the screen's centre neutral) or from the driving keys while
    // they have the wheel, the keys asked for since, and the cross-hair where the pointer or the
    // stick stands (or where the keys put it); in watch mode the camera's flight.
    bool NextInputs(const RaceState& State, TickInputs& Inputs) override;

    int32_t Slot = 0; // the player's own driver slot: another than 0 in a network race

  private:
    int32_t LastTick = 0;
    KeyDriving Keys;
};
