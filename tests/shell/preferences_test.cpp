// kartloop.conf: values read back, unknown lines kept, damaged files ignored and kept aside.
#include "shell/preferences.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test points the configuration folder at its own scratch folder, writes kartloop.conf byte
// for byte, loads it and asks for values. Changes go through SetPreference into memory and reach
// the file only with SavePreferences, after which the raw text is compared. Binary streams are
// used throughout so that line ends and odd bytes are seen exactly as stored.
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", Scratch.Path().c_str(), 1); }
    void WriteConf(const std::string& Text) const {
        fs::create_directories(File.parent_path());
        std::ofstream(File, std::ios::binary) << Text;
    }
    std::string ReadConf() const {
        std::ifstream in(File, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    const ScratchFolder Scratch{"kartloop-prefs"};
    // Built from Scratch, so it must stay declared after it: members are initialised in order of
    // declaration.
    const fs::path File = Scratch.Path() / "kartloop" / "kartloop.conf";
};

TEST_F(PreferencesTest, MissingFileGivesDefaultsAndSaveCreatesIt) {
    testing::internal::CaptureStderr();
    LoadPreferences();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(PreferenceText("scaling", "whole"), "whole");
    SetPreference("map", "on");
    ASSERT_TRUE(SavePreferences());
    // The default asked for above, "whole", is not written; only keys that were set are.
    EXPECT_EQ(ReadConf(), "map = on\n");
}

TEST_F(PreferencesTest, RewriteKeepsCommentsAndUnknownKeys) {
    // The window_width line has uneven spaces and a carriage return. It must still read as 800,
    // and come back unchanged because nobody sets it.
    WriteConf("# mine\nfuture_key = 7\n\n  window_width=800 \r\nmap = off\n");
    LoadPreferences();
    EXPECT_EQ(PreferenceInt("window_width", 0), 800);
    EXPECT_FALSE(PreferenceBool("map", true));
    SetPreference("map", "on");
    SetPreference("ghost", "off");
    ASSERT_TRUE(SavePreferences());
    // A key already present is changed on its own line, and a new one goes to the end.
    EXPECT_EQ(ReadConf(),
              "# mine\nfuture_key = 7\n\n  window_width=800 \r\nmap = on\nghost = off\n");
    LoadPreferences();
    EXPECT_TRUE(PreferenceBool("map", false));
    EXPECT_EQ(PreferenceText("future_key", ""), "7");
}

TEST_F(PreferencesTest, ValuesThatAreNotNumbersOrSwitchesGiveTheDefault) {
    WriteConf("a = 12x\nb = 99999999999\nc = maybe\nd = -3\ne = yes\n");
    LoadPreferences();
    EXPECT_EQ(PreferenceInt("a", 5), 5);
    EXPECT_EQ(PreferenceInt("b", 5), 5);
    // Asked with both defaults, to show that the caller's default comes back and not a fixed
    // value.
    EXPECT_TRUE(PreferenceBool("c", true));
    EXPECT_FALSE(PreferenceBool("c", false));
    EXPECT_EQ(PreferenceInt("d", 5), -3);
    EXPECT_TRUE(PreferenceBool("e", false));
}

TEST_F(PreferencesTest, DamagedFileIsIgnoredWithOneLineAndKeptAside) {
    // The second text needs its length, 9, given, or the string would end before the zero byte.
    // The third is all comment, so only its size can be at fault.
    for (const std::string& damaged : {std::string("map = on\nthis is not a setting\n"),
                                       std::string("map = on\0", 9), std::string(70000, '#')}) {
        WriteConf(damaged);
        testing::internal::CaptureStderr();
        LoadPreferences();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("kartloop.conf"), std::string::npos) << said;
        // The good first line does not count either: a damaged file is dropped as a whole.
        EXPECT_EQ(PreferenceText("map", "default"), "default");
        SetPreference("map", "off");
        ASSERT_TRUE(SavePreferences());
        EXPECT_EQ(ReadConf(), "map = off\n");
        std::ifstream kept(File.string() + ".bak", std::ios::binary);
        // The copy must match this round's text, so an older .bak has to be replaced.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    }
}

TEST_F(PreferencesTest, FifoInPlaceOfTheFileDoesNotBlock) {
    fs::create_directories(File.parent_path());
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(File.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    LoadPreferences();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is a FIFO"), std::string::npos);
}

} // namespace
