// A driven car: throttle, ground, grip reserve, normal driving and the skid.
#include "sim/player_car.h"

#include "angles/angles.h"
#include "sim/race_events.h"
#include "world/course.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t RoadGrip = 3000;
constexpr int32_t VergeGrip = 1000;
// Above this speed the verge brakes the car.
constexpr int32_t VergeSpeed = 300;
constexpr int32_t VergeLoss = 12;

void ApplyThrottle(PlayerCarState& p) {
    // A sliding car does not answer the throttle.
    if (p.Skidding) {
        return;
    }
    if (p.Speed < 0) {
        // Rolling backwards: only a positive throttle acts, and nothing holds the speed.
        if (p.Throttle > 0) {
            p.Speed += p.Throttle;
        }
    } else if (p.Speed < TopSpeed || p.Throttle < 0) {
        p.Speed = ClipToRange(p.Speed + p.Throttle, 0, TopSpeed);
    }
}

// The grip of the ground under the car; the verge also takes back the throttle and brakes.
int32_t GroundGrip(PlayerCarState& p, const CourseGrid& course) {
    if (!IsOffRoad(course, p.X / 100, p.Z / 100)) {
        return RoadGrip;
    }
    if (p.Speed > VergeSpeed) {
        if (p.Throttle > 0) {
            p.Speed -= p.Throttle;
        }
        if (p.Speed > VergeSpeed) {
            p.Speed -= VergeLoss;
        }
    }
    return VergeGrip;
}

int32_t SideForce(const PlayerCarState& p) {
    // While sliding the force comes from the angle between the car and its path, not the wheel.
    const int32_t angle =
        p.WasSkidding ? p.Heading + p.YawRate - p.TravelDir : p.Steer * p.Speed / 1000;
    return SinTable[WrapAngle(angle)] * p.Speed / 10;
}

// Excess side force first drains the reserve (with a rising squeal); only an empty reserve
// lets the car break away, one step later.
void SpendGripReserve(PlayerCarState& p, int32_t sideForce, int32_t grip, DriverEvents& events) {
    p.Skidding = false;
    const int32_t excess = std::abs(sideForce) - grip;
    if (excess <= 0) {
        AddSqueal(events, SquealCommand::Stop);
        p.GripReserve = grip;
        return;
    }
    if (p.GripReserve <= 0) {
        p.Skidding = true;
        return;
    }
    p.GripReserve -= excess / 4;
    if (p.GripReserve >= 0) {
        AddSqueal(events, SquealCommand::Volume, (grip - p.GripReserve) * 100 / grip);
    }
    AddSqueal(events, SquealCommand::Start);
}

void Drive(PlayerCarState& p) {
    // Leaving a slide keeps only the part of the speed along the heading.
    if (p.WasSkidding) {
        p.Speed = CosTable[WrapAngle(p.Heading - p.TravelDir)] * p.Speed / 1000;
    }
    const int32_t direction = WrapAngle(p.Steer / 2 + p.Heading);
    p.StepX = SinTable[direction] * p.Speed / 10 + p.CarryX;
    p.StepZ = CosTable[direction] * p.Speed / 10 + p.CarryZ;
    p.YawRate = p.Steer * p.Speed / 1000;
    p.Heading = WrapAngle(p.Heading + p.YawRate);
    p.TravelDir = p.Heading;
}

void Slide(PlayerCarState& p, int32_t grip, DriverEvents& events) {
    AddSqueal(events, SquealCommand::Start);
    p.StepX = SinTable[p.TravelDir] * p.Speed / 10 + p.CarryX;
    p.StepZ = CosTable[p.TravelDir] * p.Speed / 10 + p.CarryZ;
    p.Heading = WrapAngle(p.Heading + p.YawRate);
    // The path is drawn toward the heading, harder with more grip and less speed. A skid needs
    // more side force than grip, so abs(Speed) > grip / 100 and the index stays within -99..99.
    const int32_t drift = NormaliseAngle(p.Heading - p.TravelDir);
    if (std::abs(drift) < 90) {
        const int32_t turn = CosTable[WrapAngle(drift)] * ArcSinTable[grip / p.Speed] / 1000;
        p.TravelDir = WrapAngle(drift > 0 ? p.TravelDir + turn : p.TravelDir - turn);
    }
    const int32_t loss =
        std::abs(SinTable[WrapAngle(p.Heading + p.YawRate - p.TravelDir)] * 40) / 1000;
    // The drift costs speed toward 0 from either side, never past it.
    p.Speed = p.Speed > 0 ? std::max(p.Speed - loss, 0) : std::min(p.Speed + loss, 0);
}

} // namespace

void ResetPlayerMotion(PlayerCarState& Car) {
    Car.StepX = Car.StepZ = 0;
    Car.TravelDir = Car.Heading;
    Car.Speed = 0;
    Car.CarryX = Car.CarryZ = 0;
    Car.Steer = 0;
    Car.YawRate = 0;
    Car.GripReserve = 0;
    Car.Skidding = Car.WasSkidding = false;
}

void StepPlayerCar(PlayerCarState& Car, const CourseGrid& Course, DriverEvents& Events) {
    PlayerCarState& p = Car;
    ApplyThrottle(p);
    Events.EngineSpeed = p.Speed;
    if (p.Speed == 0) {
        p.StepX = p.StepZ = p.CarryX = p.CarryZ = 0;
        p.Skidding = p.WasSkidding = false;
        AddSqueal(Events, SquealCommand::Stop);
        return;
    }
    const int32_t grip = GroundGrip(p, Course);
    SpendGripReserve(p, SideForce(p), grip, Events);
    if (p.Skidding) {
        Slide(p, grip, Events);
    } else {
        Drive(p);
    }
    p.WasSkidding = p.Skidding;
    p.YawRate = p.YawRate * 19 / 20;
    // Whole units go to the loop; the rest is carried with the sign of the motion.
    p.CarryX = p.StepX % 1000;
    p.CarryZ = p.StepZ % 1000;
    p.StepX /= 1000;
    p.StepZ /= 1000;
}
