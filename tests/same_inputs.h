// Whether two ticks' inputs are the same in every field of every driver slot: what a demo must
// give back of what was recorded.
#pragma once

#include "sim/tick_inputs.h"

inline bool SameInputs(const TickInputs& A, const TickInputs& B) {
    bool same = A.Clock == B.Clock && A.Camera.StepX == B.Camera.StepX &&
                A.Camera.StepZ == B.Camera.StepZ && A.Camera.Turn == B.Camera.Turn;
    for (int32_t d = 0; d < MaxDrivers; ++d) {
        const DriverInputs& a = A.Drivers[d];
        const DriverInputs& b = B.Drivers[d];
        same = same && a.Steer == b.Steer && a.Throttle == b.Throttle && a.Events == b.Events &&
               a.CrossHair.X == b.CrossHair.X && a.CrossHair.Y == b.CrossHair.Y;
    }
    return same;
}
