// Drawing the course map and writing it as a PNG.
#include "course_map.h"

#include "check_steps.h"

#include "platform/files.h"
#include "platform/png_file.h"
#include "render/palette.h"
#include "sim/laps.h"
#include "world/course.h"
#include "world/polygon.h"
#include "world/world_loading.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Paints the loaded course into a square picture, layer over layer, and encodes it as a PNG. The
// layers work with z growing downwards, and one turn at the end puts +z at the top. CourseUnitsOf
// and PixelOf convert between pixels and course units, 100 units to a cell, and all painting goes
// through Plot, which clips. The world and the palette must have been loaded by ReadCourse.
constexpr int32_t Side = CourseSize * MapCellPixels;
constexpr int32_t FinishSquare = 4; // pixels of one square of the chequered line

// The course position at the middle of a pixel, in course units.
int32_t CourseUnitsOf(int32_t Pixel) {
    // Doubling keeps the half pixel in whole numbers: pixel 0 gives 100 / 16 = 6 and pixel 8, the
    // first of the next cell, 1700 / 16 = 106.
    return (2 * Pixel + 1) * 100 / (2 * MapCellPixels);
}

int32_t PixelOf(int32_t CourseUnits) {
    return CourseUnits * MapCellPixels / 100;
}

void Plot(CourseMap& Map, int32_t X, int32_t Y, uint32_t Colour) {
    // Outlines and car lines may leave the course, so pixels outside are dropped here; without the
    // test X = Width would land in the next row.
    if (X >= 0 && X < Map.Width && Y >= 0 && Y < Map.Height) {
        Map.Pixels[static_cast<size_t>(Y * Map.Width + X)] = Colour;
    }
}

// Bresenham's line, both ends drawn.
void DrawLine(CourseMap& Map, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint32_t Colour) {
    // dy is held negative, so error weighs both axes at once. From (0, 0) to (3, 1) it starts at 3
    // - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    const int32_t dx = std::abs(X1 - X0);
    const int32_t dy = -std::abs(Y1 - Y0);
    const int32_t stepX = X0 < X1 ? 1 : -1;
    const int32_t stepY = Y0 < Y1 ? 1 : -1;
    int32_t error = dx + dy;
    while (true) {
        Plot(Map, X0, Y0, Colour);
        if (X0 == X1 && Y0 == Y1) {
            return;
        }
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            X0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            Y0 += stepY;
        }
    }
}

void FillCell(CourseMap& Map, int32_t Column, int32_t Row, uint32_t Colour) {
    for (int32_t y = 0; y < MapCellPixels; ++y) {
        for (int32_t x = 0; x < MapCellPixels; ++x) {
            Plot(Map, Column * MapCellPixels + x, Row * MapCellPixels + y, Colour);
        }
    }
}

void DrawCells(CourseMap& Map, const CheckReport& Report) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const bool offRoad = IsOffRoad(CheckedWorld().Course, column, row);
            FillCell(Map, column, row, offRoad ? MapOffRoad : MapRoad);
        }
    }
    for (const CheckFinding& f : Report.Findings()) {
        if (f.Kind == FindingKind::SignPost) {
            FillCell(Map, f.Column - 3, f.Line - 2, MapSignPost);
        }
    }
}

bool InCheckpoint(int32_t X, int32_t Y) {
    return AtCheckpoint(CourseUnitsOf(X), CourseUnitsOf(Y));
}

// The finish zone chequered, the checkpoint zone's edge traced.
void DrawLapMarks(CourseMap& Map) {
    for (int32_t y = 0; y < Map.Height; ++y) {
        for (int32_t x = 0; x < Map.Width; ++x) {
            if (InFinishZone(CourseUnitsOf(x), CourseUnitsOf(y))) {
                // Pixels 0 to 3 both ways are dark, x 4 to 7 beside them light.
                const bool dark = (x / FinishSquare + y / FinishSquare) % 2 == 0;
                Plot(Map, x, y, dark ? MapFinishDark : MapFinishLight);
            }
            // An edge pixel lies in the zone with at least one of its four neighbours outside.
            const bool edge =
                InCheckpoint(x, y) && (!InCheckpoint(x + 1, y) || !InCheckpoint(x - 1, y) ||
                                       !InCheckpoint(x, y + 1) || !InCheckpoint(x, y - 1));
            if (edge) {
                Plot(Map, x, y, MapCheckpoint);
            }
        }
    }
}

// The scene list is in drawing units after loading; the map is in course units.
void DrawOutlines(CourseMap& Map) {
    const SceneList& scene = CheckedWorld().World;
    for (int32_t n = 0; n < scene.Count; ++n) {
        const WorldPolygon& p = scene.Polygons[n];
        const uint32_t colour = PaletteColour(p.Colour);
        for (int32_t v = 0; v < p.VertexCount; ++v) {
            // The last corner joins back to the first.
            const int32_t w = (v + 1) % p.VertexCount;
            DrawLine(Map, PixelOf(p.X[v] / WorldScale), PixelOf(p.Z[v] / WorldScale),
                     PixelOf(p.X[w] / WorldScale), PixelOf(p.Z[w] / WorldScale), colour);
        }
    }
}

void DrawCarLines(CourseMap& Map, const CourseRun& Watch) {
    for (const CarRun& car : Watch.Cars) {
        const uint32_t colour = PaletteColour(car.Colour);
        // Starts at 1 to have a previous position; a car with no recorded lap draws nothing.
        for (size_t i = 1; i < car.Line.size(); ++i) {
            DrawLine(Map, PixelOf(car.Line[i - 1].first), PixelOf(car.Line[i - 1].second),
                     PixelOf(car.Line[i].first), PixelOf(car.Line[i].second), colour);
        }
    }
}

// Drawn as the course file reads, row 0 first, the map is the course seen from below; seen from
// above, as the driver and the game's own map have it, +z is up.
void TurnUpsideDown(CourseMap& Map) {
    for (int32_t top = 0, bottom = Map.Height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(Map.Pixels.begin() + top * Map.Width,
                         Map.Pixels.begin() + (top + 1) * Map.Width,
                         Map.Pixels.begin() + bottom * Map.Width);
    }
}

} // namespace

uint32_t PaletteColour(uint8_t Index) {
    const PaletteEntry& e = Palette[Index];
    // Red 0x12, green 0x34 and blue 0x56 give 0x123456.
    return uint32_t{e.Red} << 16 | uint32_t{e.Green} << 8 | e.Blue;
}

CourseMap DrawCourseMap(const CheckReport& Report, const CourseRun& Watch) {
    CourseMap map{Side, Side, std::vector<uint32_t>(static_cast<size_t>(Side * Side))};
    // Later layers cover earlier ones, and the turn comes last because the others place row 0 at
    // the top.
    DrawCells(map, Report);
    DrawLapMarks(map);
    DrawOutlines(map);
    DrawCarLines(map, Watch);
    TurnUpsideDown(map);
    return map;
}

bool WriteCourseMap(const CourseMap& Map, const std::string& Path, std::string& Reason) {
    const std::vector<uint8_t> png = EncodePng(Map.Pixels.data(), Map.Width, Map.Height);
    if (png.empty()) {
        Reason = "the picture could not be encoded";
        return false;
    }
    return WriteWholeFile(Path, png.data(), png.size(), Reason);
}
