// Start-up world loading: the scenery and sign posts read, enlarged to drawing units, the start
// view and the backdrop.
#include "world/world_loading.h"

#include "angles/angles.h"
#include "world/course.h"
#include "world/course_hash.h"
#include "world/object_list.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Nearest whole number to the square root (an integer sum never lies exactly on a half).
int32_t RoundedSquareRoot(int64_t Value) {
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(Value)));
    while (root * root > Value) {
        --root;
    }
    while ((root + 1) * (root + 1) <= Value) {
        ++root;
    }
    return static_cast<int32_t>(Value - root * root > root ? root + 1 : root);
}

// In 64 bits: scenery far from the origin must not overflow the squares.
int32_t GroundLength(const WorldPolygon& Polygon, int32_t From, int32_t To) {
    const int64_t dx = int64_t{Polygon.X[To]} - Polygon.X[From];
    const int64_t dz = int64_t{Polygon.Z[To]} - Polygon.Z[From];
    return RoundedSquareRoot(dx * dx + dz * dz);
}

// The diagonal 0-2 of a quadrilateral, the longest edge of a triangle, in the ground plane.
int32_t ExtentOf(const WorldPolygon& Polygon) {
    if (Polygon.VertexCount != 3) {
        return GroundLength(Polygon, 0, 2);
    }
    int32_t extent = GroundLength(Polygon, 0, 1);
    const int32_t second = GroundLength(Polygon, 1, 2);
    if (second > extent) {
        extent = second;
    }
    const int32_t third = GroundLength(Polygon, 2, 0);
    if (third > extent) {
        extent = third;
    }
    return extent;
}

void ScaleVertices(WorldPolygon& Polygon, int32_t Factor) {
    for (int32_t v = 0; v < Polygon.VertexCount; ++v) {
        Polygon.X[v] *= Factor;
        Polygon.Y[v] *= Factor;
        Polygon.Z[v] *= Factor;
    }
}

void ScaleScenePolygon(WorldPolygon& Polygon, int32_t Factor) {
    Polygon.ViewDistance *= Factor;
    ScaleVertices(Polygon, Factor);
    int32_t sumX = 0;
    int32_t sumY = 0;
    int32_t sumZ = 0;
    for (int32_t v = 0; v < Polygon.VertexCount; ++v) {
        sumX += Polygon.X[v];
        sumY += Polygon.Y[v];
        sumZ += Polygon.Z[v];
    }
    Polygon.Extent = ExtentOf(Polygon);
    Polygon.CentreX = sumX / Polygon.VertexCount;
    Polygon.CentreY = sumY / Polygon.VertexCount;
    Polygon.CentreZ = sumZ / Polygon.VertexCount;
}

// The car model keeps its given centres: the rear panel's is where its facing is judged from.
void ScaleCarPart(WorldPolygon& Polygon, int32_t Factor) {
    Polygon.ViewDistance *= Factor;
    ScaleVertices(Polygon, Factor);
    Polygon.CentreX *= Factor;
    Polygon.CentreY *= Factor;
    Polygon.CentreZ *= Factor;
    Polygon.Extent = ExtentOf(Polygon);
}

// Sky ramp at the top to ground ramp at the bottom: 100 on row 0, 199 on the last row.
void FillBackdrop(int32_t (&Backdrop)[BackdropRows]) {
    for (int32_t row = 0; row < BackdropRows; ++row) {
        Backdrop[row] = 100 + row * 99 / 199;
    }
}

void KeepTitle(RaceWorld& World, const std::string& Folder) {
    const std::string title = CourseTitle(Folder);
    std::memset(World.CourseTitle, 0, sizeof World.CourseTitle);
    std::memcpy(World.CourseTitle, title.data(), title.size());
}

} // namespace

void ScaleWorld(SceneList& Scene, int32_t Factor) {
    for (int32_t n = 0; n < Scene.Count; ++n) {
        ScaleScenePolygon(Scene.Polygons[n], Factor);
    }
}

void ScaleCarModel(int32_t Factor, WorldPolygon (&Model)[CarModelParts]) {
    for (int32_t m = 0; m < CarModelParts; ++m) {
        Model[m] = CarModelShape[m];
        ScaleCarPart(Model[m], Factor);
    }
}

bool LoadWorld(RaceWorld& World, const std::string& Folder, std::string& Failure) {
    BuildAngleTables();
    if (!LoadObjectList(World.World, Folder)) {
        Failure = ObjectFileMissingText;
        return false;
    }
    if (!LoadCourseSignPosts(World.World, Folder)) {
        Failure = CourseFileMissingText;
        return false;
    }
    ScaleWorld(World.World, WorldScale);
    ScaleCarModel(WorldScale, World.CarModel);
    FillBackdrop(World.BackdropColour);
    return true;
}

bool LoadRaceWorld(RaceWorld& World, const std::string& Folder, std::string& Failure) {
    if (!LoadWorld(World, Folder, Failure)) {
        return false;
    }
    BuildArcSinTable();
    if (!LoadCourseGrid(World.Course, Folder)) {
        Failure = CourseFileMissingText;
        return false;
    }
    FindWayRound(World.Course, World.Route);
    World.CourseHash = CourseHash(Folder);
    KeepTitle(World, Folder);
    return true;
}
