// kartloop-bench: the renderer, the mixer and the race step, timed against a memset floor and
// SDL's software renderer, with the ratios of the medians printed at the end.
#include "lap_frames.h"
#include "peer_renderer.h"
#include "tool_world.h"

#include "platform/pm.h"
#include "render/frame.h"
#include "render/raster.h"
#include "sim/game_loop.h"
#include "sim/settings.h"
#include "sound/mixer.h"
#include "sound/wave_samples.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t LapTickLimit = 4000;
constexpr int32_t PolygonSetSize = 256;
constexpr int Repetitions = 9;

std::vector<LapFrame> Lap;
std::vector<uint8_t> Image(FrameBytes);

void BM_FloorMemset(benchmark::State& State) {
    for (auto _ : State) {
        std::memset(Image.data(), static_cast<int>(State.iterations() & 0xFF), FrameBytes);
        benchmark::DoNotOptimize(Image.data());
        benchmark::ClobberMemory();
    }
}

// One whole frame per iteration, HUD and cross-hair included, cycling round the lap.
void BM_RenderFrame(benchmark::State& State) {
    size_t next = 0;
    for (auto _ : State) {
        RestoreLapFrame(Lap[next]);
        next = (next + 1) % Lap.size();
        DrawFrame(Image.data(), NoSceneLock);
        benchmark::DoNotOptimize(Image.data());
        benchmark::ClobberMemory();
    }
}

void BM_RenderFramePeer(benchmark::State& State) {
    PeerRenderer peer{};
    if (!CreatePeerRenderer(peer)) {
        State.SkipWithError("no SDL software renderer");
        return;
    }
    std::vector<std::vector<SDL_Vertex>> frames;
    for (const LapFrame& frame : Lap) {
        frames.push_back(PeerTriangles(ScreenPolygonsOf(frame)));
    }
    size_t next = 0;
    for (auto _ : State) {
        DrawPeerFrame(peer, frames[next]);
        next = (next + 1) % frames.size();
    }
    if (PeerPixelsNotOf(peer, 0) == 0) {
        State.SkipWithError("the peer drew nothing");
    }
    DestroyPeerRenderer(peer);
}

// A fixed pseudo-random set of screen polygons, mostly on screen, some reaching past an edge.
struct PolygonSet {
    uint32_t Seed = 12345;
    int16_t Next(int32_t Low, int32_t High) {
        Seed = Seed * 1103515245u + 12345u;
        return static_cast<int16_t>(Low +
                                    static_cast<int32_t>((Seed >> 16) % uint32_t(High - Low)));
    }
};

std::vector<std::array<ScreenPoint, 4>> MakeShapes(bool Triangles) {
    PolygonSet random;
    std::vector<std::array<ScreenPoint, 4>> shapes;
    for (int32_t i = 0; i < PolygonSetSize; ++i) {
        const int16_t cx = random.Next(-20, 420), cy = random.Next(-10, 210);
        const int16_t w = random.Next(4, 60), h = random.Next(4, 40), s = random.Next(-20, 20);
        const auto at = [](int32_t x, int32_t y) {
            return ScreenPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        };
        if (Triangles) {
            shapes.push_back({at(cx, cy - h), at(cx + w, cy + h), at(cx - w + s, cy + h / 2)});
        } else {
            shapes.push_back({at(cx - w + s, cy - h), at(cx + w + s, cy - h),
                              at(cx + w - s, cy + h), at(cx - w - s, cy + h)});
        }
    }
    return shapes;
}

void BM_FillTriangle(benchmark::State& State) {
    const auto shapes = MakeShapes(true);
    FrameBuffer = Image.data();
    for (auto _ : State) {
        for (const auto& t : shapes) {
            FillTriangle(t[0], t[1], t[2], 7);
        }
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * PolygonSetSize);
}

void BM_FillQuad(benchmark::State& State) {
    const auto shapes = MakeShapes(false);
    FrameBuffer = Image.data();
    for (auto _ : State) {
        for (const auto& q : shapes) {
            FillQuad(q[0], q[1], q[2], q[3], 9);
        }
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * PolygonSetSize);
}

void BM_MixNextBuffer(benchmark::State& State) {
    if (CarSample < 0) {
        State.SkipWithError("car.wav did not load");
        return;
    }
    ClearMixerChannels();
    for (int32_t channel = 0; channel < 4; ++channel) {
        SetChannelSample(channel, CarSample, true);
        SetChannelVolume(channel, 100);
        SetChannelRate(channel, 8000 + 3000 * channel);
        PlayChannel(channel);
    }
    for (auto _ : State) {
        MixNextBuffer();
        benchmark::ClobberMemory();
    }
    ClearMixerChannels();
}

// The player's car under a fixed pointer, the six computer cars racing round.
void BM_RaceStep(benchmark::State& State) {
    SetPointerPos(600, 500);
    SetUpRace();
    for (auto _ : State) {
        RaceStep();
        benchmark::ClobberMemory();
    }
}

// Keeps the medians and prints the goal's two ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that logs and the README get plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            if (run.aggregate_name == "median") {
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    void PrintRatios() const {
        const auto ratio = [&](const char* Over, const char* Under) {
            const auto over = Medians.find(Over);
            const auto under = Medians.find(Under);
            if (over != Medians.end() && under != Medians.end() && under->second > 0) {
                std::printf("%s / %s = %.2f (medians)\n", Over, Under,
                            over->second / under->second);
            }
        };
        ratio("BM_RenderFrame", "BM_FloorMemset");
        ratio("BM_RenderFramePeer", "BM_RenderFrame");
    }

  private:
    std::map<std::string, double> Medians;
};

void Register() {
    const struct {
        const char* Name;
        void (*Function)(benchmark::State&);
    } benchmarks[] = {{"BM_FloorMemset", BM_FloorMemset},
                      {"BM_RenderFrame", BM_RenderFrame},
                      {"BM_RenderFramePeer", BM_RenderFramePeer},
                      {"BM_FillTriangle", BM_FillTriangle},
                      {"BM_FillQuad", BM_FillQuad},
                      {"BM_MixNextBuffer", BM_MixNextBuffer},
                      {"BM_RaceStep", BM_RaceStep}};
    for (const auto& b : benchmarks) {
        benchmark::RegisterBenchmark(b.Name, b.Function)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(Repetitions)
            ->ReportAggregatesOnly(true);
    }
}

// "--data DIR" is ours; everything else goes to the benchmark library.
std::string TakeDataFolder(int& Argc, char** Argv) {
    std::string folder;
    int kept = 1;
    for (int i = 1; i < Argc; ++i) {
        if (std::strcmp(Argv[i], "--data") == 0 && i + 1 < Argc) {
            folder = Argv[++i];
        } else {
            Argv[kept++] = Argv[i];
        }
    }
    Argc = kept;
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = TakeDataFolder(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::current_path(folder, error);
    }
    if (error) {
        std::fprintf(stderr, "kartloop-bench: cannot open data folder '%s'\n", folder.c_str());
        return 1;
    }
    if (!LoadToolWorld()) {
        return 1;
    }
    GameSettings = {};
    LoadWave("car.wav", CarSample);
    LoadWave("impact.wav", ImpactSample);
    Lap = RecordLap(LapTickLimit);
    std::printf("lap: %zu frames\n", Lap.size());
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
