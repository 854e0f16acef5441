// The way back to the road: where a driven car last drove on it, and how long it has been off
// it since.
#pragma once

#include <cstdint>

struct CourseGrid;
struct DriverState;
struct DriverEvents;
struct WayRound;

// 5 s of 55 ms ticks: from then on an excursion is long enough to say how to come back.
constexpr int32_t OffRoadHintTicks = 91;

// The road cell a driven car last stood on after a step, and the way it was driving there.
struct RoadCellRecord {
    int32_t Column;
    int32_t Row;
    int32_t Heading;
};

// Race set-up: the start counts as the last road cell, whatever the course has there.
void StartRoadTracking(DriverState& Driver);

// After the driver's move in each race step: notes a road cell, or counts the excursion and,
// once per excursion after OffRoadHintTicks, gives the off-road hint.
void TrackRoad(DriverState& Driver, const CourseGrid& Course, DriverEvents& Events);

// Puts the car on the centre of the last road cell at standstill with any skid ended, facing
// the way round there (Route; where it has none there, or without a Route, as the rules before
// it had the car: the way it drove there). The lap state is left as it is: the car only goes
// back along the way it came, so no part of a lap is skipped.
void ReturnToRoad(DriverState& Driver, const WayRound* Route, DriverEvents& Events);
