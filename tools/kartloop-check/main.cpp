// kartloop-check: what the game will make of a data folder, for the people who make courses.
#include "check_report.h"
#include "check_steps.h"
#include "course_map.h"

#include "platform/files.h"
#include "platform/shown_text.h"
#include "world/text_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Takes the arguments, has the folder read and checked, and prints one report on stdout, while the
// tool's own failures go to stderr. The run goes from ParseOptions through CheckDataFolder and
// ReadCourse to CheckCourse; a folder that fails to load goes to ReportMissingFile instead, so the
// report is still printed. The exit code tells bad arguments or no folder (2) from problems or an
// unwritten map (1).
constexpr int CleanExit = 0;
constexpr int FindingsExit = 1;
constexpr int BadArgumentsExit = 2;

constexpr const char* Usage =
    "usage: kartloop-check DIR [--map FILE.png]\n"
    "  DIR             a data folder: COURSE1.TXT and RACE.LST\n"
    "  --map FILE.png  also draw the course from above: road, scenery, lap marks, the cars' lines\n"
    "Reads the folder with the game's own readers, checks the start grids and that a lap can be\n"
    "driven, and runs the cars for 20000 ticks. Exits 0 when the course is clean, 1 with\n"
    "problems (or a map that cannot be written), 2 on bad arguments.\n";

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
            // Steps over the file name, so the loop does not take it for the folder. A --map with
            // no name after it falls through to the error below.
            options.MapFile = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.DataDir.empty()) {
            // Only the first plain argument is taken; a second folder is refused.
            options.DataDir = arg;
        } else {
            std::fprintf(stderr, "kartloop-check: unknown or incomplete argument '%s'\n",
                         ShownText(argv[i]).c_str());
            return false;
        }
    }
    // Asking for help needs no folder, but the other arguments are still parsed, so a wrong one
    // beside --help ends in an error.
    if (!options.Help && options.DataDir.empty()) {
        std::fputs("kartloop-check: no data folder given\n", stderr);
        return false;
    }
    return true;
}

bool CheckDataFolder(const Options& options) {
    std::error_code error;
    // The overload with error reports failures without throwing; for a path that exists but is no
    // folder error stays clear, so the message has its own text.
    if (!std::filesystem::is_directory(options.DataDir, error)) {
        std::fprintf(stderr, "kartloop-check: cannot open data folder '%s': %s\n",
                     ShownText(options.DataDir).c_str(),
                     error ? error.message().c_str() : "Not a directory");
        return false;
    }
    return true;
}

// The map is drawn from the watch run, whose seven cars show every body colour. False when it
// cannot be written: that is the tool's failure, not the course's, and said on stderr.
bool CheckCourse(const Options& options, CheckReport& report) {
    CheckPlaces(report);
    const CourseRun watch = CheckCars(report);
    if (options.MapFile.empty()) {
        return true;
    }
    std::string reason;
    // The report goes along for the sign posts found in it.
    if (!WriteCourseMap(DrawCourseMap(report, watch), options.MapFile, reason)) {
        std::fprintf(stderr, "kartloop-check: %s: %s\n", ShownText(options.MapFile).c_str(),
                     reason.c_str());
        return false;
    }
    return true;
}

// The data file the readers could not take, at its start: the object list is read first.
void ReportMissingFile(const Options& options, CheckReport& report) {
    // The load has already failed; opening each file again finds the one to blame, and the first
    // that fails is the only one reported.
    for (const char* name : {"RACE.LST", "COURSE1.TXT"}) {
        std::string reason;
        std::FILE* file = OpenRegularFile(DataFilePath(options.DataDir, name).c_str(), reason);
        if (file != nullptr) {
            std::fclose(file);
            continue;
        }
        report.Add({name, 1, 1, FindingKind::Problem,
                    Printed("a data file is missing or cannot be read (%s): nothing more is "
                            "checked",
                            reason.c_str())});
        return;
    }
    // Reached when both files open now although the load failed.
    report.Add({"COURSE1.TXT", 1, 1, FindingKind::Problem,
                "a data file is missing or cannot be read: nothing more is checked"});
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
    bool done = true;
    if (ReadCourse(report, options.DataDir)) {
        done = CheckCourse(options, report);
    } else {
        ReportMissingFile(options, report);
    }
    report.Print(stdout);
    // Notes alone leave the exit code at 0.
    return report.Problems() > 0 || !done ? FindingsExit : CleanExit;
}
