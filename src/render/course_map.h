// The course map: a small top-down view of the road grid in the picture's lower right corner,
// with the start line, the other cars and the viewer's car (or the watch camera).
#pragma once

#include "render/raster.h"
#include "sim/cars.h"
#include "world/course.h"
#include "world/way_round.h"

#include <cstdint>

// One pixel per cell, north (+z) up, two pixels clear of the picture's right and bottom edges:
// 82 x 82 of the 400 x 200 pixels, well under an eighth of the picture.
constexpr int32_t CourseMapLeft = FrameWidth - CourseSize - 2;
constexpr int32_t CourseMapTop = FrameHeight - CourseSize - 2;

constexpr uint8_t MapOffRoadColour = 18; // dark green, against the black road of the scene
constexpr uint8_t MapRoadColour = 24;    // grey
constexpr uint8_t MapStartColour = 31;   // white
constexpr uint8_t MapPlayerColour = 30;  // yellow: no car has it
constexpr uint8_t MapCameraColour = 31;
// The way round's chevrons on the road: the darkest of the greys, black.
constexpr uint8_t MapWayColour = 16;

// What the map shows of the moving things, copied under the world lock.
struct CourseMapView {
    int32_t CarCount;
    struct {
        int32_t X;
        int32_t Z;
        uint8_t Colour;
    } Cars[MaxComputerCars];
    bool Watching;   // the marker is the free camera rather than the player's car
    int32_t MarkerX; // course units
    int32_t MarkerZ;
    int32_t MarkerHeading;
};

// The map's pixel for a course position, held inside the map.
int32_t CourseMapColumn(int32_t X);
int32_t CourseMapRow(int32_t Z);

// Into FrameBuffer: the cells of Course, a chevron on the road at each of the way round's marks
// pointing the way it runs, the start line, a dot per car in its body colour, and the marker (a
// 3 x 3 block with a line along its heading) drawn last so nothing hides it.
void DrawCourseMap(const CourseGrid& Course, const WayRound& Route, const CourseMapView& View);
