// Replays a demo once into frames, then times drawing them all.
#include "time_demo.h"

#include "lap_frames.h"
#include "tool_replay.h"

#include "render/frame.h"
#include "render/raster.h"

#include <cstdio>
#include <vector>

namespace {

// Splits a demo into a replay and a drawing stage, so that the simulation stays out of the timing.
// LoadTimeDemo steps the replay once and stores the globals after each tick here; BM_TimeDemo puts
// each frame back and draws it. Loading must come first, or the benchmark is skipped with an
// error.
std::vector<LapFrame> DemoFrames;

} // namespace

bool LoadTimeDemo(const char* Path) {
    if (!StartToolReplay("kartloop-bench", Path)) {
        return false;
    }
    // Cleared only once the replay has started, so a failed load leaves the earlier frames in
    // place.
    DemoFrames.clear();
    while (StepToolReplay()) {
        DemoFrames.push_back(CurrentLapFrame());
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
            // DrawFrame reads the globals, so this copy, car table included, is part of the
            // measured time.
            RestoreLapFrame(frame);
            DrawFrame(image.data(), NoSceneLock);
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(DemoFrames.size()));
}
