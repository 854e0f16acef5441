// The shared line reader: line ends, the end-of-text character, looked-at width, size bound.
#include "world/text_file.h"

#include "world_files.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Shared by all the tests here and opened again for each case, so OpenTextFile has to replace the
// text and the reading position left by the case before.
TextFile File;

class TextFileTest : public WorldFilesTest {
  protected:
    bool Open(const char* Name) { return OpenTextFile(File, Folder(), Name); }
};

// Goes by Length and not by a terminator, so a zero byte inside a line survives the comparison.
std::string LineString(const TextLine& Line) {
    return std::string(Line.Chars, static_cast<size_t>(Line.Length));
}

TEST_F(TextFileTest, SplitsLinesAsTheCasesSay) {
    const struct {
        const char* name;
        std::string bytes;
        int32_t lookedAt;
        std::vector<std::string> lines; // then the text has ended and every line is empty
    } cases[] = {
        {"crlf", "ab\r\ncd\r\n", 100, {"ab", "cd"}},
        {"lone line feed", "ab\ncd", 100, {"ab", "cd"}},
        {"lone carriage returns", "ab\r\rcd\r", 100, {"ab", "", "cd"}},
        {"line feed then carriage return", "ab\n\rcd", 100, {"ab", "", "cd"}},
        {"character 26 ends the text", std::string("ab\x1a\r\ncd\r\n"), 100, {"ab"}},
        {"long line cut, rest skipped", "abcdef\r\nxy\r\n", 3, {"abc", "xy"}},
        {"empty file", "", 100, {}},
        {"zero byte is a character", std::string("a\0b\r\n", 5), 100, {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        WriteFile("T.TXT", c.bytes);
        ASSERT_TRUE(Open("T.TXT")) << c.name;
        TextLine line;
        for (const std::string& expected : c.lines) {
            EXPECT_FALSE(TextFileEnded(File)) << c.name;
            ReadTextLine(File, line, c.lookedAt);
            EXPECT_EQ(LineString(line), expected) << c.name;
        }
        EXPECT_TRUE(TextFileEnded(File)) << c.name;
        for (int past = 0; past < 2; ++past) {
            ReadTextLine(File, line, c.lookedAt);
            EXPECT_EQ(line.Length, 0) << c.name;
        }
    }
}

TEST_F(TextFileTest, KeepsAtMostTheLongestLineAnyReaderLooksAt) {
    WriteFile("T.TXT", std::string(400, 'x') + "\r\ny\r\n");
    ASSERT_TRUE(Open("T.TXT"));
    TextLine line;
    ReadTextLine(File, line, 1000);
    EXPECT_EQ(line.Length, MaxLineChars);
    ReadTextLine(File, line, 1000);
    EXPECT_EQ(LineString(line), "y");
}

// Nothing but a regular file is read, and nothing is waited on: a FIFO with no writer would
// block a plain open for ever. Each refusal names the file and the reason on stderr.
TEST_F(TextFileTest, OnlyRegularFilesAreOpenedAndEachRefusalSaysWhy) {
    ASSERT_EQ(::mkfifo(PathOf("FIFO.TXT").c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("FOLDER.TXT"));
    std::filesystem::create_symlink("/dev/zero", PathOf("DEVICE.TXT"));
    std::filesystem::create_symlink("NONE.TXT", PathOf("DANGLING.TXT"));
    std::filesystem::create_symlink("LOOP.TXT", PathOf("LOOP.TXT"));
    WriteFile("LOCKED.TXT", "x");
    std::filesystem::permissions(PathOf("LOCKED.TXT"), std::filesystem::perms::none);
    const bool root = ::geteuid() == 0; // root reads a file whatever its permissions
    const struct {
        const char* name;
        const char* reason; // nullptr: opened
    } cases[] = {
        {"NONE.TXT", "No such file or directory"},
        {"DANGLING.TXT", "No such file or directory"},
        {"LOOP.TXT", "Too many levels of symbolic links"},
        {"FIFO.TXT", "is a FIFO"},
        {"FOLDER.TXT", "is a directory"},
        {"DEVICE.TXT", "is a device"},
        {"LOCKED.TXT", root ? nullptr : "Permission denied"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Open(c.name), c.reason == nullptr) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.reason == nullptr ? "" : Refusal(c.name, c.reason))
            << c.name;
    }
}

// Without a folder the name alone is the path: the current folder's file.
TEST(DataFilePath, FolderThenNameOrTheNameAlone) {
    EXPECT_EQ(DataFilePath("", "RACE.LST"), "RACE.LST");
    EXPECT_EQ(DataFilePath("data/courses/downs", "RACE.LST"), "data/courses/downs/RACE.LST");
}

TEST_F(TextFileTest, OversizedFileIsReadUpToTheBoundWithOneWarning) {
    WriteFile("EXACT.TXT", std::string(MaxTextFileBytes, 'x'));
    WriteFile("LONG.TXT", std::string(MaxTextFileBytes, 'x') + "\r\nlost\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Open("EXACT.TXT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(File.Length, MaxTextFileBytes);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(Open("LONG.TXT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              PathOf("LONG.TXT").string() + ": longer than 1048576 bytes, the rest is left out\n");
    EXPECT_EQ(File.Length, MaxTextFileBytes);
}

TEST_F(TextFileTest, ReadErrorAfterOpeningStopsTheProgramNamingTheFile) {
    // A regular file by its kind that answers every read from its start with an I/O error.
    std::filesystem::create_symlink("/proc/self/mem", PathOf("COURSE1.TXT"));
    EXPECT_EXIT(Open("COURSE1.TXT"), testing::ExitedWithCode(1),
                "cannot read " + PathOf("COURSE1.TXT").string() + ": Input/output error");
}

} // namespace
