// kartloop.conf: values read back, unknown lines kept, damaged files ignored and kept aside.
#include "shell/preferences.h"

#include "shell/file_writer.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", Scratch.Path().c_str(), 1); }
    void WriteConf(const std::string& Text) const {
        fs::create_directories(File.parent_path());
        std::ofstream(File, std::ios::binary) << Text;
    }
    // As the game saves: the writer thread writes what SavePreferences handed it.
    static void Save() {
        SavePreferences();
        FinishWriting();
    }
    std::string ReadConf() const {
        std::ifstream in(File, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    const ScratchFolder Scratch{"kartloop-prefs"};
    const fs::path File = Scratch.Path() / "kartloop" / "kartloop.conf";
};

TEST_F(PreferencesTest, MissingFileGivesDefaultsAndSaveCreatesIt) {
    testing::internal::CaptureStderr();
    LoadPreferences();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(PreferenceText("scaling", "whole"), "whole");
    SetPreference("map", "on");
    Save();
    EXPECT_EQ(ReadConf(), "map = on\n");
}

TEST_F(PreferencesTest, RewriteKeepsCommentsAndUnknownKeys) {
    WriteConf("# mine\nfuture_key = 7\n\n  window_width=800 \r\nmap = off\n");
    LoadPreferences();
    EXPECT_EQ(PreferenceInt("window_width", 0), 800);
    EXPECT_FALSE(PreferenceBool("map", true));
    SetPreference("map", "on");
    SetPreference("ghost", "off");
    Save();
    EXPECT_EQ(ReadConf(),
              "# mine\nfuture_key = 7\n\n  window_width=800 \r\nmap = on\nghost = off\n");
    LoadPreferences();
    EXPECT_TRUE(PreferenceBool("map", false));
    EXPECT_EQ(PreferenceText("future_key", ""), "7");
}

// A file written on another system, or by an editor that keeps CR LF: every line keeps its end,
// and the lines the game adds end as the file's first line does.
TEST_F(PreferencesTest, ACrLfFileKeepsItsLineEnds) {
    WriteConf("# mine\r\nmap = off\r\nlone = 1\n");
    LoadPreferences();
    EXPECT_FALSE(PreferenceBool("map", true));
    SetPreference("map", "on");
    SetPreference("lone", "2");
    SetPreference("ghost", "off");
    Save();
    EXPECT_EQ(ReadConf(), "# mine\r\nmap = on\r\nlone = 2\nghost = off\r\n");
}

// A kartloop.conf kept in a dotfiles folder and linked into the config folder stays linked: the
// file it points to is the one replaced, with its permission bits.
TEST_F(PreferencesTest, ALinkIntoTheDotfilesIsFollowed) {
    const fs::path dotfiles = Scratch.Path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(File.parent_path());
    std::ofstream(dotfiles / "kartloop.conf") << "# kept in git\nmap = off\n";
    fs::permissions(dotfiles / "kartloop.conf", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dotfiles / "kartloop.conf", File);
    LoadPreferences();
    SetPreference("map", "on");
    Save();
    EXPECT_TRUE(fs::is_symlink(File));
    EXPECT_EQ(ReadConf(), "# kept in git\nmap = on\n");
    EXPECT_EQ(fs::status(dotfiles / "kartloop.conf").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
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
    int backups = 0;
    for (const std::string& damaged : {std::string("map = on\nthis is not a setting\n"),
                                       std::string("map = on\0", 9), std::string(70000, '#')}) {
        WriteConf(damaged);
        testing::internal::CaptureStderr();
        LoadPreferences();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("kartloop.conf"), std::string::npos) << said;
        EXPECT_EQ(PreferenceText("map", "default"), "default");
        SetPreference("map", "off");
        Save();
        EXPECT_EQ(ReadConf(), "map = off\n");
        // Each damaged file under a name of its own: a second never replaces the first's.
        const std::string suffix = backups == 0 ? ".bak" : ".bak-" + std::to_string(backups + 1);
        std::ifstream kept(File.string() + suffix, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged) << suffix;
        ++backups;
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
