// The kartloop program: reads the command line, runs the game and leaves without global
// destructors under a live worker.
#include "shell/command_line.h"
#include "shell/course_aids.h"
#include "shell/course_choice.h"
#include "shell/ghost_export.h"
#include "shell/kartloop_main.h"
#include "shell/records_table.h"
#include "world/world_loading.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// --export-ghost: the course's record written as a ghost file, and where it went.
int ExportGhost(const GameOptions& Options) {
    const auto world = std::make_unique<RaceWorld>();
    std::string said;
    std::string reason;
    if (!LoadRaceWorld(*world, Options.DataFolder, reason) ||
        !ExportGhostTo(Options.ExportFile, LapRecordsFolder(), *world, said, reason)) {
        std::fprintf(stderr, "kartloop: no ghost written: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", said.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.Answer != CommandLineAnswer::Run) {
        return AnswerCommandLine(commandLine, stdout, stderr);
    }
    if (commandLine.Options.ListRecords) {
        return PrintLapRecords(LapRecordsFolder(), stdout);
    }
    std::string reason;
    if (!CheckDataFolder(commandLine.Options, reason)) {
        std::fprintf(stderr, "kartloop: %s\n", reason.c_str());
        return 1;
    }
    if (!ChooseCourse(commandLine.Options, reason)) {
        std::fprintf(stderr, "kartloop: %s\n", reason.c_str());
        return BadCommandLineExit;
    }
    if (!commandLine.Options.ExportFile.empty()) {
        return ExportGhost(commandLine.Options);
    }
    const int exitCode = KartloopMain(commandLine.Options);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
