// The scene list, the sign-post and car shapes, and the turn-and-mirror placing of a polygon.
#include "world/polygon.h"

#include "angles/angles.h"

#include <cstdio>

namespace {

// Builds the constant shapes from short vertex lists, places a polygon by rewriting its vertices,
// and appends copies to a bounded scene list. The shapes are const, so a caller copies one before
// placing it. A full list shows only in the append's return value; the message is a separate call.
struct Vertex {
    int32_t X, Y, Z;
};

// A two-sided constant shape (Facing -1) with no centre or extent yet.
template <size_t Count>
constexpr WorldPolygon Shape(const Vertex (&Vertices)[Count], int32_t ViewDistance,
                             uint8_t Colour) {
    // Zeroing leaves the centre, the extent and a triangle's vertex 3 at 0.
    WorldPolygon shape{};
    shape.VertexCount = static_cast<int32_t>(Count);
    shape.Facing = -1;
    for (size_t v = 0; v < Count; ++v) {
        shape.X[v] = Vertices[v].X;
        shape.Y[v] = Vertices[v].Y;
        shape.Z[v] = Vertices[v].Z;
    }
    shape.ViewDistance = ViewDistance;
    shape.Colour = Colour;
    return shape;
}

// The rear panel is the one part culled by facing: it shows only from behind the car.
constexpr WorldPolygon RearPanel() {
    WorldPolygon panel = Shape({{-30, 5, -50}, {0, 30, -50}, {30, 5, -50}}, 2000, 17);
    panel.Facing = 0;
    // The mean height of the vertices, (5 + 30 + 5) / 3, cut to 13; CentreX stays 0 by symmetry.
    panel.CentreY = 13;
    panel.CentreZ = -50;
    return panel;
}

} // namespace

const WorldPolygon SignPostTemplate[2] = {
    Shape({{-8, 0, 0}, {-8, 50, 0}, {8, 50, 0}, {8, 0, 0}}, 2000, 22),
    Shape({{-38, 50, 0}, {0, 110, 0}, {38, 50, 0}}, 2000, 18),
};

// The order matters: colours per car go to indices 6 to 8, the two upper sides and the rear panel.
const WorldPolygon CarModelShape[CarModelParts] = {
    Shape({{-30, 5, -20}, {-30, 0, -20}, {-30, 0, -32}, {-30, 5, -32}}, 1000, 24),
    Shape({{30, 5, -20}, {30, 0, -20}, {30, 0, -32}, {30, 5, -32}}, 1000, 24),
    Shape({{-30, 5, 24}, {-30, 0, 24}, {-30, 0, 12}, {-30, 5, 12}}, 1000, 24),
    Shape({{30, 5, 24}, {30, 0, 24}, {30, 0, 12}, {30, 5, 12}}, 1000, 24),
    Shape({{-30, 5, -50}, {-30, 5, 40}, {0, 10, 50}}, 2000, 28),
    Shape({{30, 5, -50}, {0, 10, 50}, {30, 5, 40}}, 2000, 28),
    Shape({{-30, 5, -50}, {0, 10, 50}, {0, 30, -50}}, 2000, 17),
    Shape({{0, 30, -50}, {0, 10, 50}, {30, 5, -50}}, 2000, 17),
    RearPanel(),
};

void PlacePolygon(WorldPolygon& Polygon, int32_t X, int32_t Z, int32_t Angle) {
    for (int32_t v = 0; v < Polygon.VertexCount; ++v) {
        // Both old coordinates are kept because X[v] is overwritten before the Z line needs x.
        const int32_t x = Polygon.X[v];
        const int32_t z = Polygon.Z[v];
        // At Angle 0 x is mirrored: -8 placed at X = 100 gives 108.
        Polygon.X[v] = X - ScaledCos(x, Angle) + ScaledSin(z, Angle);
        Polygon.Z[v] = ScaledCos(z, Angle) + Z + ScaledSin(x, Angle);
    }
}

bool AppendPolygon(SceneList& Scene, const WorldPolygon& Polygon) {
    if (Scene.Count >= MaxScenePolygons) {
        return false;
    }
    // Count is also the next free index: at 499 the last slot fills, and the next call is refused.
    Scene.Polygons[Scene.Count++] = Polygon;
    return true;
}

void ReportSceneFull(const char* FileName) {
    std::fprintf(stderr, "%s: more than %d scene polygons, the rest is left out\n", FileName,
                 MaxScenePolygons);
}
