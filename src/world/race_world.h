// The loaded course as a race sees it: the road grid, the scenery, the car model and the backdrop,
// read once at start-up and never changed by a race, so any number of races can share it.
#pragma once

#include "world/course.h"
#include "world/course_title.h"
#include "world/polygon.h"
#include "world/way_round.h"

#include <cstdint>

constexpr int32_t BackdropRows = 200;

struct RaceWorld {
    CourseGrid Course;
    SceneList World;                      // drawing units
    WorldPolygon CarModel[CarModelParts]; // drawing units
    // Palette index that fills each screen row (0 = top) before the scene is drawn.
    int32_t BackdropColour[BackdropRows];
    uint64_t CourseHash;                       // of the two course files; 0 when unreadable
    char CourseTitle[MaxCourseTitleChars + 1]; // the course file's title line
    WayRound Route;                            // the way round, from the grid
};
