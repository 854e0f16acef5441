// The computer drivers, the push-apart collisions of all cars and the computer cars' engines.
#pragma once

#include "sim/cars.h"

#include <cstdint>

// The generator state: starts at 0 and is never reseeded, so every run draws the same numbers.
extern uint32_t RandomSeed;
// A uniform draw in 0..n-1 (n >= 1).
int32_t Random(int32_t n);

// Reach of a car's outline from its centre, at index (angle off the heading) div 10, 0..18.
extern const int32_t CarReach[19];
// Body colours of the computer cars by slot (1..7); entry 0 is unused.
extern const uint8_t CarColours[8];

// Mixer channel of computer car Slot's engine.
constexpr int32_t EngineChannelOf(int32_t Slot) {
    return Slot + 3;
}
constexpr int32_t ImpactChannel = 2;

// True when the cell 400 units from the car along Angle (0..359) is road; outside the grid is
// off-road.
bool RoadAhead(const CarState& Car, int32_t Angle);

// Tests the car at (X, Z) with Heading against slots 0..Count except Self: pushes X and Z out of
// every overlap and slows Speed for every overlap ahead. The other cars are not changed. True
// when at least one overlapping car lay ahead. A computer car touching slot 0 sounds the impact.
bool CollideWithCars(const CarTableType& Table, int32_t& X, int32_t& Z, int32_t& Speed,
                     int32_t Heading, int32_t Self);

// Sets computer car Index's engine channel from its speed and its distance and closing speed to
// the listening position (PlayerCar.X, PlayerCar.Z); silent from 1000 units on.
void UpdateCarEngineSound(int32_t Index);

// One step of computer cars 1..CarTable.Count in slot order. Game-logic thread, under WorldMutex.
void StepComputerCars();
