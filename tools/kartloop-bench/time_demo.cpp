// Replays a demo once into frames, then times drawing them all.
#include "time_demo.h"

#include "lap_frames.h"
#include "tool_run.h"

#include "render/frame.h"
#include "render/raster.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A demo is simulated once and each tick's snapshot kept here, so that the benchmark times drawing
// alone. LoadTimeDemo has to succeed before BM_TimeDemo has anything to draw.
std::vector<LapFrame> DemoFrames;

} // namespace

bool LoadTimeDemo(const char* Path) {
    const auto tool = std::make_unique<ToolRun>();
    if (!SetUpToolReplay(*tool, *BenchWorld, ToolRunPlan{}, "kartloop-bench", Path)) {
        return false;
    }
    // Cleared after the set-up, so a demo that cannot be set up leaves the earlier frames in
    // place.
    DemoFrames.clear();
    const RaceRun& run = tool->Run;
    while (StepToolRun(*tool)) {
        DemoFrames.emplace_back();
        TakeFrameSnapshot(run.State, run.Viewer, run.Inputs, DemoFrames.back());
    }
    std::fprintf(stderr, "time demo: %zu frames\n", DemoFrames.size());
    return true;
}

void BM_TimeDemo(benchmark::State& State) {
    if (DemoFrames.empty()) {
        State.SkipWithError("the demo has no frames");
        return;
    }
    std::vector<uint8_t> image(FrameBytes);
    for (auto _ : State) {
        for (const LapFrame& frame : DemoFrames) {
            DrawFrame(image.data(), *BenchWorld, frame);
            // Makes the compiler take the pixels as read, or it could drop the drawing as unused.
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(DemoFrames.size()));
}
