// The game's command line: each option, each mistake, and what is printed with which exit code.
#include "shell/command_line.h"

#include "scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs argument lists through ParseCommandLine and compares the options or the problem it reports.
// For help, version and mistakes the result goes on to AnswerCommandLine, which prints into
// temporary files standing in for stdout and stderr, so the text and the exit code can be checked
// too. The cases are mostly tables of a line and what it must give. The last test leaves parsing
// aside and tries CheckDataFolder on real paths in a scratch folder.
CommandLine Parse(std::vector<const char*> Args) {
    Args.insert(Args.begin(), "kartloop");
    return ParseCommandLine(static_cast<int>(Args.size()), Args.data());
}

// Out and Err are kept apart so that a test can require one of them to stay empty.
struct Printed {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Takes over File and closes it, so the caller must not use it afterwards.
std::string ReadBack(std::FILE* File) {
    std::string text;
    // Writing left the position at the end, and C wants a repositioning between writing to a
    // stream and reading from it.
    std::rewind(File);
    // c is an int because EOF must differ from every byte; in a char, 0xFF could look like the
    // end.
    for (int c = std::fgetc(File); c != EOF; c = std::fgetc(File)) {
        text += static_cast<char>(c);
    }
    // Closing a file made by tmpfile also deletes it.
    std::fclose(File);
    return text;
}

Printed Answer(const CommandLine& Parsed) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Printed printed;
    // Both files must still be open here; they are read back only once the answer is written.
    printed.ExitCode = AnswerCommandLine(Parsed, out, err);
    printed.Out = ReadBack(out);
    printed.Err = ReadBack(err);
    return printed;
}

TEST(CommandLine, GoodLinesRunWithTheirOptions) {
    struct Case {
        std::vector<const char*> Args;
        std::string DataFolder;
        std::string RecordFile;
        std::string PlayFile;
        // Rows that leave Laps out expect -1, which is what parsing leaves when the line has no
        // --laps.
        int32_t Laps = -1;
    };
    // A value may follow as the next argument or after an equals sign. The last of two --data
    // wins, so a then b gives b, and the argument after --data is its value even when it starts
    // with dashes. Laps 1 and 99 are the two ends of the range.
    const Case cases[] = {
        {{}, "", "", ""},
        {{"--data", "/some/where"}, "/some/where", "", ""},
        {{"--data=/some/where"}, "/some/where", "", ""},
        {{"--data", "a", "--data", "b"}, "b", "", ""},
        {{"--data", "--odd-but-a-folder"}, "--odd-but-a-folder", "", ""},
        {{"--record", "race.demo"}, "", "race.demo", ""},
        {{"--play=race.demo", "--data", "d"}, "d", "", "race.demo"},
        {{"--laps", "3", "--record", "r.demo"}, "", "r.demo", "", 3},
        {{"--laps=99"}, "", "", "", 99},
        {{"--laps", "1"}, "", "", "", 1},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = Parse(c.Args);
        EXPECT_EQ(parsed.Answer, CommandLineAnswer::Run) << parsed.Problem;
        EXPECT_EQ(parsed.Options.DataFolder, c.DataFolder);
        EXPECT_EQ(parsed.Options.RecordFile, c.RecordFile);
        EXPECT_EQ(parsed.Options.PlayFile, c.PlayFile);
        EXPECT_EQ(parsed.Options.Laps, c.Laps);
    }
}

TEST(CommandLine, NetworkRaceOptions) {
    const CommandLine host =
        Parse({"--host", "--port", "4000", "--players=4", "--name", "alice", "--input-delay", "3"});
    ASSERT_EQ(host.Answer, CommandLineAnswer::Run) << host.Problem;
    EXPECT_TRUE(host.Options.Net.Host);
    EXPECT_EQ(host.Options.Net.Port, 4000);
    EXPECT_EQ(host.Options.Net.Players, 4);
    EXPECT_EQ(host.Options.Net.Name, "alice");
    EXPECT_EQ(host.Options.Net.InputDelay, 3);
    const CommandLine join = Parse({"--join=pit:27811", "--record", "r.demo"});
    ASSERT_EQ(join.Answer, CommandLineAnswer::Run) << join.Problem;
    EXPECT_EQ(join.Options.Net.Join, "pit:27811");
    // --join alone makes the race a networked one, without --host.
    EXPECT_TRUE(join.Options.Net.Networked());
    EXPECT_EQ(join.Options.RecordFile, "r.demo");
    // The course is named last, after the options of the race.
    const CommandLine docks = Parse({"--host", "--players", "3", "docks"});
    ASSERT_EQ(docks.Answer, CommandLineAnswer::Run) << docks.Problem;
    EXPECT_EQ(docks.Options.Course, "docks");
    EXPECT_EQ(Parse({"--join", "pit", "downs"}).Options.Course, "downs");
    const CommandLine alone = Parse({});
    EXPECT_FALSE(alone.Options.Net.Networked());
    // The port and the player count have defaults even when no network race is asked for, so they
    // cannot tell whether there is one; Networked() does.
    EXPECT_EQ(alone.Options.Net.Port, 27810);
    EXPECT_EQ(alone.Options.Net.Players, 2);
    const std::string usage = Answer(Parse({"--help"})).Out;
    // Searched for one by one, so the usage may be reordered or reworded as long as each option
    // keeps this spelling.
    for (const char* option : {"--host", "--port P", "--players N", "--join HOST[:PORT]",
                               "--name NAME", "--input-delay N", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, HelpAndVersionPrintOnStdoutAndExitZero) {
    struct Case {
        std::vector<const char*> Args;
        CommandLineAnswer Answer;
        // Only the beginning of the output is compared, so the rest of the usage may change
        // freely.
        std::string Start;
    };
    const Case cases[] = {
        {{"--help"}, CommandLineAnswer::Help, "usage: kartloop "},
        {{"-h"}, CommandLineAnswer::Help, "usage: kartloop "},
        // Asking for help wins over a mistake later on the line.
        {{"--help", "--frobnicate"}, CommandLineAnswer::Help, "usage: kartloop "},
        {{"--data", "x", "--version"}, CommandLineAnswer::Version, "kartloop "},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = Parse(c.Args);
        ASSERT_EQ(parsed.Answer, c.Answer) << c.Args.front();
        const Printed printed = Answer(parsed);
        EXPECT_EQ(printed.ExitCode, 0);
        EXPECT_TRUE(printed.Out.starts_with(c.Start)) << printed.Out;
        EXPECT_EQ(printed.Err, "");
    }
    for (const char* option : {"--data DIR", "--laps N", "--record FILE", "--play FILE"}) {
        EXPECT_NE(Answer(Parse({"--help"})).Out.find(option), std::string::npos) << option;
    }
    // regex_match must cover the whole output: one line with three numbers parted by dots, and
    // nothing after its newline.
    EXPECT_TRUE(std::regex_match(Answer(Parse({"--version"})).Out,
                                 std::regex("kartloop [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

TEST(CommandLine, MistakesPrintTheProblemAndTheUsageOnStderrAndExitTwo) {
    struct Case {
        std::vector<const char*> Args;
        std::string Problem;
    };
    // Ranges are tried just outside their ends: laps 0 and 100, players 5, port 0. An empty value
    // counts as a missing one in both spellings, and an option that takes no value is unknown when
    // given one, as with --help=yes. The escape byte in the argument must come out as the four
    // characters \x1b.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"COURSE1.TXT"}, "unexpected argument 'COURSE1.TXT'"},
        {{"--data"}, "--data needs a value"},
        {{"--data", ""}, "--data needs a value"},
        {{"--data="}, "--data needs a value"},
        {{"--database", "x"}, "unknown option '--database'"},
        {{"--data", "x", "--help=yes"}, "unknown option '--help=yes'"},
        {{"--record"}, "--record needs a value"},
        {{"--play="}, "--play needs a value"},
        {{"--record", "a", "--play", "b"}, "--record and --play cannot be used together"},
        // An argument that would recolour or retitle the terminal is shown, not obeyed.
        {{"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
        {{"--host", "--join", "pit"}, "--host and --join cannot be used together"},
        {{"--join"}, "--join needs a value"},
        {{"--join", "pit", "--port", "2000"},
         "--port, --players and --input-delay are the host's (with --host)"},
        {{"--players", "3"}, "--port, --players and --input-delay are the host's (with --host)"},
        {{"--host", "--players", "5"}, "--players takes 2 to 4, not '5'"},
        {{"--host", "--port=0"}, "--port takes 1 to 65535, not '0'"},
        {{"--host", "--input-delay", "x"}, "--input-delay takes 1 to 60, not 'x'"},
        {{"--name", "bob"}, "--name is for a network race (--host or --join)"},
        {{"--join", "pit", "--play", "r.demo"},
         "--play replays a demo alone, not in a network race"},
        {{"--host", "--ghost", "g.kghost"},
         "a network race races no ghost: --ghost and --export-ghost go alone"},
        {{"--host", "docks", "downs"}, "unexpected argument 'downs'"},
        {{"--laps"}, "--laps needs a value"},
        {{"--laps", "0"}, "--laps takes 1 to 99 laps, not '0'"},
        {{"--laps", "100"}, "--laps takes 1 to 99 laps, not '100'"},
        {{"--laps", "3x"}, "--laps takes 1 to 99 laps, not '3x'"},
        {{"--laps", "3", "--play", "race.demo"}, "--play replays the demo's own race, not --laps"},
        {{"--join", "pit", "--laps", "3"}, "--join races the laps the host chose, not --laps"},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = Parse(c.Args);
        // Stops at the first line not refused, since the checks below only make sense for a bad
        // one.
        ASSERT_EQ(parsed.Answer, CommandLineAnswer::Bad) << c.Problem;
        EXPECT_EQ(parsed.Problem, c.Problem);
        const Printed printed = Answer(parsed);
        EXPECT_EQ(printed.ExitCode, BadCommandLineExit);
        EXPECT_EQ(printed.Out, "");
        // For --laps 0 the output must begin with "kartloop: --laps takes 1 to 99 laps, not '0'",
        // and the usage must start on the very next line.
        EXPECT_TRUE(printed.Err.starts_with("kartloop: " + c.Problem + "\nusage: kartloop "))
            << printed.Err;
    }
}

TEST(CommandLine, TheDataFolderIsCheckedAndTheCurrentFolderStaysThePlayers) {
    // Taken before any check runs, so the loop can show that none of them moved the current
    // folder.
    const std::filesystem::path start = std::filesystem::current_path();
    const ScratchFolder scratch("kartloop-data");
    const std::filesystem::path& folder = scratch.Path();
    // An empty file is enough: it gives the table a path that exists but is not a folder.
    std::FILE* file = std::fopen((folder / "COURSE1.TXT").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    // The empty name passes, as when no --data was given. The reasons are the system's own
    // messages for a missing path and for a path that is not a folder.
    const struct {
        std::string DataFolder;
        bool Usable;
        std::string Reason;
    } cases[] = {
        {"", true, ""},
        {folder.string(), true, ""},
        {(folder / "missing").string(), false, "No such file or directory"},
        {(folder / "COURSE1.TXT").string(), false, "Not a directory"},
    };
    for (const auto& c : cases) {
        GameOptions options;
        options.DataFolder = c.DataFolder;
        options.RecordFile = "race.demo";
        std::string reason;
        EXPECT_EQ(CheckDataFolder(options, reason), c.Usable) << c.DataFolder;
        // The reason must stay empty when the folder is usable, and otherwise name the folder as
        // it was given.
        EXPECT_EQ(reason,
                  c.Usable ? "" : "cannot use data folder '" + c.DataFolder + "': " + c.Reason);
        // The demos stay where the player meant them: beside where the game was started.
        EXPECT_EQ(options.RecordFile, "race.demo");
        EXPECT_EQ(std::filesystem::current_path(), start) << c.DataFolder;
    }
}

} // namespace
