// kartloop-shot: draws the game's frame after simulated ticks or from a given camera, as a PNG.
#include "png_image.h"
#include "shot_options.h"
#include "tool_run.h"
#include "tool_world.h"

#include "render/frame.h"
#include "render/raster.h"
#include "sound/mixer.h"
#include "sound/wave_samples.h"
#include "world/text_file.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

ToolRunPlan PlanOf(const ShotOptions& Options, const std::string& Records) {
    ToolRunPlan plan;
    plan.Watch = Options.Watch;
    plan.Autopilot = Options.Autopilot;
    plan.PointerX = Options.PointerX;
    plan.PointerY = Options.PointerY;
    plan.RecordsFolder = Records;
    plan.Sounds = Options.SoundBuffer;
    plan.Laps = Options.Laps;
    return plan;
}

// The race or watch run up to the moment of the shot (a demo stops it early when it ends). The
// sound-buffer view needs something mixed: the engines the steps drive are mixed once per
// tick, as the device would ask. False when the demo is refused, or the course cannot run the
// race asked for.
bool Simulate(ToolRun& Tool, const RaceWorld& World, const ShotOptions& Options,
              const ToolRunPlan& Plan, const std::string& Demo) {
    if (Options.SoundBuffer) {
        LoadWave(DataFilePath(Options.DataFolder, "car.wav").c_str(), CarSample);
        LoadWave(DataFilePath(Options.DataFolder, "impact.wav").c_str(), ImpactSample);
    }
    if (!Demo.empty()) {
        if (!SetUpToolReplay(Tool, World, Plan, "kartloop-shot", Demo)) {
            return false;
        }
    } else {
        if (!ToolPlanFitsCourse(World, Plan, "kartloop-shot")) {
            return false;
        }
        SetUpToolRun(Tool, World, Plan);
        BeginToolRun(Tool);
    }
    for (int32_t tick = 0; tick < Options.Ticks && StepToolRun(Tool); ++tick) {
        if (Options.SoundBuffer) {
            MixNextBuffer();
        }
    }
    return true;
}

// What the frame shows: the run's own view, with what the options add to it.
void TakeShot(const ToolRun& Tool, const ShotOptions& Options, FrameSnapshot& Shot) {
    const RaceRun& run = Tool.Run;
    TakeFrameSnapshot(run.State, run.Viewer, run.Inputs, Shot);
    // The resting pointer is where it was put, also before any tick took it.
    if (run.Source == &Tool.Pointer) {
        Shot.CrossHair = CrossHairOfPointer(
            {Options.PointerX, Options.PointerY, ToolScreenWidth, ToolScreenHeight});
    }
    if (Options.HasCamera) {
        Shot.Camera = {Options.CameraX, Options.CameraY, Options.CameraZ, Options.CameraHeading};
    }
    Shot.MapShown = Options.Map;
    const bool replayShowsTrace =
        run.Source == &Tool.Replay && Tool.Replay.Header().Settings.DisplaySoundBuffer != 0;
    Shot.SoundTraceShown = Options.SoundBuffer || replayShowsTrace;
    if (Shot.SoundTraceShown) {
        CopyPlayingBuffer(Shot.SoundTrace, SoundTraceBytes);
    }
    Shot.PlayingBuffer = PlayingBuffer.load();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(ShotUsage, stdout);
        return 0;
    }
    ShotOptions options;
    std::string error;
    if (!ParseShotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kartloop-shot: %s\n%s", error.c_str(), ShotUsage);
        return 2;
    }
    const auto world = std::make_unique<RaceWorld>();
    if (!LoadToolWorld(*world, options.DataFolder)) {
        return 1;
    }
    const auto tool = std::make_unique<ToolRun>();
    if (!Simulate(*tool, *world, options, PlanOf(options, options.RecordsDir),
                  options.ReplayFile)) {
        return 1;
    }
    const auto shot = std::make_unique<FrameSnapshot>();
    TakeShot(*tool, options, *shot);
    std::vector<uint8_t> image(FrameBytes);
    DrawFrame(image.data(), *world, *shot);
    return WriteFramePng(options.OutFile.c_str(), image.data(), options.Scale) ? 0 : 1;
}
