// Checks of the loaded course against the race's own places: the start grids and whether a
// lap can be driven at all.
#pragma once

#include "check_report.h"

#include "world/course.h"

#include <cstdint>
#include <vector>

struct GridPlace {
    const char* Grid; // "race" or "watch"
    int32_t Slot;     // 0 is the player's car
    int32_t X;
    int32_t Z;
};

struct StartGrids {
    std::vector<GridPlace> Places;
    int32_t Heading; // the race's start heading, the way a lap leaves the line
};

// Sets up a race and a watch run with the game's own set-ups and takes down where every car
// starts. Leaves the car table as the watch set-up made it.
StartGrids TakeStartGrids();

// Where the grids stand, and a problem for every car that starts off the road.
void CheckStartGrids(const StartGrids& Grids, CheckReport& Report);

// Whether the course has a way round (world/way_round.h): a lap from the road just past the line
// (in the start heading), through the checkpoint zone, to the road just short of the line.
// Where there is none, the problem stands at the farthest road reached.
void CheckLapPossible(CheckReport& Report);

// How far along a lap each cell lies: the cells the way round's search crosses from the road
// just past the finish line to it; -1 for the line itself, off-road cells and road no lap
// reaches.
struct LapDistances {
    int32_t Cells[CourseSize][CourseSize]; // [row][column]
};
void MeasureLapDistances(LapDistances& Distances);
