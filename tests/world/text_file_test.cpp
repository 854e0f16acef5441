// The shared line reader: line ends, the end-of-text character, looked-at width, size bound.
#include "world/text_file.h"

#include "world_files.h"

#include <string>
#include <vector>

namespace {

TextFile File;

using TextFileTest = WorldFilesTest;

std::string LineString(const TextLine& Line) {
    return std::string(Line.Chars, Line.Length);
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
        ASSERT_TRUE(OpenTextFile(File, "T.TXT")) << c.name;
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
    ASSERT_TRUE(OpenTextFile(File, "T.TXT"));
    TextLine line;
    ReadTextLine(File, line, 1000);
    EXPECT_EQ(line.Length, MaxLineChars);
    ReadTextLine(File, line, 1000);
    EXPECT_EQ(LineString(line), "y");
}

TEST_F(TextFileTest, MissingFileIsNotOpened) {
    EXPECT_FALSE(OpenTextFile(File, "NONE.TXT"));
}

TEST_F(TextFileTest, OversizedFileIsReadUpToTheBoundWithOneWarning) {
    WriteFile("EXACT.TXT", std::string(MaxTextFileBytes, 'x'));
    WriteFile("LONG.TXT", std::string(MaxTextFileBytes, 'x') + "\r\nlost\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenTextFile(File, "EXACT.TXT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(File.Length, MaxTextFileBytes);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenTextFile(File, "LONG.TXT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "LONG.TXT: longer than 1048576 bytes, the rest is left out\n");
    EXPECT_EQ(File.Length, MaxTextFileBytes);
}

TEST_F(TextFileTest, ReadErrorAfterOpeningStopsTheProgramNamingTheFile) {
    // A folder opens for reading here but cannot be read.
    std::filesystem::create_directory("COURSE1.TXT");
    EXPECT_EXIT(OpenTextFile(File, "COURSE1.TXT"), testing::ExitedWithCode(1),
                "cannot read COURSE1.TXT: Is a directory");
}

} // namespace
