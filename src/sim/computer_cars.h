// The computer drivers and the push-apart collisions of all cars.
#pragma once

#include "sim/cars.h"

#include <cstdint>

struct CourseGrid;
struct RaceState;
struct RaceEvents;

// A uniform draw in 0..n-1 (n >= 1) from Seed, which it advances. A race starts from seed 0, so
// every race draws the same numbers.
int32_t Random(uint32_t& Seed, int32_t n);

// Reach of a car's outline from its centre, at index (angle off the heading) div 10, 0..18.
extern const int32_t CarReach[19];
// Body colours of the cars by slot (1..7); entry 0 is unused.
extern const uint8_t CarColours[8];

// True when the cell 400 units from the car along Angle (0..359) is road; outside the grid is
// off-road.
bool RoadAhead(const CourseGrid& Course, const CarState& Car, int32_t Angle);

// What one car's collision test found.
struct CarContact {
    bool Ahead;              // at least one overlapping car lay ahead
    uint32_t DriversTouched; // bit d: the car overlapped driver slot d's car
};

// Tests the car at (X, Z) with Heading against slots 0..Count except Self: pushes X and Z out of
// every overlap and slows Speed for every overlap ahead. The other cars are not changed. A touch
// of a slot below HeardSlots (the driven cars) is noted in the contact.
CarContact CollideWithCars(const CarTableType& Table, int32_t HeardSlots, int32_t& X, int32_t& Z,
                           int32_t& Speed, int32_t Heading, int32_t Self);

// One step of the computer cars in slot order; a touch of a driven car (in watch mode, of the
// standing car in slot 0) is an impact for its driver slot.
void StepComputerCars(RaceState& State, const CourseGrid& Course, RaceEvents& Events);
