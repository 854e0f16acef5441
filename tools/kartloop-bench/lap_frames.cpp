// Records an autopilot lap and collects the screen polygons of its frames.
#include "lap_frames.h"

#include "autopilot.h"

#include "platform/pm.h"
#include "render/raster.h"
#include "sim/game_loop.h"
#include "sim/laps.h"

#include <algorithm>

namespace {

// Turns a run of the simulation into plain LapFrame values, and a LapFrame into the polygons it
// paints. CurrentLapFrame and RestoreLapFrame copy the same nine fields out of and into the
// globals, so a recorded frame can be drawn again without stepping the race. ScreenPolygonsOf
// swaps ScenePolygonSink for CollectPolygon during one render, and CollectPolygon appends through
// this pointer. It is null outside that render. Since the state is global, only one thread may use
// these functions at a time.
std::vector<ScreenPolygon>* Collected = nullptr;

void CollectPolygon(const ProjectedPolygonRecord& Projected, uint8_t Colour) {
    ScreenPolygon polygon{Projected.VertexCount, {}, Colour};
    // VertexCount is copied as it comes while the points stop at MaxProjectedPoints, so readers of
    // the polygon must check the count before they walk Points.
    for (int32_t i = 0; i < Projected.VertexCount && i < MaxProjectedPoints; ++i) {
        polygon.Points[i] = Projected.Points[i];
    }
    Collected->push_back(polygon);
}

} // namespace

std::vector<LapFrame> RecordLap(int32_t MaxTicks) {
    SetPointerPos(512, 384);
    SetUpRace();
    std::vector<LapFrame> frames;
    // The tick that completes the lap is still recorded. If no lap is completed, MaxTicks frames
    // come back.
    for (int32_t tick = 0; tick < MaxTicks && LapCount == 0; ++tick) {
        RunSimulationTick(false, true);
        frames.push_back(CurrentLapFrame());
    }
    return frames;
}

std::vector<LapFrame> ViewpointFrames(const std::vector<LapFrame>& Lap) {
    const auto [left, right] =
        std::minmax_element(Lap.begin(), Lap.end(), [](const LapFrame& a, const LapFrame& b) {
            return a.CameraX < b.CameraX;
        });
    const auto [near, far] =
        std::minmax_element(Lap.begin(), Lap.end(), [](const LapFrame& a, const LapFrame& b) {
            return a.CameraZ < b.CameraZ;
        });
    std::vector<LapFrame> frames;
    for (int32_t gx = 0; gx <= 4; ++gx) {
        for (int32_t gz = 0; gz <= 4; ++gz) {
            for (const int32_t rise : {0, 20, 200, 2000}) {
                for (int32_t heading = 0; heading < 360; heading += 45) {
                    LapFrame frame = Lap.front();
                    // Multiplying before dividing keeps gx = 4 exactly on the right edge: from
                    // 1000 to 3000, gx = 1 gives 1500 and gx = 4 gives 3000. Lap must not be
                    // empty, as its extremes and first frame are read unchecked.
                    frame.CameraX = left->CameraX + (right->CameraX - left->CameraX) * gx / 4;
                    frame.CameraZ = near->CameraZ + (far->CameraZ - near->CameraZ) * gz / 4;
                    frame.CameraY = Lap.front().CameraY + rise;
                    frame.CameraHeading = heading;
                    frames.push_back(frame);
                }
            }
        }
    }
    return frames;
}

LapFrame CurrentLapFrame() {
    return {CameraX,  CameraY, CameraZ,     CameraHeading,  CarTable,
            LapCount, LapTime, BestLapTime, PlayerCar.Speed};
}

void RestoreLapFrame(const LapFrame& Frame) {
    CameraX = Frame.CameraX;
    CameraY = Frame.CameraY;
    CameraZ = Frame.CameraZ;
    CameraHeading = Frame.CameraHeading;
    CarTable = Frame.Cars;
    LapCount = Frame.LapCount;
    LapTime = Frame.LapTime;
    BestLapTime = Frame.BestLapTime;
    PlayerCar.Speed = Frame.Speed;
}

std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame) {
    return ScreenPolygonsOf(Frame, World.Polygons, World.Count);
}

std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame, const WorldPolygon* Scenery,
                                            int32_t Count) {
    std::vector<uint8_t> scratch(FrameBytes);
    std::vector<ScreenPolygon> polygons;
    FrameBuffer = scratch.data();
    Collected = &polygons;
    ScenePolygonSink = CollectPolygon;
    RenderSceneList(Frame.CameraX, Frame.CameraY, Frame.CameraZ, Frame.CameraHeading, Scenery,
                    Count, Frame.Cars);
    // Later renders must fill pixels again; left in place, CollectPolygon would append through a
    // null pointer.
    ScenePolygonSink = DrawProjectedPolygon;
    Collected = nullptr;
    return polygons;
}
