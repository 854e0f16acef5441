// kartloop-check: what the game will make of a data folder, for the people who make courses.
#include "check_report.h"
#include "check_steps.h"
#include "course_map.h"

#include "platform/shown_text.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int CleanExit = 0;
constexpr int FindingsExit = 1;
constexpr int BadArgumentsExit = 2;

constexpr const char* Usage =
    "usage: kartloop-check DIR [--map FILE.png]\n"
    "  DIR             a data folder: COURSE1.TXT and RACE.LST\n"
    "  --map FILE.png  also draw the course from above: road, scenery, lap marks, the cars' lines\n"
    "Reads the folder with the game's own readers, checks the start grids and that a lap can be\n"
    "driven, and runs the cars for 20000 ticks. Exits 0 when the course is clean, 1 with\n"
    "problems, 2 on bad arguments.\n";

struct Options {
    std::string DataDir;
    std::string MapFile;
    bool Help = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
        } else if (arg == "--map" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.MapFile = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.DataDir.empty()) {
            options.DataDir = arg;
        } else {
            std::fprintf(stderr, "kartloop-check: unknown or incomplete argument '%s'\n",
                         ShownText(argv[i]).c_str());
            return false;
        }
    }
    if (!options.Help && options.DataDir.empty()) {
        std::fputs("kartloop-check: no data folder given\n", stderr);
        return false;
    }
    return true;
}

bool CheckDataFolder(const Options& options) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.DataDir, error)) {
        std::fprintf(stderr, "kartloop-check: cannot open data folder '%s': %s\n",
                     ShownText(options.DataDir).c_str(),
                     error ? error.message().c_str() : "Not a directory");
        return false;
    }
    return true;
}

// The map is drawn from the watch run, whose seven cars show every body colour.
void CheckCourse(const Options& options, CheckReport& report) {
    CheckPlaces(report);
    const CourseRun watch = CheckCars(report);
    if (options.MapFile.empty()) {
        return;
    }
    std::string reason;
    if (!WriteCourseMap(DrawCourseMap(report, watch), options.MapFile, reason)) {
        report.Add({options.MapFile, 0, 0, FindingKind::Problem,
                    Printed("the map cannot be written: %s", reason.c_str())});
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return BadArgumentsExit;
    }
    if (options.Help) {
        std::fputs(Usage, stdout);
        return CleanExit;
    }
    if (!CheckDataFolder(options)) {
        return BadArgumentsExit;
    }
    CheckReport report;
    const bool loaded = ReadCourse(report, options.DataDir);
    if (loaded) {
        CheckCourse(options, report);
    } else {
        report.Add({options.DataDir, 0, 0, FindingKind::Problem,
                    "a data file is missing or cannot be read: nothing more is checked"});
    }
    report.Print(stdout);
    return report.Problems() > 0 ? FindingsExit : CleanExit;
}
