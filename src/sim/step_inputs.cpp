// The steps' inputs: live from the timer, keys and controls, or from the demo being replayed.
#include "sim/step_inputs.h"

#include "sim/cars.h"
#include "sim/controls.h"
#include "sim/coordination.h"
#include "sim/demo_run.h"
#include "sim/player_car.h"
#include "sim/race_events.h"

#include <algorithm>
#include <climits>

int32_t StepTickCount = 0;

namespace {

// The tick being stepped: what the live inputs were, for the recorder, or what the demo says.
DemoTick Current = DemoStartTick;
int32_t PreviousTickCount = 0;

// A camera flown far enough by a hostile demo stops at the edge of the numbers instead of
// wrapping round.
int32_t AddClamped(int32_t Value, int32_t Step) {
    return static_cast<int32_t>(
        std::clamp(int64_t{Value} + Step, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

} // namespace

void StartStepInputs() {
    StepTickCount = 0;
    PreviousTickCount = 0;
    Current = DemoStartTick;
    if (CurrentDemoRole == DemoRole::Recording) {
        RecordStartChecksum();
    } else if (CurrentDemoRole == DemoRole::Replaying) {
        CheckReplayChecksum();
    }
}

bool BeginStep(uint32_t& Events) {
    // Keys pressed during a replay are no part of the recorded race.
    const uint32_t liveEvents = TakeRaceEvents();
    if (CurrentDemoRole == DemoRole::Replaying) {
        if (!NextReplayTick(Current)) {
            Events = 0;
            return false;
        }
        StepTickCount = PreviousTickCount + Current.Clock;
    } else {
        StepTickCount = TickCount.load(std::memory_order_relaxed);
        Current = DemoStartTick;
        Current.Clock = StepTickCount - PreviousTickCount;
        Current.Events = liveEvents;
    }
    PreviousTickCount = StepTickCount;
    Events = Current.Events;
    return true;
}

void TakeRaceControls() {
    if (CurrentDemoRole == DemoRole::Replaying) {
        PlayerCar.Steer = Current.Steer;
        PlayerCar.Throttle = Current.Throttle;
        return;
    }
    ReadRaceControls();
    Current.Steer = PlayerCar.Steer;
    Current.Throttle = PlayerCar.Throttle;
}

void TakeCameraMove() {
    if (CurrentDemoRole == DemoRole::Replaying) {
        CameraX = AddClamped(CameraX, Current.CameraStepX);
        CameraZ = AddClamped(CameraZ, Current.CameraStepZ);
        CameraHeading = WrapAngle(CameraHeading + Current.CameraTurn);
        return;
    }
    const int32_t x = CameraX;
    const int32_t z = CameraZ;
    const int32_t heading = CameraHeading;
    MoveWatchCamera();
    Current.CameraStepX = CameraX - x;
    Current.CameraStepZ = CameraZ - z;
    Current.CameraTurn = WrapAngle(CameraHeading - heading);
}

void EndStep() {
    if (CurrentDemoRole == DemoRole::Recording) {
        RecordTick(Current);
    } else if (CurrentDemoRole == DemoRole::Replaying) {
        CheckReplayChecksum();
    }
}
