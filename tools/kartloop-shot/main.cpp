// kartloop-shot: draws the game's frame after simulated ticks or from a given camera, as a PNG.
#include "autopilot.h"
#include "png_image.h"
#include "shot_options.h"
#include "tool_records.h"
#include "tool_replay.h"
#include "tool_world.h"

#include "platform/pm.h"
#include "render/course_map.h"
#include "render/frame.h"
#include "render/raster.h"
#include "sim/cars.h"
#include "sim/settings.h"
#include "sound/mixer.h"
#include "sound/wave_samples.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

bool EnterDataFolder(const std::string& Folder) {
    if (Folder.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::current_path(Folder, error);
    if (error) {
        std::fprintf(stderr, "kartloop-shot: cannot open data folder '%s': %s\n", Folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// One tick of the run up to the shot: the demo's own when one is replayed.
bool StepShot(const ShotOptions& Options) {
    if (!Options.ReplayFile.empty()) {
        return StepToolReplay();
    }
    RunSimulationTick(Options.Watch, Options.Autopilot);
    return true;
}

// The race or watch run up to the moment of the shot (a demo stops it early when it ends). The
// sound-buffer view needs something mixed: the engines the steps drive are mixed once per
// tick, as the device would ask. False when the demo is refused.
bool Simulate(const ShotOptions& Options, const std::string& Demo) {
    if (Options.SoundBuffer) {
        LoadWave("car.wav", CarSample);
        LoadWave("impact.wav", ImpactSample);
    }
    if (!Demo.empty()) {
        if (!StartToolReplay("kartloop-shot", Demo.c_str())) {
            return false;
        }
        GameSettings.DisplaySoundBuffer = GameSettings.DisplaySoundBuffer || Options.SoundBuffer;
    } else {
        SetUpRun(Options.Watch);
    }
    for (int32_t tick = 0; tick < Options.Ticks && StepShot(Options); ++tick) {
        if (Options.SoundBuffer) {
            MixNextBuffer();
        }
    }
    return true;
}

void PlaceCamera(const ShotOptions& Options) {
    CameraX = Options.CameraX;
    CameraY = Options.CameraY;
    CameraZ = Options.CameraZ;
    CameraHeading = Options.CameraHeading;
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
    // The output and demo paths are taken as given, before moving into the data folder.
    const std::string out = std::filesystem::absolute(options.OutFile).string();
    const std::string demo =
        options.ReplayFile.empty() ? "" : std::filesystem::absolute(options.ReplayFile).string();
    const std::string records =
        options.RecordsDir.empty() ? "" : std::filesystem::absolute(options.RecordsDir).string();
    if (!EnterDataFolder(options.DataFolder) || !LoadToolWorld()) {
        return 1;
    }
    GameSettings = {};
    GameSettings.WatchOnly = options.Watch;
    GameSettings.DisplaySoundBuffer = options.SoundBuffer;
    SetPointerPos(options.PointerX, options.PointerY);
    CourseMapShown = options.Map;
    if (!records.empty()) {
        RaceToolRecordsFrom(records, !demo.empty());
    }
    if (!Simulate(options, demo)) {
        return 1;
    }
    if (options.HasCamera) {
        PlaceCamera(options);
    }
    if (options.HasPointer) {
        SetPointerPos(options.PointerX, options.PointerY);
    }
    std::vector<uint8_t> image(FrameBytes);
    DrawFrame(image.data(), NoSceneLock);
    return WriteFramePng(out.c_str(), image.data(), options.Scale) ? 0 : 1;
}
