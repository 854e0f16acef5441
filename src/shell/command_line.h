// The game's command line: the options, their usage text and the exit codes of a bad one.
#pragma once

#include "shell/net_command_line.h"

#include <cstdint>
#include <cstdio>
#include <string>

// What the player asked for; empty strings where an option was not given.
struct GameOptions {
    std::string DataFolder;   // the data files are read from here instead of the current folder
    std::string RecordFile;   // the race or watch-only run is recorded into this demo
    std::string PlayFile;     // this demo is replayed instead of a race chosen in the dialog
    std::string GhostFile;    // this ghost is raced instead of the course's record
    std::string ExportFile;   // the course's record is written here as a ghost, then the game exits
    std::string Course;       // a course of the data folder's courses/, by name, for those two
    bool ListRecords = false; // print the lap records and exit instead of playing
    NetGameOptions Net;       // a network race, hosted or joined
    std::string LapsText;     // --laps as given
    int32_t Laps = -1;        // a race of 1..99 laps; -1 when --laps was not given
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

// Checks that the data folder, when one is given, is a folder the game can read from; false
// with Reason when it is not. The readers are handed the folder; the current folder stays the
// player's, so the demo paths are taken from where the game was started.
bool CheckDataFolder(const GameOptions& Options, std::string& Reason);
