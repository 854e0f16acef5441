// What one viewer of a race sees and hears that no other viewer shares: the camera that follows
// its car, and the computer cars' engines heard from where it stands. Kept outside RaceState, so
// that two machines running one race agree on the race whoever watches it.
#pragma once

#include "sim/cars.h"
#include "sim/race_events.h"
#include "sim/race_state.h"

#include <cstdint>

// How a car's engine reaches the viewer after a step.
struct CarHearing {
    int32_t Distance; // Manhattan, to the listening position
    int32_t Closing;  // -50..50: positive while the car comes closer
};

constexpr int32_t HearingRange = 1000;

struct RaceViewer {
    int32_t Slot; // the driver slot whose car this viewer drives (race)
    int32_t CameraX;
    int32_t CameraY;
    int32_t CameraZ;
    int32_t CameraHeading;
    // Watch mode: where the engines were heard from in the last step (the camera after it).
    int32_t ListenX;
    int32_t ListenZ;
    int32_t LastDistance[MaxComputerCars + 1]; // each car's distance at its last hearing
    CarHearing Heard[MaxComputerCars + 1];     // of the last step
};

// The viewer of driver Slot (race) or of the free camera (watch), as the race's set-up leaves
// it: each car's distance from the viewer's car on the grid, in watch mode none yet.
void StartViewing(RaceViewer& Viewer, const RaceState& State, int32_t Slot);

// After each step: the camera follows the viewer's car (or the free camera), and every car but
// the viewer's own is heard again; after a restart the viewer starts again as on the grid.
void FollowStep(RaceViewer& Viewer, const RaceState& State, const RaceEvents& Events);

// True when Slot is a car this viewer hears: not its own, and within the car table.
bool HearsCar(const RaceViewer& Viewer, const RaceState& State, int32_t Slot);
