// Records an autopilot lap and collects the screen polygons of its frames.
#include "lap_frames.h"

#include "autopilot.h"

#include "platform/pm.h"
#include "render/raster.h"
#include "sim/game_loop.h"
#include "sim/laps.h"

namespace {

std::vector<ScreenPolygon>* Collected = nullptr;

void CollectPolygon(const ProjectedPolygonRecord& Projected, uint8_t Colour) {
    ScreenPolygon polygon{Projected.VertexCount, {}, Colour};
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
    for (int32_t tick = 0; tick < MaxTicks && LapCount == 0; ++tick) {
        RunSimulationTick(false, true);
        frames.push_back({CameraX, CameraY, CameraZ, CameraHeading, CarTable, LapCount, LapTime,
                          BestLapTime, PlayerCar.Speed});
    }
    return frames;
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
    std::vector<uint8_t> scratch(FrameBytes);
    std::vector<ScreenPolygon> polygons;
    FrameBuffer = scratch.data();
    Collected = &polygons;
    ScenePolygonSink = CollectPolygon;
    RenderScene(Frame.CameraX, Frame.CameraY, Frame.CameraZ, Frame.CameraHeading, Frame.Cars);
    ScenePolygonSink = DrawProjectedPolygon;
    Collected = nullptr;
    return polygons;
}
