// kartloop-sim: the race or the watch mode, tick by tick, without threads, clocks or a window;
// prints each car's laps and the final state and its hash.
#include "net_run.h"
#include "sim_report.h"
#include "tool_run.h"

#include "files/ghost_proof.h"
#include "files/settings.h"
#include "net/net_messages.h"
#include "platform/shown_text.h"
#include "shell/course_aids.h"
#include "shell/driver_name.h"
#include "shell/ghost_export.h"
#include "shell/net_command_line.h"
#include "shell/preferences.h"
#include "sim/race_progress.h"
#include "world/world_loading.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// What the command line can ask for. Empty file names and a Laps of 0 mean not asked for, and the
// later checks and main rely on that. TicksGiven tells an explicit --ticks 10000 from the default,
// which matters to races of laps, network races and the combination checks.
struct Options {
    std::string DataDir = ".";
    bool Watch = false;
    bool Autopilot = false;
    int32_t Drivers = 1;
    int32_t Laps = 0;
    int32_t Ticks = 10000;
    bool TicksGiven = false;
    std::string RecordFile;
    std::string ReplayFile;
    std::string RecordsDir;      // lap records read and written here
    std::string CheckGhostFile;  // proved on the course instead of a run
    std::string ExportGhostFile; // the course's record written here as a ghost
    // Where the pointer rests on the 1024 x 768 screen: the centre keeps the wheel straight
    // and coasts, elsewhere it steers (or flies the watch camera) the same way every tick.
    int32_t PointerX = 512;
    int32_t PointerY = 384;
    bool Network = false; // --host or --join: a network race
    // TakeNetOption fills in what belongs to a network race alone; CheckNetOptions copies the
    // shared options, such as laps and the pointer, into it afterwards.
    NetRunOptions Net;
};

// A checksum of the replayed run disagreed with the demo.
constexpr int ReplayOutOfStepExit = 3;

// Goes to stdout when asked for and to stderr after bad arguments. Limits and defaults in the text
// are typed by hand and have to follow the parsing functions and Options.
constexpr const char* Usage =
    "usage: kartloop-sim [--data DIR] [--watch] [--ticks N] [--autopilot] [--drivers N]\n"
    "                    [--laps N] [--pointer X,Y] [--record FILE] [--records DIR]\n"
    "       kartloop-sim [--data DIR] --replay FILE\n"
    "       kartloop-sim [--data DIR] --check-ghost FILE\n"
    "       kartloop-sim [--data DIR] [--records DIR] --export-ghost FILE\n"
    "       kartloop-sim [--data DIR] (--host PORT [--players N] | --join HOST[:PORT])\n"
    "                    [--name NAME] [--tick-ms MS] [--input-delay N] [--ticks N] [--laps N]\n"
    "                    [--autopilot] [--pointer X,Y] [--record FILE]\n"
    "  --data DIR     folder with COURSE1.TXT and RACE.LST (default: the current folder)\n"
    "  --watch        seven computer cars and the free camera instead of a race\n"
    "  --ticks N      number of 55 ms ticks to simulate, 0..100000000 (default 10000)\n"
    "  --autopilot    the autopilot drives the player's car (race only)\n"
    "  --drivers N    1..4 driven cars on the first places of the grid, each driven by its own\n"
    "                 autopilot (needs --autopilot), computer cars on the rest (default 1)\n"
    "  --laps N       a race of 1..99 laps from the start signal, run until every car has\n"
    "                 its place (at most --ticks, by default 2000 a lap and 2000 more); then\n"
    "                 \"place <P> car <slot> time <ticks or -> best <ticks or ->\" per car\n"
    "  --pointer X,Y  rest the pointer there on a 1024 x 768 screen, origin bottom-left\n"
    "                 (default the centre: wheel straight, coasting, camera still)\n"
    "  --record FILE  record the run as a demo in FILE\n"
    "  --replay FILE  replay the demo FILE with its settings; exit 3 when out of step\n"
    "  --records DIR  race the course's lap record kept in DIR and keep every new one there,\n"
    "                 printing \"record <ticks>\" for each (race only); each keeps the race\n"
    "                 up to it and the driver's name (name = in kartloop.conf, else the\n"
    "                 login name)\n"
    "  --check-ghost FILE   prove the ghost FILE on the course: \"ghost ok LAP TICKS NAME\"\n"
    "                 and exit 0, or why not and exit 1\n"
    "  --export-ghost FILE  write the course's record (from --records DIR, else the\n"
    "                 user's records folder) as the ghost FILE\n"
    "  --host PORT    host a network race on UDP PORT (0: a free one, said on stderr); it\n"
    "                 starts once --players N (2..4, default 2, the host counted) have come\n"
    "  --join HOST[:PORT]  join the network race hosted there (port 27810 by default)\n"
    "  --name NAME    the driver's name in the race (default: name = in kartloop.conf, else\n"
    "                 the login name)\n"
    "  --tick-ms MS   the race's tick, 1..1000 ms (host; default 55)\n"
    "  --input-delay N  ticks between a control and its step, 1..60 (host; default from\n"
    "                 the round trips); --ticks: the host's race length, a joiner leaves after;\n"
    "                 --laps (host): everybody races that many laps, and the race ends once\n"
    "                 every car has its place (endless without)\n"
    "  exit codes of a network race: 0 ok, 3 out of step, 4 host lost, 5 refused\n";

// The options of a network race; false when Arg is none of them. Bad sets a bad value.
bool TakeNetOption(const std::string& arg, const char* value, Options& options, bool& bad) {
    NetRunOptions& net = options.Net;
    int32_t number = 0;
    if (arg == "--host") {
        bad = !ParseWholeNumber(value, 0, 65535, number);
        net.Host = true;
        net.Port = static_cast<uint16_t>(number);
    } else if (arg == "--join") {
        net.Address = value;
    } else if (arg == "--players") {
        bad = !ParseWholeNumber(value, 2, MaxDrivers, net.Players);
    } else if (arg == "--name") {
        net.Name = value;
    } else if (arg == "--tick-ms") {
        bad = !ParseWholeNumber(value, 1, 1000, net.TickMs);
    } else if (arg == "--input-delay") {
        bad = !ParseWholeNumber(value, 1, MaxInputDelay, net.InputDelay);
    } else if (arg == "--test-nudge-at") {
        bad = !ParseWholeNumber(value, 1, MaxNetTick, net.NudgeAtTick);
    } else {
        return false;
    }
    // Only --host and --join turn the run into a network race; the other options here tune it and
    // leave Network as it was.
    options.Network = options.Network || arg == "--host" || arg == "--join";
    return true;
}

// Two whole numbers within the screen, as "X,Y".
bool ParsePointer(const char* text, int32_t& x, int32_t& y) {
    int consumed = 0;
    // sscanf does not count %n in its result, so 2 means that both numbers were read and consumed
    // is set. For 512,384 it is 7, where the text ends; for 512,384x the x is found there and the
    // text is refused.
    if (std::sscanf(text, "%d,%d%n", &x, &y, &consumed) != 2 || text[consumed] != '\0') {
        return false;
    }
    // The numbers are already stored when this range check fails, so the caller has to give up on
    // false, as ParseOptions does.
    return x >= 0 && x < 1024 && y >= 0 && y < 768;
}

// Accepts one whole number with nothing after it, by the same %n check as ParsePointer. The number
// is stored before its range is checked, so drivers can hold a refused value when this returns
// false.
bool ParseDrivers(const char* text, int32_t& drivers) {
    int consumed = 0;
    return std::sscanf(text, "%d%n", &drivers, &consumed) == 1 && text[consumed] == '\0' &&
           drivers >= 1 && drivers <= MaxDrivers;
}

// Works like ParseDrivers, up to MaxRaceLaps. 0 is refused, since Laps uses it for a run without a
// set number of laps.
bool ParseLaps(const char* text, int32_t& laps) {
    int consumed = 0;
    return std::sscanf(text, "%d%n", &laps, &consumed) == 1 && text[consumed] == '\0' &&
           laps >= 1 && laps <= MaxRaceLaps;
}

bool ParseTicks(const char* text, int32_t& ticks) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // end equals text when no digits were found, as for empty text, and points at the leftover x
    // in 100x. The upper limit keeps the value within int32_t for the cast below, and ticks is
    // untouched on failure.
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 100000000) {
        return false;
    }
    ticks = static_cast<int32_t>(value);
    return true;
}

// A network race is a race, hosted or joined, recorded only as it goes.
int CheckNetOptions(Options& options, bool ticksGiven) {
    NetRunOptions& net = options.Net;
    // Equal sides mean that host and address are both there or both missing. Both are there with
    // --host and --join together; both are missing with --join and an empty address, since Network
    // is set by the option and not by its value.
    if (net.Host == !net.Address.empty() || options.Watch || !options.ReplayFile.empty() ||
        !options.RecordsDir.empty() || options.Drivers != 1) {
        std::fprintf(stderr, "kartloop-sim: a network race is either --host or --join, without "
                             "--watch, --replay, --records or --drivers\n");
        return 2;
    }
    // The host says how many laps everybody races.
    if (!net.Host && options.Laps > 0) {
        std::fprintf(stderr, "kartloop-sim: --join races the laps the host chose, not --laps\n");
        return 2;
    }
    net.Laps = options.Laps;
    // 0 stands for no --ticks, so the local default of 10000 does not end up as the network race's
    // length.
    net.Ticks = ticksGiven ? options.Ticks : 0;
    net.Autopilot = options.Autopilot;
    net.PointerX = options.PointerX;
    net.PointerY = options.PointerY;
    net.RecordFile = options.RecordFile;
    return 0;
}

// 0: run; 1: usage asked for; 2: bad arguments.
int ParseOptions(int argc, char** argv, Options& options) {
    // Resting the pointer at the centre explicitly looks like the default, so the checks below
    // need to know that it was given.
    bool pointerGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return 1;
        }
        // Options with a value match only when another argument follows. A trailing --laps
        // therefore falls through the whole chain and is reported at its end as incomplete.
        if (arg == "--watch") {
            options.Watch = true;
        } else if (arg == "--autopilot") {
            options.Autopilot = true;
        } else if (arg == "--drivers" && i + 1 < argc) {
            if (!ParseDrivers(argv[++i], options.Drivers)) {
                std::fprintf(stderr, "kartloop-sim: bad driver count '%s' (1 to 4)\n",
                             ShownText(argv[i]).c_str());
                return 2;
            }
        } else if (arg == "--laps" && i + 1 < argc) {
            if (!ParseLaps(argv[++i], options.Laps)) {
                std::fprintf(stderr, "kartloop-sim: bad lap count '%s' (1 to 99)\n",
                             ShownText(argv[i]).c_str());
                return 2;
            }
        } else if (arg == "--data" && i + 1 < argc) {
            options.DataDir = argv[++i];
        } else if (arg == "--pointer" && i + 1 < argc) {
            pointerGiven = true;
            if (!ParsePointer(argv[++i], options.PointerX, options.PointerY)) {
                std::fprintf(stderr, "kartloop-sim: bad pointer '%s'\n",
                             ShownText(argv[i]).c_str());
                return 2;
            }
        } else if (arg == "--record" && i + 1 < argc) {
            // Made absolute here, so the path keeps its meaning even if the current folder changes
            // before the file is opened.
            options.RecordFile = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--records" && i + 1 < argc) {
            options.RecordsDir = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--replay" && i + 1 < argc) {
            options.ReplayFile = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--check-ghost" && i + 1 < argc) {
            options.CheckGhostFile = argv[++i];
        } else if (arg == "--export-ghost" && i + 1 < argc) {
            options.ExportGhostFile = argv[++i];
        } else if (bool bad = false;
                   i + 1 < argc && TakeNetOption(arg, argv[i + 1], options, bad)) {
            // TakeNetOption was handed argv[i + 1] without moving i. A name it does not know thus
            // leaves i in place for the branches below, where --ticks is handled and an unknown
            // argument is reported by its own name.
            if (bad) {
                std::fprintf(stderr, "kartloop-sim: bad value '%s' for %s\n", argv[i + 1],
                             arg.c_str());
                return 2;
            }
            ++i;
        } else if (arg == "--ticks" && i + 1 < argc) {
            options.TicksGiven = true;
            if (!ParseTicks(argv[++i], options.Ticks)) {
                std::fprintf(stderr, "kartloop-sim: bad tick count '%s'\n",
                             ShownText(argv[i]).c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "kartloop-sim: unknown or incomplete argument '%s'\n",
                         ShownText(argv[i]).c_str());
            return 2;
        }
    }
    // A ghost is checked or written instead of a run.
    const bool run = options.Watch || options.Autopilot || !options.RecordFile.empty() ||
                     !options.ReplayFile.empty() || options.TicksGiven || pointerGiven ||
                     options.Drivers > 1 || options.Laps > 0;
    // --data and --records may stand beside a ghost option, since the course has to be loaded and
    // an export reads the records folder. The second half refuses checking and exporting in one
    // call.
    if ((!options.CheckGhostFile.empty() || !options.ExportGhostFile.empty()) &&
        (run || (!options.CheckGhostFile.empty() && !options.ExportGhostFile.empty()))) {
        std::fprintf(stderr, "kartloop-sim: --check-ghost and --export-ghost run no race\n");
        return 2;
    }
    // Returns before the checks below, so a network race has its own set of rules in
    // CheckNetOptions.
    if (options.Network) {
        return CheckNetOptions(options, options.TicksGiven);
    }
    // A demo holds its own run and settings.
    if (!options.ReplayFile.empty() &&
        (options.Watch || options.Autopilot || !options.RecordFile.empty() || options.TicksGiven ||
         pointerGiven || options.Laps > 0)) {
        std::fprintf(stderr, "kartloop-sim: --replay takes its run from the demo alone\n");
        return 2;
    }
    // Only the autopilot drives more than one car, and only in a race.
    if (options.Drivers > 1 && (!options.Autopilot || options.Watch)) {
        // Also covers --replay with --drivers 2: with --autopilot it was refused just above, and
        // without it this check refuses it.
        std::fprintf(stderr, "kartloop-sim: --drivers needs --autopilot in a race\n");
        return 2;
    }
    // The autopilot drives a car, and a watch run has none.
    if (options.Watch && options.Autopilot) {
        std::fprintf(stderr, "kartloop-sim: --autopilot drives a race, not --watch\n");
        return 2;
    }
    if (options.Laps > 0 && options.Watch) {
        std::fprintf(stderr, "kartloop-sim: --laps is a race's\n");
        return 2;
    }
    // Records are set by the player's laps of a race only.
    if (!options.RecordsDir.empty() && (options.Watch || !options.ReplayFile.empty())) {
        std::fprintf(stderr, "kartloop-sim: --records needs a race of the player's own\n");
        return 2;
    }
    return 0;
}

// The course through the game's own loaders, which report a missing file themselves.
bool LoadCourse(const std::string& dataDir, RaceWorld& world) {
    std::error_code error;
    // The error_code overload reports instead of throwing. error stays clear when the path exists
    // but is a file, hence the text supplied for that case.
    if (!std::filesystem::is_directory(dataDir, error)) {
        std::fprintf(stderr, "kartloop-sim: cannot open data folder '%s': %s\n",
                     ShownText(dataDir).c_str(),
                     error ? error.message().c_str() : "Not a directory");
        return false;
    }
    std::string failure;
    if (!LoadRaceWorld(world, dataDir, failure)) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    return true;
}

// Writes to stderr, which keeps a figure that varies with the machine and the moment out of the
// report on stdout. 10000 ticks in 0.5 s print 20000 steps per second; a duration of zero prints 0
// instead of dividing by it.
void PrintSpeed(int32_t Ticks, bool Watch, std::chrono::steady_clock::duration Stepping) {
    const double seconds = std::chrono::duration<double>(Stepping).count();
    std::fprintf(stderr, "%d %s steps in %.3f s: %.0f steps per second\n", Ticks,
                 Watch ? "watch" : "race", seconds, seconds > 0 ? Ticks / seconds : 0.0);
}

// Ticks a lap of a race of laps may take before kartloop-sim stops waiting for its end.
constexpr int32_t LapsTickLimit = 2000;

// The usual report, and a race of laps' places after it.
void Report(const LapCounter& Laps, const RaceState& State) {
    PrintReport(Laps, State);
    // Asks the state and not the options, so a replayed demo of a race of laps gets its places
    // too, although --laps is refused beside --replay.
    if (State.Laps > 0) {
        PrintPlaces(State);
    }
}

// The run the options ask for, recorded as a demo when asked.
int Simulate(const Options& options, const RaceWorld& world) {
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Watch = options.Watch;
    plan.Drivers = options.Drivers;
    plan.Laps = options.Laps;
    plan.Autopilot = options.Autopilot;
    plan.PointerX = options.PointerX;
    plan.PointerY = options.PointerY;
    plan.RecordsFolder = options.RecordsDir;
    plan.SaveRecords = true;
    plan.Driver = DriverName();
    // Checked before the run is set up or a recording is started.
    if (!ToolPlanFitsCourse(world, plan, "kartloop-sim")) {
        return 1;
    }
    SetUpToolRun(*tool, world, plan);
    // The recorder is attached between set-up and begin, so it is in place before the first step.
    if (!options.RecordFile.empty() &&
        !RecordToolRun(*tool, "kartloop-sim", options.RecordFile, GameSettingsRecord{})) {
        return 1;
    }
    BeginToolRun(*tool);
    LapCounter laps;
    StartLapCounter(laps);
    // Only the game's steps are timed, with the autopilot's look at the course.
    const int32_t limit = options.Laps > 0 && !options.TicksGiven
                              ? LapsTickLimit * options.Laps + LapsTickLimit
                              : options.Ticks;
    const auto start = std::chrono::steady_clock::now();
    int32_t ticks = 0;
    // With --laps 3 and no --ticks the limit is 2000 * 3 + 2000 = 8000 ticks, which ends a race
    // that some car never finishes; otherwise RaceOver ends it earlier. Without laps the tick
    // limit alone counts, and --ticks 0 takes no step at all.
    for (; ticks < limit && !(options.Laps > 0 && RaceOver(tool->Run.State)); ++ticks) {
        StepToolRun(*tool);
        CountComputerLaps(laps, tool->Run.State, ticks);
    }
    // Read before the finishing and printing, which would otherwise count as stepping time.
    const auto stepping = std::chrono::steady_clock::now() - start;
    // Comes before the return value reads RecordsLost and StopReason, so a loss that shows up
    // while finishing still gives exit code 1.
    FinishToolRun(*tool);
    Report(laps, tool->Run.State);
    // Empties stdout's buffer before the speed line goes to stderr, so the two keep their order
    // when both end up in one place.
    std::fflush(stdout);
    PrintSpeed(ticks, options.Watch, stepping);
    // The run itself went on, but what it was asked to keep was not all kept.
    return tool->RecordsLost || !tool->Recorder.StopReason().empty() ? 1 : 0;
}

// The demo's run as fast as it goes, then the report and the verdict of its checksums.
int Replay(const Options& options, const RaceWorld& world) {
    const auto tool = std::make_unique<ToolRun>();
    // The plan stays at its defaults because the demo brings its own settings.
    if (!SetUpToolReplay(*tool, world, ToolRunPlan{}, "kartloop-sim", options.ReplayFile)) {
        return 1;
    }
    LapCounter laps;
    StartLapCounter(laps);
    const auto start = std::chrono::steady_clock::now();
    // No tick limit applies here: StepToolRun returns false at the demo's end, and that ends the
    // loop.
    for (int32_t tick = 0; StepToolRun(*tool); ++tick) {
        CountComputerLaps(laps, tool->Run.State, tick);
    }
    const auto stepping = std::chrono::steady_clock::now() - start;
    Report(laps, tool->Run.State);
    const DemoReplayReport& report = tool->Replay.Report;
    const int32_t ticks = report.TicksPlayed.load();
    const int32_t mismatch = report.FirstMismatchTick.load();
    // A first mismatch can be at tick 0, so a negative number stands for none.
    if (mismatch >= 0) {
        std::printf("replay out of step at tick %d\n", mismatch);
    } else {
        std::printf("replay ok %d\n", ticks);
    }
    std::fflush(stdout);
    // Watch comes from the replayed state, as --watch is refused beside --replay and options.Watch
    // says nothing about the demo.
    PrintSpeed(ticks, tool->Run.State.Watch, stepping);
    return mismatch >= 0 ? ReplayOutOfStepExit : 0;
}

// The ghost proved on the course: "ghost ok LAP TICKS NAME", or the refusal.
int CheckGhost(const Options& options, const RaceWorld& world) {
    GhostFile ghost{};
    const auto record = std::make_unique<LapRecordType>();
    std::string refusal;
    // The loaded record is not used further; the load itself gives the verdict, with the reason in
    // refusal.
    if (!LoadGhostFile(options.CheckGhostFile, world, ghost, *record, refusal)) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    std::printf("ghost ok %d %d %s\n", ghost.Lap, ghost.LapTicks, ghost.Driver.c_str());
    return 0;
}

int ExportGhost(const Options& options, const RaceWorld& world) {
    const std::string records =
        options.RecordsDir.empty() ? LapRecordsFolder() : options.RecordsDir;
    std::string said;
    std::string reason;
    // said holds the line for stdout on success, reason the explanation for stderr on failure.
    if (!ExportGhostTo(options.ExportGhostFile, records, world, said, reason)) {
        std::fprintf(stderr, "kartloop-sim: no ghost written: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", said.c_str());
    return 0;
}

} // namespace

// Parses first, so bad arguments end the program before the preferences or the course are loaded;
// the course comes next because ghost work, network race, run and replay all take it. The ghost
// options are looked at first, since they stand in for a run. Exit code 1 reports a failure and 2
// bad arguments; Replay adds 3 for a run out of step, and RunNetRace supplies its own code.
int main(int argc, char** argv) {
    Options options;
    const int parsed = ParseOptions(argc, argv, options);
    if (parsed != 0) {
        std::fputs(Usage, parsed == 1 ? stdout : stderr);
        return parsed == 1 ? 0 : 2;
    }
    // The name that records carry comes from the game's own preferences.
    LoadPreferences();
    const auto world = std::make_unique<RaceWorld>();
    if (!LoadCourse(options.DataDir, *world)) {
        return 1;
    }
    if (!options.CheckGhostFile.empty()) {
        return CheckGhost(options, *world);
    }
    if (!options.ExportGhostFile.empty()) {
        return ExportGhost(options, *world);
    }
    if (options.Network) {
        return RunNetRace(options.Net, *world);
    }
    return options.ReplayFile.empty() ? Simulate(options, *world) : Replay(options, *world);
}
