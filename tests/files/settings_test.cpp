// The settings record: defaults, the 70-byte file, its name beside the program.
#include "files/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exercises the loading and saving of the global GameSettings through real files in a scratch
// folder, comparing both the fields and the raw bytes. GameSettings outlives each test, so a test
// that depends on its contents first loads, clears or sets what it needs. SystemWideInstall builds
// on the same folder to cover which of two places is used: the file beside the program or the copy
// in the user's config folder.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kartloop-settings-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = (dir_ / "KARTLOOP.CFG").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void WriteBytes(const std::vector<uint8_t>& bytes) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    std::vector<uint8_t> ReadBytes() {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
    std::string path_;
};

void ExpectDefaults() {
    EXPECT_EQ(GameSettings.UseJoystick, 0);
    EXPECT_EQ(GameSettings.SoundMixing, 0);
    EXPECT_EQ(GameSettings.WatchOnly, 0);
    EXPECT_EQ(GameSettings.DisplaySoundBuffer, 0);
    EXPECT_EQ(GameSettings.NoColourTranslation, 0);
    EXPECT_EQ(GameSettings.PauseOnFocusLoss, 1);
}

TEST_F(SettingsFileTest, NoFileOrAShortFileGivesTheDefaults) {
    GameSettings.UseJoystick = 1;
    EXPECT_FALSE(LoadSettingsFile(path_.c_str()));
    ExpectDefaults();

    // One byte short of a record. Every byte is 1, so a load that kept the part it could read
    // would leave UseJoystick at 1 and fail ExpectDefaults.
    WriteBytes(std::vector<uint8_t>(69, 1));
    EXPECT_FALSE(LoadSettingsFile(path_.c_str()));
    ExpectDefaults();
}

TEST_F(SettingsFileTest, ByteFiveTurnsColourTranslationOff) {
    std::vector<uint8_t> bytes(70, 0);
    bytes[5] = 1;
    WriteBytes(bytes);
    EXPECT_TRUE(LoadSettingsFile(path_.c_str()));
    EXPECT_NE(GameSettings.NoColourTranslation, 0);
    EXPECT_EQ(GameSettings.PauseOnFocusLoss, 0); // the file's byte, not the default
}

TEST_F(SettingsFileTest, SavingWritesExactlySeventyBytesAndReadsBack) {
    WriteBytes(std::vector<uint8_t>(500, 0xAA)); // a longer old file is replaced
    // Loading a missing file puts the defaults in place, whatever an earlier test left.
    // PauseOnFocusLoss is 1 from here on, which gives the last byte of the expected head.
    LoadSettingsFile((dir_ / "missing.CFG").c_str());
    GameSettings.UseJoystick = 1;
    GameSettings.SoundMixing = 1;
    GameSettings.DisplaySoundBuffer = 1;
    ASSERT_TRUE(SaveSettingsFile(path_.c_str()));

    const auto bytes = ReadBytes();
    ASSERT_EQ(bytes.size(), 70u);
    // In file order, byte 0 is UseJoystick, 1 SoundMixing, 2 WatchOnly, 4 DisplaySoundBuffer, 5
    // NoColourTranslation and 6 PauseOnFocusLoss.
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 7);
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 1, 0, 0, 1, 0, 1}));
    for (size_t i = 7; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }

    GameSettings = {};
    EXPECT_TRUE(LoadSettingsFile(path_.c_str()));
    EXPECT_EQ(GameSettings.UseJoystick, 1);
    EXPECT_EQ(GameSettings.PauseOnFocusLoss, 1);
}

TEST_F(SettingsFileTest, ALongerFileGivesItsFirstRecord) {
    std::vector<uint8_t> bytes(100, 7);
    WriteBytes(bytes);
    EXPECT_TRUE(LoadSettingsFile(path_.c_str()));
    EXPECT_EQ(GameSettings.WatchOnly, 7);
    // The reserved bytes follow the first seven, so index 62 is byte 7 + 62 = 69, the last one of
    // the record.
    EXPECT_EQ(GameSettings.Reserved[62], 7);
}

TEST_F(SettingsFileTest, AnUnwritableFileIsReportedAndLeavesTheRecord) {
    GameSettings.WatchOnly = 1;
    EXPECT_FALSE(SaveSettingsFile(dir_.c_str())); // a folder cannot be written as a file
    EXPECT_EQ(GameSettings.WatchOnly, 1);
}

// A program whose own folder cannot be written (it is not even there, so this holds for root
// too) keeps its settings in the user's config folder under the same name.
class SystemWideInstall : public SettingsFileTest {
  protected:
    void SetUp() override {
        // The base SetUp must run first, as the paths below are built on dir_. The folders below
        // dir_ are only named here, not made: installed_ is a program whose folder does not exist,
        // while writable_ lies directly in dir_.
        SettingsFileTest::SetUp();
        config_ = dir_ / "config";
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        writable_ = (dir_ / "kartloop").string();
        installed_ = (dir_ / "usr" / "games" / "kartloop").string();
    }
    static std::vector<uint8_t> BytesOf(const fs::path& Path) {
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path UserCopy() const { return config_ / "kartloop" / "kartloop.CFG"; }
    std::string SaveCapturingStderr(const std::string& Program) {
        ::testing::internal::CaptureStderr();
        SaveSettingsFor(Program.c_str(), GameSettings);
        return ::testing::internal::GetCapturedStderr();
    }
    fs::path config_;
    std::string writable_;
    std::string installed_;
};

TEST_F(SystemWideInstall, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
    GameSettings = {};
    GameSettings.SoundMixing = 1;
    EXPECT_EQ(SaveCapturingStderr(writable_), "");
    EXPECT_EQ(BytesOf(writable_ + ".CFG").size(), 70u);
    EXPECT_FALSE(fs::exists(UserCopy()));
}

TEST_F(SystemWideInstall, AnUnwritableOneSavesInTheConfigFolderSayingSoOnce) {
    GameSettings = {};
    GameSettings.WatchOnly = 1;
    const std::string first = SaveCapturingStderr(installed_);
    EXPECT_NE(first.find(UserCopy().string()), std::string::npos) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    // Assigning {} leaves PauseOnFocusLoss at 0, unlike the defaults a failed load gives, so byte
    // 6 stays 0 here and WatchOnly at byte 2 is the only one set.
    std::vector<uint8_t> expected(70, 0);
    expected[2] = 1;
    EXPECT_EQ(BytesOf(UserCopy()), expected);

    GameSettings.SoundMixing = 1;
    EXPECT_EQ(SaveCapturingStderr(installed_), "") << "the second save said it again";
    expected[1] = 1;
    EXPECT_EQ(BytesOf(UserCopy()), expected);

    GameSettings = {};
    LoadSettingsFor(installed_.c_str());
    EXPECT_EQ(GameSettings.WatchOnly, 1);
    EXPECT_EQ(GameSettings.SoundMixing, 1);
}

TEST_F(SystemWideInstall, TheFileBesideTheProgramWinsWhenItIsThere) {
    fs::create_directories(UserCopy().parent_path());
    std::vector<uint8_t> user(70, 0);
    user[2] = 1;
    std::ofstream(UserCopy(), std::ios::binary)
        .write(reinterpret_cast<const char*>(user.data()), 70);
    // Five bytes are too few for a record. Getting the defaults shows that this file is chosen
    // because it exists, and that its failure does not lead on to the user's copy, whose WatchOnly
    // is 1.
    std::ofstream(writable_ + ".CFG", std::ios::binary) << "short";
    LoadSettingsFor(writable_.c_str());
    ExpectDefaults(); // the short file beside the program, not the copy
    LoadSettingsFor(installed_.c_str());
    EXPECT_EQ(GameSettings.WatchOnly, 1);
}

// A system-wide install may ship a settings file it cannot write: the choices saved in the
// user's copy must win over it, or every start would forget them.
TEST_F(SystemWideInstall, AShippedFileThatCannotBeWrittenLosesToTheLaterUserCopy) {
    const fs::path shipped = dir_ / "shipped";
    fs::create_directories(shipped);
    const std::string program = (shipped / "kartloop").string();
    std::ofstream(program + ".CFG", std::ios::binary) << std::string(70, '\0');
    fs::create_directories(UserCopy().parent_path());
    std::vector<uint8_t> user(70, 0);
    // Byte 2 is the only difference between the two files, so WatchOnly tells which one was read:
    // 1 for the user's copy, 0 for the shipped file.
    user[2] = 1;
    std::ofstream(UserCopy(), std::ios::binary)
        .write(reinterpret_cast<const char*>(user.data()), 70);
    // Both files were written moments ago, so their times are set by hand: the shipped file is
    // first a day older, then an hour newer, and the later file wins each time.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(program + ".CFG", now - std::chrono::hours(24));
    fs::last_write_time(UserCopy(), now);
    LoadSettingsFor(program.c_str());
    EXPECT_EQ(GameSettings.WatchOnly, 1) << "the older shipped file was read";

    fs::last_write_time(program + ".CFG", now + std::chrono::hours(1));
    LoadSettingsFor(program.c_str());
    EXPECT_EQ(GameSettings.WatchOnly, 0) << "a later save beside the program was not read";
}

TEST_F(SystemWideInstall, WhenNothingCanBeWrittenTheChoicesHoldAndStderrSaysWhy) {
    // A plain file at config_ means no folder can be made below it, and installed_ has no folder
    // either, so both places fail.
    std::ofstream(config_) << "a file where the config folder should be";
    GameSettings = {};
    GameSettings.UseJoystick = 1;
    const std::string said = SaveCapturingStderr(installed_);
    EXPECT_NE(said.find("Settings not saved"), std::string::npos) << said;
    EXPECT_EQ(GameSettings.UseJoystick, 1);
}

// Only dots after the last slash count: /my.dir/kartloop keeps its folder whole, while
// kartloop.v2.bin loses everything from .v2 on. An empty or null program name falls back to
// KARTLOOP.CFG with no folder.
TEST(SettingsFileName, CutsTheFileNameAtItsFirstDot) {
    const struct {
        const char* program;
        const char* settings;
    } rows[] = {
        {"/usr/games/kartloop", "/usr/games/kartloop.CFG"},
        {"/opt/kart/KARTLOOP.EXE", "/opt/kart/KARTLOOP.CFG"},
        {"/home/ann/.local/bin/kartloop.v2.bin", "/home/ann/.local/bin/kartloop.CFG"},
        {"/my.dir/kartloop", "/my.dir/kartloop.CFG"},
        {"kartloop.exe", "kartloop.CFG"},
        {"", "KARTLOOP.CFG"},
        {nullptr, "KARTLOOP.CFG"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SettingsFileName(r.program), r.settings) << (r.program ? r.program : "null");
    }
}

} // namespace
