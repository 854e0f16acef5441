// The whole-frame benchmarks and the peers they are measured against.
#include "frame_benchmarks.h"

#include "dense_scene.h"
#include "naive_filler.h"
#include "peer_renderer.h"

#include "render/frame.h"
#include "render/raster.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr int32_t DenseCopies = 10;
constexpr size_t PixelSampleStride = 8; // lap frames between those whose pixels are counted
constexpr int32_t QuickDraws = 3;       // timings of every candidate for the worst frame
constexpr size_t Finalists = 40;        // the slowest candidates timed again
constexpr int32_t CarefulDraws = 200;   // and how often

const std::vector<LapFrame>* Lap = nullptr;
std::vector<uint8_t> Image(FrameBytes);

void DrawLapFrame(const LapFrame& Frame) {
    DrawFrame(Image.data(), *BenchWorld, Frame);
    benchmark::DoNotOptimize(Image.data());
    benchmark::ClobberMemory();
}

std::vector<std::vector<ScreenPolygon>> LapPolygons() {
    std::vector<std::vector<ScreenPolygon>> frames;
    for (const LapFrame& frame : *Lap) {
        frames.push_back(ScreenPolygonsOf(frame));
    }
    return frames;
}

// Our scene alone, without the HUD, as the peers draw it.
void DrawOurScene(const LapFrame& Frame) {
    FrameBuffer = Image.data();
    RenderScene(*BenchWorld, Frame.Camera, Frame.Cars, Frame.Ghost);
}

// The best of Draws timings: what the frame costs without the machine's interruptions.
double MicrosecondsToDraw(const LapFrame& Frame, int32_t Draws) {
    double best = 1e30;
    for (int32_t n = 0; n < Draws; ++n) {
        const auto start = std::chrono::steady_clock::now();
        DrawLapFrame(Frame);
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The frame that takes longest, found once: every candidate timed briefly, then the slowest
// few timed again at length, since one short timing on a busy machine can pick any frame.
const LapFrame& WorstFrame() {
    static const LapFrame worst = [] {
        std::vector<LapFrame> candidates = *Lap;
        const std::vector<LapFrame> viewpoints = ViewpointFrames(*Lap);
        candidates.insert(candidates.end(), viewpoints.begin(), viewpoints.end());
        std::vector<std::pair<double, size_t>> timed;
        for (size_t i = 0; i < candidates.size(); ++i) {
            timed.emplace_back(MicrosecondsToDraw(candidates[i], QuickDraws), i);
        }
        const size_t finalists = std::min(Finalists, timed.size());
        std::partial_sort(timed.begin(), timed.begin() + static_cast<ptrdiff_t>(finalists),
                          timed.end(), std::greater<>());
        for (size_t k = 0; k < finalists; ++k) {
            timed[k].first = MicrosecondsToDraw(candidates[timed[k].second], CarefulDraws);
        }
        const auto slowest =
            std::max_element(timed.begin(), timed.begin() + static_cast<ptrdiff_t>(finalists));
        return candidates[slowest->second];
    }();
    return worst;
}

// The pixels the polygons paint, counted one polygon at a time on a cleared frame.
int64_t PaintedPixels(const std::vector<ScreenPolygon>& Polygons) {
    std::vector<uint8_t> scratch(FrameBytes);
    FrameBuffer = scratch.data();
    int64_t painted = 0;
    for (const ScreenPolygon& p : Polygons) {
        ProjectedPolygonRecord record{};
        record.VertexCount = p.VertexCount;
        std::copy_n(p.Points, MaxProjectedPoints, record.Points);
        DrawProjectedPolygon(record, 1);
        painted += std::count(scratch.begin(), scratch.end(), uint8_t{1});
        std::fill(scratch.begin(), scratch.end(), uint8_t{0});
    }
    return painted;
}

} // namespace

void SetBenchmarkLap(const std::vector<LapFrame>& Frames) {
    Lap = &Frames;
}

// One whole frame per iteration, HUD and cross-hair included, cycling round the lap.
void BM_RenderFrame(benchmark::State& State) {
    size_t next = 0;
    for (auto _ : State) {
        DrawLapFrame((*Lap)[next]);
        next = (next + 1) % Lap->size();
    }
}

// The peer draws the scene's screen polygons, worked out beforehand, so it is timed on the
// fill alone; how far its picture is from ours is reported per frame.
void BM_RenderFramePeer(benchmark::State& State) {
    PeerRenderer peer{};
    if (!CreatePeerRenderer(peer)) {
        State.SkipWithError("no SDL software renderer");
        return;
    }
    std::vector<PeerGeometry> frames;
    for (const std::vector<ScreenPolygon>& polygons : LapPolygons()) {
        frames.push_back(PeerGeometryOf(polygons));
    }
    size_t next = 0;
    for (auto _ : State) {
        DrawPeerFrame(peer, frames[next]);
        next = (next + 1) % frames.size();
    }
    int64_t differing = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        DrawPeerFrame(peer, frames[i]);
        DrawOurScene((*Lap)[i]);
        differing += PeerPixelsDiffering(peer, Image.data());
    }
    State.counters["differing_pixels"] =
        static_cast<double>(differing) / static_cast<double>(frames.size());
    DestroyPeerRenderer(peer);
}

void BM_RenderFrameNaive(benchmark::State& State) {
    const auto frames = LapPolygons();
    size_t next = 0;
    for (auto _ : State) {
        DrawNaiveFrame(Image.data(), frames[next]);
        benchmark::DoNotOptimize(Image.data());
        benchmark::ClobberMemory();
        next = (next + 1) % frames.size();
    }
    int64_t differing = 0;
    std::vector<uint8_t> naive(FrameBytes);
    for (size_t i = 0; i < frames.size(); ++i) {
        DrawNaiveFrame(naive.data(), frames[i]);
        DrawOurScene((*Lap)[i]);
        for (int32_t k = 0; k < FrameBytes; ++k) {
            differing += naive[static_cast<size_t>(k)] != Image[static_cast<size_t>(k)];
        }
    }
    State.counters["differing_pixels"] =
        static_cast<double>(differing) / static_cast<double>(frames.size());
}

void BM_RenderFrameWorst(benchmark::State& State) {
    const LapFrame& worst = WorstFrame();
    for (auto _ : State) {
        DrawLapFrame(worst);
    }
    State.counters["polygons"] = static_cast<double>(ScreenPolygonsOf(worst).size());
}

// The scene alone with ten times the shipped scenery, round the lap; the time is also given
// per polygon drawn and per pixel painted, averaged over the lap.
void BM_RenderFrameDense(benchmark::State& State) {
    const std::vector<WorldPolygon> scenery = DenseScenery(DenseCopies);
    const auto count = static_cast<int32_t>(scenery.size());
    int64_t polygons = 0;
    int64_t pixels = 0;
    size_t sampled = 0;
    for (size_t i = 0; i < Lap->size(); ++i) {
        const auto drawn = ScreenPolygonsOf((*Lap)[i], scenery.data(), count);
        polygons += static_cast<int64_t>(drawn.size());
        if (i % PixelSampleStride == 0) {
            pixels += PaintedPixels(drawn);
            ++sampled;
        }
    }
    size_t next = 0;
    for (auto _ : State) {
        const LapFrame& frame = (*Lap)[next];
        FrameBuffer = Image.data();
        RenderSceneList(*BenchWorld, frame.Camera, scenery.data(), count, frame.Cars, frame.Ghost);
        benchmark::DoNotOptimize(Image.data());
        benchmark::ClobberMemory();
        next = (next + 1) % Lap->size();
    }
    const auto perFrame = [&](double Total, size_t Frames) {
        return benchmark::Counter(Total / static_cast<double>(Frames),
                                  benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
    };
    State.counters["per_polygon"] = perFrame(static_cast<double>(polygons), Lap->size());
    State.counters["per_pixel"] = perFrame(static_cast<double>(pixels), sampled);
    State.counters["scene_polygons"] = count;
}
