// The autopilot: looks along fans of rays for the longest free road and steers toward it
// within the grip, braking when the free road ahead gets short for the speed.
#include "sim/autopilot.h"

#include "angles/angles.h"
#include "sim/controls.h"
#include "sim/player_car.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int32_t RayStep = 20; // course units between two looks along a ray
constexpr int32_t RayLength = 2000;
constexpr int32_t FanHalfWidth = 90; // degrees either side of the heading
constexpr int32_t FanStep = 3;

constexpr int32_t HalfTrack = 40; // the width the ray keeps clear on either side

// Free road along Angle from (X, Z), up to RayLength, wide enough for the car.
int32_t FreeRoad(const CourseGrid& course, int32_t x, int32_t z, int32_t angle) {
    const int32_t across = WrapAngle(angle + 90);
    const int32_t sideX = ScaledSin(HalfTrack, across);
    const int32_t sideZ = ScaledCos(HalfTrack, across);
    for (int32_t d = RayStep; d <= RayLength; d += RayStep) {
        const int32_t px = x + ScaledSin(d, angle);
        const int32_t pz = z + ScaledCos(d, angle);
        if (IsOffRoadAt(course, px, pz) || IsOffRoadAt(course, px + sideX, pz + sideZ) ||
            IsOffRoadAt(course, px - sideX, pz - sideZ)) {
            return d - RayStep;
        }
    }
    return RayLength;
}

struct Aim {
    int32_t Offset; // degrees from the heading
    int32_t Free;   // free road that way
};

// The direction with the most free road, favouring small turns when several are as good.
Aim BestDirection(const CourseGrid& course, const PlayerCarState& p) {
    Aim best{0, -1};
    for (int32_t offset = 0; offset <= FanHalfWidth; offset += FanStep) {
        for (const int32_t signedOffset : {offset, -offset}) {
            const int32_t free = FreeRoad(course, p.X, p.Z, WrapAngle(p.Heading + signedOffset));
            const int32_t score = free - 4 * std::abs(signedOffset);
            if (score > best.Free - 4 * std::abs(best.Offset)) {
                best = {signedOffset, free};
            }
        }
    }
    return best;
}

// Largest yaw per step that stays within the road grip at this speed.
int32_t GripYaw(int32_t speed) {
    int32_t yaw = 1;
    while (yaw < 30 && SinTable[yaw + 1] * std::max(speed, 1) / 10 <= 3000) {
        ++yaw;
    }
    return yaw;
}

// The steering input that makes the wanted yaw at this speed, held within the grip.
int32_t SteerFor(int32_t offset, int32_t speed) {
    const int32_t maxYaw = GripYaw(speed);
    const int32_t yaw = std::clamp(offset / 3, -maxYaw, maxYaw);
    if (speed <= 0) {
        return yaw > 0 ? 40 : (yaw < 0 ? -40 : 0);
    }
    return yaw * 1000 / speed;
}

// The fastest speed at which the car can still turn by the aim's angle within the free road
// ahead without breaking away: the yaw per step allowed by the grip falls with the speed, and the
// steps left before the road ends fall with it too, so speed^2 ~ grip x road / angle.
int32_t CorneringSpeed(const CourseGrid& course, const PlayerCarState& p, const Aim& aim) {
    const int32_t ahead = FreeRoad(course, p.X, p.Z, p.Heading);
    const int64_t limit = int64_t{17190} * ahead / std::max(std::abs(aim.Offset), 1);
    int32_t speed = 0;
    while (speed < TopSpeed && int64_t{speed + 10} * (speed + 10) <= limit) {
        speed += 10;
    }
    return std::max(speed, 100);
}

ThrottleCommand PedalFor(const CourseGrid& course, const PlayerCarState& p, const Aim& aim) {
    const int32_t target = CorneringSpeed(course, p, aim);
    if (p.Speed > target + 30) {
        return ThrottleCommand::Brake;
    }
    return p.Speed < target ? ThrottleCommand::Accelerate : ThrottleCommand::Coast;
}

} // namespace

void DriveByAutopilot(const RaceState& State, const CourseGrid& Course, int32_t Slot,
                      DriverInputs& Inputs) {
    const PlayerCarState& p = State.Drivers[Slot].PlayerCar;
    const Aim aim = BestDirection(Course, p);
    // The steering stays within what a full deflection gives at this speed, as a hand would.
    const int32_t gain = SteeringGain(p.Speed);
    Inputs.Steer = std::clamp(SteerFor(aim.Offset, p.Speed), -gain, gain);
    Inputs.Throttle = ThrottleFor(PedalFor(Course, p, aim), p.Speed);
}
