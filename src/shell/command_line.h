// The game's command line: the options, their usage text and the exit codes of a bad one.
#pragma once

#include <cstdio>
#include <string>

// What the player asked for; empty strings where an option was not given.
struct GameOptions {
    std::string DataFolder;   // the data files are read from here instead of the current folder
    std::string RecordFile;   // the race or watch-only run is recorded into this demo
    std::string PlayFile;     // this demo is replayed instead of a race chosen in the dialog
    bool ListRecords = false; // print the lap records and exit instead of playing
};

enum class CommandLineAnswer {
    Run,     // start the game with the options
    Help,    // print the usage on stdout, exit 0
    Version, // print the version on stdout, exit 0
    Bad,     // print Problem and the usage on stderr, exit 2
};

struct CommandLine {
    CommandLineAnswer Answer = CommandLineAnswer::Run;
    GameOptions Options;
    std::string Problem;
};

constexpr int BadCommandLineExit = 2;

// Reads Args[1] .. Args[Count - 1]; touches nothing outside.
CommandLine ParseCommandLine(int Count, const char* const* Args);

// Prints what a Help, Version or Bad answer says on Out or Err and returns its exit code.
int AnswerCommandLine(const CommandLine& Parsed, std::FILE* Out, std::FILE* Err);

// Makes the demo paths absolute against the folder the player started in, then makes the data
// folder the current one, so every data file reader finds its files there; false with Reason
// when the folder cannot be entered.
bool EnterDataFolder(GameOptions& Options, std::string& Reason);
