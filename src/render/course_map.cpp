// Draws the course map from the road grid and the positions copied under the lock.
#include "render/course_map.h"

#include "angles/angles.h"
#include "render/raster.h"
#include "sim/laps.h"
#include "sim/player_car.h"

#include <cstring>

namespace {

constexpr int32_t HeadingLineLength = 4;

// Every frame while the map is shown, and a call or two per cell cost more than the rest of
// the frame: the cells are read in the grid's own bit order and written straight into the rows,
// as the map lies wholly inside the frame. Each row's bits are copied first, since the byte
// stores could alias them and force a reload per cell.
void DrawCells(const CourseGrid& Course) {
    constexpr uint8_t colours[2] = {MapRoadColour, MapOffRoadColour}; // by the off-road bit
    for (int32_t row = 0; row < CourseSize; ++row) {
        uint8_t bits[CourseRowBytes];
        std::memcpy(bits, Course.Rows[row], sizeof bits);
        uint8_t* const out =
            FrameBuffer + CourseMapRow(row * CourseCellUnits) * FrameWidth + CourseMapLeft;
        for (int32_t column = 0; column < CourseSize; ++column) {
            out[column] = colours[bits[column / 8] >> (column % 8) & 1u];
        }
    }
}

void DrawStartLine(const CourseGrid& Course) {
    // The finish zone's left edge, across the road from Z 0 up to its depth.
    const int32_t column = FinishLeft / CourseCellUnits;
    for (int32_t row = 0; row * CourseCellUnits < FinishDepth; ++row) {
        if (!IsOffRoad(Course, column, row)) {
            PutPixel(CourseMapLeft + column, CourseMapRow(row * CourseCellUnits), MapStartColour);
        }
    }
}

// A component in tenths of a pixel, to whole pixels rounded half away from zero.
int32_t Along(int32_t Component) {
    return (Component >= 0 ? Component + 5 : Component - 5) / 10;
}

// A chevron of three pixels pointing along the heading: its point on the mark, its arms one
// pixel back, 135 degrees either side; on road pixels only.
void DrawChevron(const CourseGrid& Course, const WayRoundMark& Mark) {
    const int32_t x = CourseMapLeft + Mark.Column;
    const int32_t y = CourseMapRow(Mark.Row * CourseCellUnits);
    PutPixel(x, y, MapWayColour);
    for (const int32_t turn : {135, 225}) {
        const int32_t heading = WrapAngle(Mark.Heading + turn);
        const int32_t dx = Along(ScaledSin(10, heading));
        const int32_t dz = Along(ScaledCos(10, heading));
        if (!IsOffRoad(Course, Mark.Column + dx, Mark.Row + dz)) {
            PutPixel(x + dx, y - dz, MapWayColour);
        }
    }
}

void DrawMarker(const CourseMapView& View) {
    const uint8_t colour = View.Watching ? MapCameraColour : MapPlayerColour;
    const int32_t x = CourseMapColumn(View.MarkerX);
    const int32_t y = CourseMapRow(View.MarkerZ);
    for (int32_t dy = -1; dy <= 1; ++dy) {
        FillSpan(ClipToRange(y + dy, CourseMapTop, CourseMapTop + CourseSize - 1),
                 ClipToRange(x - 1, CourseMapLeft, CourseMapLeft + CourseSize - 1),
                 ClipToRange(x + 1, CourseMapLeft, CourseMapLeft + CourseSize - 1), colour);
    }
    // Heading 0 is +z, up the map; 90 is +x, to the right.
    const int32_t heading = WrapAngle(View.MarkerHeading);
    for (int32_t d = 2; d <= HeadingLineLength; ++d) {
        const int32_t px = x + Along(ScaledSin(d * 10, heading));
        const int32_t py = y - Along(ScaledCos(d * 10, heading));
        if (px >= CourseMapLeft && px < CourseMapLeft + CourseSize && py >= CourseMapTop &&
            py < CourseMapTop + CourseSize) {
            PutPixel(px, py, colour);
        }
    }
}

} // namespace

int32_t CourseMapColumn(int32_t X) {
    return CourseMapLeft + ClipToRange(X / CourseCellUnits, 0, CourseSize - 1);
}

int32_t CourseMapRow(int32_t Z) {
    return CourseMapTop + CourseSize - 1 - ClipToRange(Z / CourseCellUnits, 0, CourseSize - 1);
}

void DrawCourseMap(const CourseGrid& Course, const WayRound& Route, const CourseMapView& View) {
    DrawCells(Course);
    for (int32_t n = 0; n < Route.MarkCount; ++n) {
        DrawChevron(Course, Route.Marks[n]);
    }
    DrawStartLine(Course);
    for (int32_t n = 0; n < View.CarCount; ++n) {
        PutPixel(CourseMapColumn(View.Cars[n].X), CourseMapRow(View.Cars[n].Z),
                 View.Cars[n].Colour);
    }
    DrawMarker(View);
}
