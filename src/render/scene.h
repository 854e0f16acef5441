// The scene renderer: backdrop, scene list in painter's order, and the cars far to near.
#pragma once

#include "render/raster.h"
#include "sim/cars.h"
#include "sim/lap_records.h"
#include "world/race_world.h"

#include <cstdint>

constexpr int32_t NearDepth = 125;   // drawing units; nearer points are clipped away
constexpr int32_t FocalLength = 125; // pixels per unit of sideways offset at depth 125
constexpr int32_t ScreenCentreX = 199;
constexpr int32_t ScreenCentreY = 99;
// Projected coordinates are held to this range so that no edge's 16-bit difference overflows.
constexpr int32_t ScreenLimit = 16000;
constexpr int32_t CarDrawDistance = 10000; // drawing units, Manhattan
// The ghost of the record lap: grey, with a white rear panel; the cars are 16..22 and 24..30.
constexpr uint8_t GhostBodyColour = 23;

// A planar polygon crosses the near plane at most twice, so the clip leaves at most 5 points;
// a quadrilateral of the object file need not be planar, and one whose vertices lie in front
// and behind by turns crosses four times: 6 points, which are not drawn.
constexpr int32_t MaxProjectedPoints = 6;

// Negated camera position in drawing units and the camera heading, rewritten every frame (and
// the start view before the first).
extern int32_t ViewX;
extern int32_t ViewY;
extern int32_t ViewZ;
extern int32_t ViewHeading;

// One polygon in view space and on the screen, rewritten for every polygon drawn.
struct ProjectedPolygonRecord {
    int32_t EyeX[4];  // sideways, positive to the right
    int32_t EyeY[4];  // height
    int32_t Depth[4]; // along the view heading
    int32_t VertexCount;
    ScreenPoint Points[MaxProjectedPoints]; // in outline order
    bool Visible;
};
extern ProjectedPolygonRecord ProjectedPolygon;

constexpr int32_t MaxSortedCars = 10;

// The cars within reach of the camera; entry n (1..Count) is Entries[n - 1].
struct CarSortListType {
    int32_t Count;
    struct {
        int32_t CarIndex; // slot in the car table
        int32_t Distance; // drawing units, Manhattan
    } Entries[MaxSortedCars];
};
extern CarSortListType CarSortList;

// Where the scene is looked at from: course units, heading 0..359.
struct SceneCamera {
    int32_t X;
    int32_t Y;
    int32_t Z;
    int32_t Heading;
};

// Paints the whole frame of World for the camera: the backdrop, the scene list, the cars of
// slots 1..Count and the ghost car when it is present. FrameBuffer is set.
void RenderScene(const RaceWorld& World, const SceneCamera& Camera, const CarTableType& Cars,
                 const GhostCarState& Ghost);
// The same with another static scene than World's, of any length (the benchmark's dense scene).
void RenderSceneList(const RaceWorld& World, const SceneCamera& Camera,
                     const WorldPolygon* Polygons, int32_t Count, const CarTableType& Cars,
                     const GhostCarState& Ghost);

// View transform, near-plane clipping and projection of a drawing-unit polygon through the
// view globals above. Out.Visible says whether anything is left to draw.
void ProjectPolygon(const WorldPolygon& Polygon, ProjectedPolygonRecord& Out);

// Largest distance first; equal distances keep their order.
void SortCarsByDistance(CarSortListType& List);

// Fills a projected polygon of 3, 4 or 5 points; any other count draws nothing.
void DrawProjectedPolygon(const ProjectedPolygonRecord& Projected, uint8_t Colour);

// Where RenderScene sends every visible polygon, scene and cars alike: DrawProjectedPolygon,
// unless a tool collects the screen polygons instead (the benchmark's peer renderer does).
extern void (*ScenePolygonSink)(const ProjectedPolygonRecord& Projected, uint8_t Colour);
