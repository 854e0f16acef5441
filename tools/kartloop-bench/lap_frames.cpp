// Records an autopilot lap and collects the screen polygons of its frames.
#include "lap_frames.h"

#include "tool_run.h"

#include "render/raster.h"

#include <algorithm>
#include <memory>

// Steps an autopilot race and keeps a snapshot per tick, derives further camera positions from
// those snapshots, and turns a snapshot into the list of polygons the renderer would fill. The
// list is gathered by swapping the renderer's polygon sink for a collector during one render. The
// world pointer here must be set before a lap is recorded or polygons are collected.
const RaceWorld* BenchWorld = nullptr;

namespace {

std::vector<ScreenPolygon>* Collected = nullptr;

// Stands in for the fill while ScreenPolygonsOf renders. The sink carries no context argument, so
// the target list is reached through Collected, which must be set first.
void CollectPolygon(const ProjectedPolygonRecord& Projected, uint8_t Colour) {
    ScreenPolygon polygon{Projected.VertexCount, {}, Colour};
    for (int32_t i = 0; i < Projected.VertexCount && i < MaxProjectedPoints; ++i) {
        polygon.Points[i] = Projected.Points[i];
    }
    Collected->push_back(polygon);
}

} // namespace

std::vector<LapFrame> RecordLap(int32_t MaxTicks) {
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Autopilot = true;
    SetUpToolRun(*tool, *BenchWorld, plan);
    BeginToolRun(*tool);
    const RaceRun& run = tool->Run;
    std::vector<LapFrame> frames;
    // The snapshot follows the step, so the tick that completes the lap is still recorded.
    for (int32_t tick = 0; tick < MaxTicks && run.State.Drivers[0].LapCount == 0; ++tick) {
        StepToolRun(*tool);
        frames.emplace_back();
        TakeFrameSnapshot(run.State, run.Viewer, run.Inputs, frames.back());
    }
    return frames;
}

std::vector<LapFrame> ViewpointFrames(const std::vector<LapFrame>& Lap) {
    // The extremes are iterators that get dereferenced below, so Lap must hold at least one frame.
    const auto [left, right] =
        std::minmax_element(Lap.begin(), Lap.end(), [](const LapFrame& a, const LapFrame& b) {
            return a.Camera.X < b.Camera.X;
        });
    const auto [near, far] =
        std::minmax_element(Lap.begin(), Lap.end(), [](const LapFrame& a, const LapFrame& b) {
            return a.Camera.Z < b.Camera.Z;
        });
    std::vector<LapFrame> frames;
    for (int32_t gx = 0; gx <= 4; ++gx) {
        for (int32_t gz = 0; gz <= 4; ++gz) {
            for (const int32_t rise : {0, 20, 200, 2000}) {
                for (int32_t heading = 0; heading < 360; heading += 45) {
                    LapFrame frame = Lap.front();
                    // Steps 0 and 4 land on the two extremes themselves. The grid, 4 heights and 8
                    // headings give 5 x 5 x 4 x 8 = 800 frames.
                    frame.Camera.X = left->Camera.X + (right->Camera.X - left->Camera.X) * gx / 4;
                    frame.Camera.Z = near->Camera.Z + (far->Camera.Z - near->Camera.Z) * gz / 4;
                    frame.Camera.Y = Lap.front().Camera.Y + rise;
                    frame.Camera.Heading = heading;
                    frames.push_back(frame);
                }
            }
        }
    }
    return frames;
}

std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame) {
    return ScreenPolygonsOf(Frame, BenchWorld->World.Polygons, BenchWorld->World.Count);
}

std::vector<ScreenPolygon> ScreenPolygonsOf(const LapFrame& Frame, const WorldPolygon* Scenery,
                                            int32_t Count) {
    std::vector<uint8_t> scratch(FrameBytes);
    std::vector<ScreenPolygon> polygons;
    // The render gets a buffer of its own, so no benchmark's image is touched. FrameBuffer is not
    // put back afterwards, so code that draws through it next must set it first.
    FrameBuffer = scratch.data();
    Collected = &polygons;
    ScenePolygonSink = CollectPolygon;
    RenderSceneList(*BenchWorld, Frame.Camera, Scenery, Count, Frame.Cars, Frame.Ghost);
    // The normal fill has to be back before the next render, or its polygons would go to the
    // collector instead of the image.
    ScenePolygonSink = DrawProjectedPolygon;
    Collected = nullptr;
    return polygons;
}
