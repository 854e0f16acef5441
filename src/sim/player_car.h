// A driven car's model: throttle, grip reserve, skid, and the motion carried in thousandths.
#pragma once

#include "sim/cars.h"

#include <cstdint>

struct CourseGrid;
struct DriverEvents;

constexpr int32_t TopSpeed = 600;
constexpr int32_t EyeHeight = 20;

// A mod 360, taken into 0..359 for negative A.
inline int32_t WrapAngle(int32_t A) {
    const int32_t r = A % 360;
    return r < 0 ? r + 360 : r;
}

// The way the car goes: rolling backwards it drives against its travel direction.
inline int32_t DrivingDirection(const PlayerCarState& Car) {
    return Car.Speed < 0 ? WrapAngle(Car.TravelDir + 180) : Car.TravelDir;
}

// Engine sound rate for a speed: 8000 at rest, 28000 at 300, 48000 at top speed.
inline int32_t EngineRate(int32_t Speed) {
    return Speed * 40000 / TopSpeed + 8000;
}

// Standstill along the current heading: no step, no carry, no steering, no grip reserve, no
// skid.
void ResetPlayerMotion(PlayerCarState& Car);

// One step of Car from its Steer and Throttle on Course. Leaves the whole units to move in StepX
// and StepZ (the caller adds them to X and Z); the engine's speed and what the tyres did go to
// Events.
void StepPlayerCar(PlayerCarState& Car, const CourseGrid& Course, DriverEvents& Events);
