// The game's options, read from the command line before anything else starts.
#include "shell/command_line.h"

#include "platform/shown_text.h"

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

#ifndef KARTLOOP_VERSION
#error "KARTLOOP_VERSION comes from the build"
#endif

namespace {

// PrintUsage puts NetUsage between this text and UsageEnd, so the network options are listed
// before --help and --version. Each piece ends in a newline so that the next starts on its own
// line.
constexpr const char* Usage =
    "usage: kartloop [--data DIR] [--laps N] [--record FILE | --play FILE]\n"
    "                [--ghost FILE [COURSE]] [--export-ghost FILE [COURSE]] [--records]\n"
    "       kartloop [--data DIR] --host [--port P] [--players N] [--laps N] [--name NAME]\n"
    "                [COURSE]\n"
    "       kartloop [--data DIR] --join HOST[:PORT] [--name NAME] [COURSE]\n"
    "  --data DIR     read COURSE1.TXT, RACE.LST, car.wav and impact.wav from DIR\n"
    "                 (default: the current folder)\n"
    "  --laps N       race 1 to 99 laps from a start signal instead of the race chosen in the\n"
    "                 Race menu (by default the endless race)\n"
    "  --record FILE  record the race or the watch-only run into the demo FILE\n"
    "  --play FILE    replay the demo FILE with its own settings, without the dialog\n"
    "  --ghost FILE [COURSE]\n"
    "                 race the ghost FILE (a .kghost file) instead of the course's record,\n"
    "                 on COURSE of the data folder's courses/ or else on the ghost's own\n"
    "  --export-ghost FILE [COURSE]\n"
    "                 write the record of the course (or of COURSE) as the ghost FILE and exit\n"
    "  --records      print the lap record of every course driven and exit\n";
constexpr const char* UsageEnd = "  --help         print this text and exit\n"
                                 "  --version      print the version and exit\n";

// The options that take a value, and where the value goes.
struct ValueOption {
    std::string_view Name;
    // A pointer to member lets one loop fill whichever string of GameOptions the matched row
    // names.
    std::string GameOptions::*Field;
};

// TakeValueOption scans these rows in order. --laps is kept as text here; ParseCommandLine
// converts it after the loop, where an empty string means the option was not given.
constexpr ValueOption ValueOptions[] = {
    {"--data", &GameOptions::DataFolder},         {"--record", &GameOptions::RecordFile},
    {"--play", &GameOptions::PlayFile},           {"--ghost", &GameOptions::GhostFile},
    {"--export-ghost", &GameOptions::ExportFile}, {"--laps", &GameOptions::LapsText},
};

// The options whose value may be followed by the name of a course.
bool TakesCourse(std::string_view Option) {
    // Expects the bare name: the caller cuts off "=VALUE" first.
    return Option == "--ghost" || Option == "--export-ghost";
}

void PrintUsage(std::FILE* Out) {
    std::fputs(Usage, Out);
    std::fputs(NetUsage, Out);
    std::fputs(UsageEnd, Out);
}

// Starts from a fresh CommandLine, so options read before the mistake are not handed back with it.
CommandLine Bad(std::string Problem) {
    CommandLine parsed;
    parsed.Answer = CommandLineAnswer::Bad;
    parsed.Problem = std::move(Problem);
    return parsed;
}

// Takes "--name VALUE" or "--name=VALUE" at Args[Index]; advances Index past what it used.
// False when Args[Index] is not a value option; Problem is set when it is one without a value.
bool TakeValueOption(int Count, const char* const* Args, int& Index, GameOptions& Options,
                     std::string& Problem) {
    const std::string_view arg = Args[Index];
    for (const ValueOption& option : ValueOptions) {
        if (arg == option.Name) {
            // An empty next argument counts as a missing value. One that begins with '-' is still
            // taken as the value.
            if (Index + 1 >= Count || Args[Index + 1][0] == '\0') {
                Problem = std::string(option.Name) + " needs a value";
                // True even though the value is missing, because the argument was recognised. The
                // caller has to look at Problem before using the field.
                return true;
            }
            // Index is left on the value, and the caller's loop then steps past it: with --laps at
            // 1 and its value at 2, parsing goes on at 3. A repeated option overwrites the earlier
            // value.
            Options.*option.Field = Args[++Index];
            return true;
        }
        // The size test comes first so that the character after the name exists when it is read.
        // For "--laps=5" the name has 6 characters, character 6 is '=' and the value starts at 7.
        // "--records" does not match --record, since 's' follows the name.
        if (arg.size() > option.Name.size() && arg.starts_with(option.Name) &&
            arg[option.Name.size()] == '=') {
            const std::string_view value = arg.substr(option.Name.size() + 1);
            if (value.empty()) {
                Problem = std::string(option.Name) + " needs a value";
            }
            Options.*option.Field = std::string(value);
            return true;
        }
    }
    return false;
}

bool ParseLaps(const std::string& Text, int32_t& Laps) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check rejects "5x". It
    // takes no leading space or '+', and reports a number too large for int32_t as an error. Laps
    // is written only on success.
    if (error != std::errc() || end != Text.data() + Text.size() || value < 1 || value > 99) {
        return false;
    }
    Laps = value;
    return true;
}

} // namespace

CommandLine ParseCommandLine(int Count, const char* const* Args) {
    CommandLine parsed;
    std::string loose; // an argument that is no option
    // Argument 0 is the program name. The body may advance index itself when an option uses up
    // further arguments.
    for (int index = 1; index < Count; ++index) {
        const std::string_view arg = Args[index];
        // Answers at once: later arguments are not examined, but a mistake before this one has
        // already been returned as Bad.
        if (arg == "--help" || arg == "-h") {
            parsed.Answer = CommandLineAnswer::Help;
            return parsed;
        }
        if (arg == "--version") {
            parsed.Answer = CommandLineAnswer::Version;
            return parsed;
        }
        if (arg == "--records") {
            parsed.Options.ListRecords = true;
            continue;
        }
        std::string problem;
        // The network options are tried only when the argument is none of the options in
        // ValueOptions.
        if (TakeValueOption(Count, Args, index, parsed.Options, problem) ||
            TakeNetOption(Count, Args, index, parsed.Options.Net, problem)) {
            if (!problem.empty()) {
                return Bad(problem);
            }
            // arg still views the option itself although index may now be on its value. Without
            // '=', find gives npos and substr keeps the whole argument; "--ghost=a.kghost" is cut
            // to "--ghost". The course is optional, so a following argument that starts with '-'
            // is left for the next round.
            if (TakesCourse(arg.substr(0, arg.find('='))) && index + 1 < Count &&
                Args[index + 1][0] != '-' && Args[index + 1][0] != '\0') {
                parsed.Options.Course = Args[++index];
            }
            continue;
        }
        // A network race names its course last: kartloop --host --players 3 docks.
        if (!arg.starts_with("-") && !arg.empty() && parsed.Options.Course.empty()) {
            // Whether a bare course name is allowed depends on the network options, which may
            // still follow, so loose keeps it for the check after the loop.
            parsed.Options.Course = std::string(arg);
            loose = std::string(arg);
            continue;
        }
        // Also reached by an empty argument and by a bare name when a course is already set.
        return Bad((arg.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                   ShownText(arg) + "'");
    }
    const GameOptions& options = parsed.Options;
    // Rejects "kartloop docks", where no network option gives the name a meaning. A course taken
    // after --ghost or --export-ghost never sets loose, so it passes.
    if (!loose.empty() && !options.Net.Networked()) {
        return Bad("unexpected argument '" + loose + "'");
    }
    if (!options.RecordFile.empty() && !options.PlayFile.empty()) {
        return Bad("--record and --play cannot be used together");
    }
    if (!options.GhostFile.empty() && !options.PlayFile.empty()) {
        return Bad("--ghost and --play cannot be used together: a demo races the record it raced");
    }
    if (!options.ExportFile.empty() && !(options.GhostFile.empty() && options.PlayFile.empty() &&
                                         options.RecordFile.empty() && options.LapsText.empty())) {
        return Bad("--export-ghost writes a file and exits: it takes no race options");
    }
    // An empty string from CheckNetOptions means there is nothing to report.
    if (const std::string net = CheckNetOptions(options.Net); !net.empty()) {
        return Bad(net);
    }
    if (options.Net.Networked() && !options.PlayFile.empty()) {
        return Bad("--play replays a demo alone, not in a network race");
    }
    // Every player must step the same race: no ghost of one player's own.
    if (options.Net.Networked() && (!options.GhostFile.empty() || !options.ExportFile.empty())) {
        return Bad("a network race races no ghost: --ghost and --export-ghost go alone");
    }
    if (!options.LapsText.empty()) {
        // options refers to parsed.Options, so the number lands in the result that is returned.
        // The range is checked before the conflicts below: "--laps 0" with --play gets the range
        // message.
        if (!ParseLaps(options.LapsText, parsed.Options.Laps)) {
            return Bad("--laps takes 1 to 99 laps, not '" + ShownText(options.LapsText) + "'");
        }
        if (!options.PlayFile.empty()) {
            return Bad("--play replays the demo's own race, not --laps");
        }
        // The host says how many laps everybody races.
        if (!options.Net.Join.empty()) {
            return Bad("--join races the laps the host chose, not --laps");
        }
    }
    return parsed;
}

int AnswerCommandLine(const CommandLine& Parsed, std::FILE* Out, std::FILE* Err) {
    switch (Parsed.Answer) {
    case CommandLineAnswer::Help:
        PrintUsage(Out);
        return 0;
    case CommandLineAnswer::Version:
        std::fputs("kartloop " KARTLOOP_VERSION "\n", Out);
        return 0;
    case CommandLineAnswer::Bad:
        // The problem may quote what the user typed, so it is passed as an argument and not as the
        // format; a '%' in it is printed as it stands.
        std::fprintf(Err, "kartloop: %s\n", Parsed.Problem.c_str());
        PrintUsage(Err);
        return BadCommandLineExit;
    case CommandLineAnswer::Run:
        break;
    }
    return 0;
}

bool CheckDataFolder(const GameOptions& Options, std::string& Reason) {
    // Without --data the current folder is used, and there is nothing to check.
    if (Options.DataFolder.empty()) {
        return true;
    }
    std::error_code error;
    // This overload reports failure through error instead of throwing. A path that exists but is
    // no directory leaves error clear, and the fixed wording below then supplies the reason.
    if (!std::filesystem::is_directory(Options.DataFolder, error)) {
        Reason = "cannot use data folder '" + ShownText(Options.DataFolder) +
                 "': " + (error ? error.message() : std::string("Not a directory"));
        return false;
    }
    return true;
}
