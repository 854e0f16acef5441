// kartloop-bench: the renderer, the mixer and the race step, timed against a memset floor and
// SDL's software renderer, with the ratios of the medians printed at the end.
#include "demo_check.h"
#include "frame_benchmarks.h"
#include "lap_frames.h"
#include "time_demo.h"
#include "tool_run.h"
#include "tool_world.h"

#include "platform/shown_text.h"
#include "render/frame.h"
#include "render/raster.h"
#include "sound/mixer.h"
#include "sound/wave_samples.h"
#include "world/text_file.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up the world and a recorded lap, registers the benchmarks and runs them through a reporter
// that remembers each median for the closing ratios. The options of this tool are taken out of the
// command line before the benchmark library reads it. When a replay is given, the run branches off
// after the world is loaded and times that replay alone. World and lap must be ready before the
// benchmarks run, because these reach them through pointers.
constexpr int32_t LapTickLimit = 4000;
constexpr int32_t PolygonSetSize = 256;
constexpr int Repetitions = 9;

std::vector<LapFrame> Lap;
std::vector<uint8_t> Image(FrameBytes);

void BM_FloorMemset(benchmark::State& State) {
    for (auto _ : State) {
        std::memset(Image.data(), static_cast<int>(State.iterations() & 0xFF), FrameBytes);
        // Together with the clobber below this makes the compiler treat the buffer as read, so the
        // memset cannot be dropped as a dead store.
        benchmark::DoNotOptimize(Image.data());
        benchmark::ClobberMemory();
    }
}

// A fixed pseudo-random set of screen polygons, mostly on screen, some reaching past an edge.
struct PolygonSet {
    // Each new set starts from this same seed, so the shapes are equal from run to run and timings
    // stay comparable.
    uint32_t Seed = 12345;
    int16_t Next(int32_t Low, int32_t High) {
        // Unsigned arithmetic wraps on overflow, which the generator relies on.
        Seed = Seed * 1103515245u + 12345u;
        // The upper half of the seed is used because the low bits of such a generator repeat
        // quickly. High itself is never returned. The first draw from -20 to 420 has 54236 in the
        // upper half, 54236 % 440 = 116, and so gives 96.
        return static_cast<int16_t>(Low +
                                    static_cast<int32_t>((Seed >> 16) % uint32_t(High - Low)));
    }
};

std::vector<std::array<ScreenPoint, 4>> MakeShapes(bool Triangles) {
    PolygonSet random;
    std::vector<std::array<ScreenPoint, 4>> shapes;
    for (int32_t i = 0; i < PolygonSetSize; ++i) {
        // Each shape takes five draws in this order; adding or reordering one changes all the
        // shapes that follow.
        const int16_t cx = random.Next(-20, 420), cy = random.Next(-10, 210);
        const int16_t w = random.Next(4, 60), h = random.Next(4, 40), s = random.Next(-20, 20);
        const auto at = [](int32_t x, int32_t y) {
            return ScreenPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        };
        if (Triangles) {
            shapes.push_back({at(cx, cy - h), at(cx + w, cy + h), at(cx - w + s, cy + h / 2)});
        } else {
            // The corners go round the outline, with level top and bottom edges slanted by s. For
            // a centre of (100, 50) with w 10, h 5 and s 2 they are (92, 45), (112, 45), (108, 55)
            // and (88, 55).
            shapes.push_back({at(cx - w + s, cy - h), at(cx + w + s, cy - h),
                              at(cx + w - s, cy + h), at(cx - w - s, cy + h)});
        }
    }
    return shapes;
}

void BM_FillTriangle(benchmark::State& State) {
    const auto shapes = MakeShapes(true);
    // Other benchmarks leave FrameBuffer pointing at buffers of their own, so it is set again
    // before filling.
    FrameBuffer = Image.data();
    for (auto _ : State) {
        for (const auto& t : shapes) {
            FillTriangle(t[0], t[1], t[2], 7);
        }
        benchmark::ClobberMemory();
    }
    // An item is one shape, so the reported rate is polygons per second.
    State.SetItemsProcessed(State.iterations() * PolygonSetSize);
}

void BM_FillQuad(benchmark::State& State) {
    // The generator restarts from its seed, so the quads have the same centres and sizes as the
    // triangles.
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
        // The four channels run at 8000, 11000, 14000 and 17000, so no two step through the shared
        // sample at the same rate.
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
    // The race is set up once per call and then moves on one tick an iteration, so the time is an
    // average over successive ticks rather than one tick repeated.
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.PointerX = 600;
    plan.PointerY = 500;
    SetUpToolRun(*tool, *BenchWorld, plan);
    BeginToolRun(*tool);
    for (auto _ : State) {
        StepToolRun(*tool);
        benchmark::ClobberMemory();
    }
}

// The display format the flags ask for (console, json or csv), with the medians kept so that
// the goals' ratios can follow the table: on stdout after a console table, on stderr otherwise,
// so that json and csv output stays parseable.
class RatioReporter : public benchmark::BenchmarkReporter {
  public:
    RatioReporter() : Shown(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& Context) override { return Shown->ReportContext(Context); }
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            if (run.aggregate_name == "median") {
                // The key is the bare function name, without suffixes such as the repetition
                // count, so that PrintRatios can look medians up by their registered names.
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        Shown->ReportRuns(Runs);
    }
    void Finalize() override { Shown->Finalize(); }
    void PrintRatios() const {
        std::FILE* out =
            dynamic_cast<benchmark::ConsoleReporter*>(Shown) != nullptr ? stdout : stderr;
        const auto ratio = [&](const char* Over, const char* Under) {
            const auto over = Medians.find(Over);
            const auto under = Medians.find(Under);
            // A benchmark left out by a filter has no median, and its ratio is then skipped.
            if (over != Medians.end() && under != Medians.end() && under->second > 0) {
                std::fprintf(out, "%s / %s = %.2f (medians)\n", Over, Under,
                             over->second / under->second);
            }
        };
        // Medians are stored in the unit of their benchmark. The ones compared here are all
        // registered in microseconds, which is what makes the division meaningful.
        ratio("BM_RenderFrame", "BM_FloorMemset");
        ratio("BM_RenderFrameWorst", "BM_RenderFrame");
        ratio("BM_RenderFramePeer", "BM_RenderFrame");
        ratio("BM_RenderFrameNaive", "BM_RenderFrame");
    }

  private:
    BenchmarkReporter* Shown; // the library's own, kept for the whole run
    std::map<std::string, double> Medians;
};

// The names given here are also the keys PrintRatios asks for, so renaming a benchmark means
// changing both places.
void Register() {
    const struct {
        const char* Name;
        void (*Function)(benchmark::State&);
    } benchmarks[] = {
        {"BM_FloorMemset", BM_FloorMemset},           {"BM_RenderFrame", BM_RenderFrame},
        {"BM_RenderFrameWorst", BM_RenderFrameWorst}, {"BM_RenderFramePeer", BM_RenderFramePeer},
        {"BM_RenderFrameNaive", BM_RenderFrameNaive}, {"BM_RenderFrameDense", BM_RenderFrameDense},
        {"BM_FillTriangle", BM_FillTriangle},         {"BM_FillQuad", BM_FillQuad},
        {"BM_MixNextBuffer", BM_MixNextBuffer},       {"BM_RaceStep", BM_RaceStep}};
    for (const auto& b : benchmarks) {
        benchmark::RegisterBenchmark(b.Name, b.Function)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(Repetitions)
            ->ReportAggregatesOnly(true);
    }
    // Seconds an iteration: a few runs tell the time a player waits for the longest demo.
    benchmark::RegisterBenchmark("BM_CheckLongestDemo", BM_CheckLongestDemo)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// "--data DIR" and "--replay FILE" are ours; everything else goes to the benchmark library.
std::string TakeOption(int& Argc, char** Argv, const char* Name) {
    // Closes the gaps in Argv in place and lowers Argc: "bench --data d --x" becomes "bench --x"
    // and returns "d". If the option is repeated the last value wins, and as the final argument
    // without a value it stays in Argv.
    std::string value;
    int kept = 1;
    for (int i = 1; i < Argc; ++i) {
        if (std::strcmp(Argv[i], Name) == 0 && i + 1 < Argc) {
            value = Argv[++i];
        } else {
            Argv[kept++] = Argv[i];
        }
    }
    Argc = kept;
    return value;
}

// With a demo only the time demo runs: the figures are the demo's alone.
int RunTimeDemo(const std::string& Demo) {
    if (!LoadTimeDemo(Demo.c_str())) {
        return 1;
    }
    benchmark::RegisterBenchmark("BM_TimeDemo", BM_TimeDemo)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = TakeOption(argc, argv, "--data");
    const std::string demo = TakeOption(argc, argv, "--replay");
    benchmark::Initialize(&argc, argv);
    std::error_code error;
    // Passing an error code makes the test return false instead of throwing when the path cannot
    // be examined. Without --data the test is skipped.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "kartloop-bench: cannot open data folder '%s'\n",
                     ShownText(folder).c_str());
        return 1;
    }
    const auto world = std::make_unique<RaceWorld>();
    if (!LoadToolWorld(*world, folder)) {
        return 1;
    }
    // Recording the lap reads this pointer, so it is set before RecordLap; the world it points to
    // lives until main returns.
    BenchWorld = world.get();
    if (!demo.empty()) {
        return RunTimeDemo(demo);
    }
    LoadWave(DataFilePath(folder, "car.wav").c_str(), CarSample);
    LoadWave(DataFilePath(folder, "impact.wav").c_str(), ImpactSample);
    Lap = RecordLap(LapTickLimit);
    std::fprintf(stderr, "lap: %zu frames\n", Lap.size());
    // Only the address of Lap is kept, so the vector must last for the whole run.
    SetBenchmarkLap(Lap);
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // All repetitions of the demo check share one file, so it goes only after the last of them.
    RemoveLongestDemo();
    benchmark::Shutdown();
    return 0;
}
