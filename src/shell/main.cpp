// The kartloop program: reads the command line, runs the game and leaves without global
// destructors under a live worker.
#include "shell/command_line.h"
#include "shell/course_aids.h"
#include "shell/kartloop_main.h"
#include "shell/records_table.h"

#include <cstdio>
#include <cstdlib>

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
    const int exitCode = KartloopMain(commandLine.Options);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
