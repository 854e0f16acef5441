// The flat polygon record, the scene list, the two constant shapes and the placing transform.
#pragma once

#include <cstdint>

// One flat single-colour polygon of 3 or 4 vertices; a triangle leaves vertex 3 unused.
struct WorldPolygon {
    int32_t VertexCount;
    int32_t Extent; // horizontal size, worked out by ScaleWorld
    int32_t Facing; // direction the polygon faces for the car model's culling; -1 = both sides
    int32_t CentreX;
    int32_t CentreY;
    int32_t CentreZ;
    int32_t X[4];
    int32_t Y[4];
    int32_t Z[4];
    int32_t ViewDistance; // drawn while the Manhattan x-z distance to its centre is at most this
    uint8_t Colour;
};

constexpr int32_t MaxScenePolygons = 500;

// The static scene in drawing order. Polygon n (1..Count) is Polygons[n - 1].
struct SceneList {
    int32_t Count;
    WorldPolygon Polygons[MaxScenePolygons];
};

// Post (index 0) and board (index 1) of a course sign, in course units.
extern const WorldPolygon SignPostTemplate[2];

constexpr int32_t CarModelParts = 9;
// The nine parts every car is drawn from, in course units; part m (1..9) is CarModelShape[m - 1].
// The world loading enlarges a copy of it; the renderer gives parts 7 to 9 each car's colours.
extern const WorldPolygon CarModelShape[CarModelParts];

// Turn (and mirror) the polygon about the vertical axis by Angle (0..360) and move it to (X, Z).
void PlacePolygon(WorldPolygon& Polygon, int32_t X, int32_t Z, int32_t Angle);

// Appends a copy of Polygon to Scene. False, and nothing appended, when the list is full.
bool AppendPolygon(SceneList& Scene, const WorldPolygon& Polygon);

// The one stderr line a reader prints when its file asks for more polygons than the list holds.
void ReportSceneFull(const char* FileName);
