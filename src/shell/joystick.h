// The game-port joystick reader: counts how long each axis bit stays set after a fire of the
// one-shots, takes the first pass as the rest position and publishes the counts.
#pragma once

#include <atomic>
#include <cstdint>

// While PollCount holds this value, the next pass is the calibration pass.
constexpr int32_t CalibrationPollCount = 5000;

// Written only by the reader. Readers look at the counts only after they have seen
// JoystickPresent (stored with release after the rest counts; load it with acquire).
extern std::atomic<int32_t> PollCount; // port reads per pass
extern std::atomic<int32_t> JoystickX; // reads of the last pass with the X bit set
extern std::atomic<int32_t> JoystickY;
extern std::atomic<int32_t> JoystickXCentre; // counts at rest, from the calibration pass
extern std::atomic<int32_t> JoystickYCentre;
extern std::atomic<bool> JoystickPresent; // set once by the calibration pass, never cleared

// One pass: fire the one-shots, read the port PollCount times, publish the counts, and during
// calibration decide whether a joystick is there. False when none is (the reader then ends).
bool ReadJoystickPass();

// Thread body: a pass, a 55 ms sleep, until StopRequested is seen after a sleep.
void JoystickReader(uintptr_t Unused);
