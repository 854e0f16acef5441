// kartloop-sim: the race or the watch mode, tick by tick, without threads, clocks or a window;
// prints each car's laps and the final state and its hash.
#include "autopilot.h"
#include "sim_report.h"

#include "platform/pm.h"
#include "sim/coordination.h"
#include "sim/game_loop.h"
#include "sim/race_world.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct Options {
    std::string DataDir = ".";
    bool Watch = false;
    bool Autopilot = false;
    int32_t Ticks = 10000;
};

constexpr const char* Usage =
    "usage: kartloop-sim [--data DIR] [--watch] [--ticks N] [--autopilot]\n"
    "  --data DIR   folder with COURSE1.TXT and RACE.LST (default: the current folder)\n"
    "  --watch      seven computer cars and the free camera instead of a race\n"
    "  --ticks N    number of 55 ms ticks to simulate, 0..100000000 (default 10000)\n"
    "  --autopilot  drive the player's car through the pointer (race only)\n";

bool ParseTicks(const char* text, int32_t& ticks) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 100000000) {
        return false;
    }
    ticks = static_cast<int32_t>(value);
    return true;
}

// 0: run; 1: usage asked for; 2: bad arguments.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return 1;
        }
        if (arg == "--watch") {
            options.Watch = true;
        } else if (arg == "--autopilot") {
            options.Autopilot = true;
        } else if (arg == "--data" && i + 1 < argc) {
            options.DataDir = argv[++i];
        } else if (arg == "--ticks" && i + 1 < argc) {
            if (!ParseTicks(argv[++i], options.Ticks)) {
                std::fprintf(stderr, "kartloop-sim: bad tick count '%s'\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "kartloop-sim: unknown or incomplete argument '%s'\n", argv[i]);
            return 2;
        }
    }
    return 0;
}

// The start-up's world steps that the simulation needs, through the game's own loaders (which
// read from the current folder and report a missing file themselves).
bool LoadCourse(const std::string& dataDir) {
    std::error_code error;
    std::filesystem::current_path(dataDir, error);
    if (error) {
        std::fprintf(stderr, "kartloop-sim: cannot open data folder '%s': %s\n", dataDir.c_str(),
                     error.message().c_str());
        return false;
    }
    return LoadRaceWorld();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const int parsed = ParseOptions(argc, argv, options);
    if (parsed != 0) {
        std::fputs(Usage, parsed == 1 ? stdout : stderr);
        return parsed == 1 ? 0 : 2;
    }
    if (!LoadCourse(options.DataDir)) {
        return 1;
    }
    // The pointer maps onto a screen; the autopilot and the resting pointer use this one.
    ScreenWidth.store(1024);
    ScreenHeight.store(768);
    // Without the autopilot the pointer rests at the centre: wheel straight, coasting.
    SetPointerPos(ScreenWidth.load() / 2, ScreenHeight.load() / 2);

    LapCounter laps;
    if (options.Watch) {
        SetUpWatch();
    } else {
        SetUpRace();
    }
    StartLapCounter(laps);
    // Only the game's steps are timed, not the autopilot's look at the course.
    std::chrono::steady_clock::duration stepping{};
    for (int32_t tick = 0; tick < options.Ticks; ++tick) {
        if (options.Autopilot && !options.Watch) {
            SteerByAutopilot();
        }
        const auto start = std::chrono::steady_clock::now();
        RunSimulationTick(options.Watch, false);
        stepping += std::chrono::steady_clock::now() - start;
        CountComputerLaps(laps, tick);
    }
    PrintReport(laps, options.Watch);
    std::fflush(stdout);
    const double seconds = std::chrono::duration<double>(stepping).count();
    std::fprintf(stderr, "%d %s steps in %.3f s: %.0f steps per second\n", options.Ticks,
                 options.Watch ? "watch" : "race", seconds,
                 seconds > 0 ? options.Ticks / seconds : 0.0);
    return 0;
}
