// Draws the backdrop, the static scene in list order and the cars sorted far to near.
#include "render/scene.h"

#include "angles/angles.h"
#include "world/world_loading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

// The start view: looking along -x from far out, until the first frame sets the camera.
int32_t ViewX = -15000;
int32_t ViewY = -100;
int32_t ViewZ = -1000;
int32_t ViewHeading = 270;

ProjectedPolygonRecord ProjectedPolygon;
CarSortListType CarSortList;
void (*ScenePolygonSink)(const ProjectedPolygonRecord&, uint8_t) = DrawProjectedPolygon;

namespace {

// CarModel indices of parts 7 and 8 (the body top, in the car's colour) and 9 (the rear
// panel, in the bright version of it).
constexpr int32_t BodyTopLeft = 6;
constexpr int32_t BodyTopRight = 7;
constexpr int32_t RearPanel = 8;

ScreenPoint ToScreen(int64_t X, int64_t Y) {
    const auto limit = [](int64_t Value) {
        return static_cast<int16_t>(std::clamp<int64_t>(Value, -ScreenLimit, ScreenLimit));
    };
    return {limit(X + ScreenCentreX), limit(ScreenCentreY - Y)};
}

// Division truncates towards zero, pulling points towards the view axis.
ScreenPoint Project(const ProjectedPolygonRecord& P, int32_t j) {
    return ToScreen(int64_t{P.EyeX[j]} * FocalLength / P.Depth[j],
                    int64_t{P.EyeY[j]} * FocalLength / P.Depth[j]);
}

// Where the edge from the in-front vertex f to the behind vertex b meets the near plane, where
// the projection scale is exactly 1.
ScreenPoint NearCrossing(const ProjectedPolygonRecord& P, int32_t f, int32_t b) {
    const int64_t along = P.Depth[f] - NearDepth;
    const int64_t span = P.Depth[f] - P.Depth[b];
    return ToScreen((int64_t{P.EyeX[b]} - P.EyeX[f]) * along / span + P.EyeX[f],
                    (int64_t{P.EyeY[b]} - P.EyeY[f]) * along / span + P.EyeY[f]);
}

int32_t ViewDepth(const WorldPolygon& Polygon, int32_t j) {
    return ScaledCos(Polygon.Z[j] + ViewZ, ViewHeading) +
           ScaledSin(Polygon.X[j] + ViewX, ViewHeading);
}

// One-plane clip of the outline against the near plane; every crossing is worked out from
// the vertex in front, whichever end of the edge that is.
void ClipToNearPlane(ProjectedPolygonRecord& Out, int32_t n) {
    Out.VertexCount = 0;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t k = (j + 1) % n;
        const bool jInFront = Out.Depth[j] >= NearDepth;
        const bool kInFront = Out.Depth[k] >= NearDepth;
        if (jInFront) {
            Out.Points[Out.VertexCount++] = Project(Out, j);
            if (!kInFront) {
                Out.Points[Out.VertexCount++] = NearCrossing(Out, j, k);
            }
        } else if (kInFront) {
            Out.Points[Out.VertexCount++] = NearCrossing(Out, k, j);
        }
    }
}

// Neighbouring rows mostly share their colour, and the rows are contiguous: each run of rows
// of one colour is a single block fill.
void DrawBackdrop(const int32_t (&Backdrop)[BackdropRows]) {
    const auto colour = [&Backdrop](int32_t Y) { return static_cast<uint8_t>(Backdrop[Y]); };
    int32_t y = 0;
    while (y < FrameHeight) {
        int32_t end = y + 1;
        while (end < FrameHeight && colour(end) == colour(y)) {
            ++end;
        }
        std::memset(FrameBuffer + y * FrameWidth, colour(y),
                    static_cast<size_t>((end - y) * FrameWidth));
        y = end;
    }
}

void DrawScenePolygons(const WorldPolygon* Polygons, int32_t Count) {
    for (int32_t i = 0; i < Count; ++i) {
        const WorldPolygon& polygon = Polygons[i];
        if (std::abs(ViewX + polygon.CentreX) + std::abs(ViewZ + polygon.CentreZ) >
            polygon.ViewDistance) {
            continue;
        }
        ProjectPolygon(polygon, ProjectedPolygon);
        if (ProjectedPolygon.Visible) {
            ScenePolygonSink(ProjectedPolygon, polygon.Colour);
        }
    }
}

// Drawing units from the camera to a car at (X, Z) course units, Manhattan.
int32_t DistanceFromCamera(int32_t X, int32_t Z) {
    return std::abs(WorldScale * X + ViewX) + std::abs(WorldScale * Z + ViewZ);
}

void ListCarsInReach(const CarTableType& Cars) {
    CarSortList.Count = 0;
    const int32_t count = Cars.Count < MaxSortedCars ? Cars.Count : MaxSortedCars;
    for (int32_t k = 1; k <= count; ++k) {
        const CarState& car = Cars.Cars[k];
        const int32_t d = DistanceFromCamera(car.X, car.Z);
        if (d <= CarDrawDistance) {
            CarSortList.Entries[CarSortList.Count++] = {k, d};
        }
    }
}

// One-sided parts (the rear panel) show only while the camera looks at their front: the
// bearing from the camera to the placed part lies within 90 degrees of the way it faces.
bool FacesCamera(const WorldPolygon& Placed, int32_t Heading) {
    const int32_t bearing = Bearing(Placed.Z[1] + ViewZ, Placed.X[1] + ViewX);
    return std::abs(NormaliseAngle(Placed.Facing - Heading + bearing)) <= 90;
}

// A part's colour on a car: the body top in the car's colour, the rear panel in its bright
// version, the rest as the model has it.
uint8_t PartColour(const WorldPolygon& Part, int32_t Index, uint8_t CarColour) {
    if (Index == BodyTopLeft || Index == BodyTopRight) {
        return CarColour;
    }
    return Index == RearPanel ? static_cast<uint8_t>(CarColour + 8) : Part.Colour;
}

void DrawCar(const WorldPolygon (&Model)[CarModelParts], const CarState& Car, int32_t Distance) {
    const int32_t cx = WorldScale * Car.X;
    const int32_t cz = WorldScale * Car.Z;
    for (int32_t m = 0; m < CarModelParts; ++m) {
        const WorldPolygon& part = Model[m];
        if (Distance > part.ViewDistance) {
            continue;
        }
        WorldPolygon placed = part;
        placed.Colour = PartColour(part, m, Car.Colour);
        PlacePolygon(placed, cx, cz, Car.Heading);
        const bool twoSided = part.Facing < 0;
        if (!twoSided && !FacesCamera(placed, Car.Heading)) {
            continue;
        }
        ProjectPolygon(placed, ProjectedPolygon);
        if (ProjectedPolygon.Visible) {
            ScenePolygonSink(ProjectedPolygon, placed.Colour);
        }
    }
}

// The ghost's distance when it is to be drawn, else -1.
int32_t GhostDistance(const GhostCarState& Ghost) {
    if (!Ghost.Present) {
        return -1;
    }
    const int32_t d = DistanceFromCamera(Ghost.X, Ghost.Z);
    return d <= CarDrawDistance ? d : -1;
}

// How many pixels the frame now differs from Beneath in: what the ghost covers. Most words of
// the frame are untouched, so whole words are compared first.
int32_t CoveredPixels(const uint8_t* Beneath) {
    int32_t covered = 0;
    for (int32_t i = 0; i < FrameBytes; i += 8) {
        if (std::memcmp(FrameBuffer + i, Beneath + i, 8) == 0) {
            continue;
        }
        for (int32_t k = i; k < i + 8; ++k) {
            covered += FrameBuffer[k] != Beneath[k];
        }
    }
    return covered;
}

// Of the ghost's pixels, one in Spread is kept (2, 4 or 8, all where x + y is odd) and the rest
// are put back from Beneath; Spread 0 puts back every one. Pixel by pixel this cost more than
// the rest of the frame, so it goes eight pixels at a time through a mask of the bytes put back.
void KeepOneIn(int32_t Spread, const uint8_t* Beneath) {
    static_assert(FrameWidth % 8 == 0, "rows are whole eight-byte words");
    const auto mask = [](std::initializer_list<int32_t> Kept) {
        uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        for (const int32_t k : Kept) {
            bytes[k] = 0;
        }
        uint64_t m = 0;
        std::memcpy(&m, bytes, sizeof m);
        return m;
    };
    const uint64_t all = ~uint64_t{0};
    const uint64_t oddColumns = mask({1, 3, 5, 7});
    const uint64_t evenColumns = mask({0, 2, 4, 6});
    const uint64_t fourths[2] = {mask({0, 4}), mask({2, 6})};
    for (int32_t y = 0; y < FrameHeight; ++y) {
        const bool oddRow = y % 2 == 1;
        uint64_t back = all;
        if (Spread == 2) {
            back = oddRow ? evenColumns : oddColumns;
        } else if (Spread == 4 && oddRow) {
            back = evenColumns;
        } else if (Spread == 8 && oddRow) {
            back = fourths[y / 2 % 2];
        }
        uint8_t* row = FrameBuffer + y * FrameWidth;
        const uint8_t* under = Beneath + y * FrameWidth;
        for (int32_t x = 0; x < FrameWidth; x += 8) {
            uint64_t drawn = 0;
            uint64_t behind = 0;
            std::memcpy(&drawn, row + x, sizeof drawn);
            std::memcpy(&behind, under + x, sizeof behind);
            drawn = (drawn & ~back) | (behind & back);
            std::memcpy(row + x, &drawn, sizeof drawn);
        }
    }
}

// Within a car's length of the camera the ghost seen from behind covers up to a quarter of the
// picture, and once the camera is inside it, anything: there it is not drawn, so it never
// blinds a driver on its line. Beyond that it fades in, thinning less as it draws away; and a
// ghost that would cover more than a quarter from any side is never drawn.
constexpr int32_t GhostHiddenWithin = 500; // drawing units, Manhattan
constexpr int32_t GhostFadeDepth = 500;

int32_t GhostSpread(int32_t Distance, int32_t Covered) {
    if (Distance < GhostHiddenWithin || Covered > FrameBytes / 4) {
        return 0;
    }
    const int32_t into = Distance - GhostHiddenWithin;
    if (into < GhostFadeDepth / 3) {
        return 8;
    }
    return into < 2 * GhostFadeDepth / 3 ? 4 : 2;
}

// The car model in a body colour no car has, over some of its pixels only: what lies behind
// shows through, so it is never taken for a car that can be hit.
void DrawGhost(const WorldPolygon (&Model)[CarModelParts], const GhostCarState& Ghost,
               int32_t Distance) {
    static uint8_t beneath[FrameBytes]; // render thread only
    std::memcpy(beneath, FrameBuffer, sizeof beneath);
    const CarState ghost{Ghost.X, Ghost.Z, Ghost.Heading, 0, GhostBodyColour};
    DrawCar(Model, ghost, Distance);
    KeepOneIn(GhostSpread(Distance, CoveredPixels(beneath)), beneath);
}

// Far to near, with the ghost in its place among the cars.
void DrawCarsAndGhost(const WorldPolygon (&Model)[CarModelParts], const CarTableType& Cars,
                      const GhostCarState& Ghost) {
    int32_t ghost = GhostDistance(Ghost);
    for (int32_t n = 0; n < CarSortList.Count; ++n) {
        if (ghost >= CarSortList.Entries[n].Distance) {
            DrawGhost(Model, Ghost, ghost);
            ghost = -1;
        }
        DrawCar(Model, Cars.Cars[CarSortList.Entries[n].CarIndex], CarSortList.Entries[n].Distance);
    }
    if (ghost >= 0) {
        DrawGhost(Model, Ghost, ghost);
    }
}

} // namespace

void DrawProjectedPolygon(const ProjectedPolygonRecord& Projected, uint8_t Colour) {
    const ScreenPoint* p = Projected.Points;
    switch (Projected.VertexCount) {
    case 3:
        FillTriangle(p[0], p[1], p[2], Colour);
        break;
    case 4:
        FillQuad(p[0], p[1], p[2], p[3], Colour);
        break;
    case 5:
        FillTriangle(p[0], p[1], p[2], Colour);
        FillQuad(p[2], p[3], p[4], p[0], Colour);
        break;
    default:
        break;
    }
}

void ProjectPolygon(const WorldPolygon& Polygon, ProjectedPolygonRecord& Out) {
    const int32_t n = Polygon.VertexCount;
    Out.Visible = false;
    if (n < 3 || n > 4) {
        return;
    }
    Out.Depth[0] = ViewDepth(Polygon, 0);
    // Extent stands for the polygon's size: this far behind the near plane, all of it is.
    if (Out.Depth[0] < NearDepth - Polygon.Extent) {
        return;
    }
    int32_t front = 0;
    for (int32_t j = 0; j < n; ++j) {
        if (j > 0) {
            Out.Depth[j] = ViewDepth(Polygon, j);
        }
        front += Out.Depth[j] >= NearDepth;
    }
    if (front == 0) {
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        Out.EyeX[j] = ScaledCos(Polygon.X[j] + ViewX, ViewHeading) -
                      ScaledSin(Polygon.Z[j] + ViewZ, ViewHeading);
        Out.EyeY[j] = Polygon.Y[j] + ViewY;
    }
    Out.Visible = true;
    Out.VertexCount = n;
    if (front < n) {
        ClipToNearPlane(Out, n);
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        Out.Points[j] = Project(Out, j);
    }
}

void SortCarsByDistance(CarSortListType& List) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < List.Count; ++i) {
            if (List.Entries[i].Distance < List.Entries[i + 1].Distance) {
                std::swap(List.Entries[i], List.Entries[i + 1]);
                swapped = true;
            }
        }
    }
}

void RenderScene(const RaceWorld& World, const SceneCamera& Camera, const CarTableType& Cars,
                 const GhostCarState& Ghost) {
    RenderSceneList(World, Camera, World.World.Polygons, World.World.Count, Cars, Ghost);
}

void RenderSceneList(const RaceWorld& World, const SceneCamera& Camera,
                     const WorldPolygon* Polygons, int32_t Count, const CarTableType& Cars,
                     const GhostCarState& Ghost) {
    ViewX = -WorldScale * Camera.X;
    ViewY = -WorldScale * Camera.Y;
    ViewZ = -WorldScale * Camera.Z;
    ViewHeading = Camera.Heading;
    DrawBackdrop(World.BackdropColour);
    DrawScenePolygons(Polygons, Count);
    ListCarsInReach(Cars);
    SortCarsByDistance(CarSortList);
    DrawCarsAndGhost(World.CarModel, Cars, Ghost);
}
