// The way back to the road: where the player's car last drove on it, and how long it has been
// off it since.
#pragma once

#include <cstdint>

// 5 s of 55 ms ticks: from then on an excursion is long enough to say how to come back.
constexpr int32_t OffRoadHintTicks = 91;

// The road cell the player's car last stood on after a step, and the way it was driving there.
struct RoadCellRecord {
    int32_t Column;
    int32_t Row;
    int32_t Heading;
};

// Game-logic thread, under WorldMutex.
extern RoadCellRecord LastRoadCell;
extern int32_t OffRoadTicks; // steps since the car left the road (up to the hint, and one more)

// Race set-up: the start counts as the last road cell, whatever the course has there.
void StartRoadTracking();

// After the player's move in each race step: notes a road cell, or counts the excursion and,
// once per excursion after OffRoadHintTicks, says how to come back.
void TrackRoad();

// Puts the player's car on the centre of the last road cell, facing the way it drove there, at
// standstill with any skid ended. The lap state is left as it is: the car only goes back along
// the way it came, so no part of a lap is skipped.
void ReturnToRoad();
