// What the game sets up before the race starts: the map and the ghost from the preferences, and
// which runs race the course's record and which may set a new one.
#include "shell/course_aids.h"

#include "render/course_map.h"
#include "shell/preferences.h"
#include "files/demo_run.h"
#include "files/lap_record_file.h"
#include "sim/lap_records.h"
#include "sim/race_notices.h"
#include "files/settings.h"
#include "world/course_hash.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class CourseAidsSetUp : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", (Scratch.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (Scratch.Path() / "data").c_str(), 1);
        // A course of its own in the current folder, with a record of 300 ticks.
        fs::current_path(Scratch.Path());
        std::ofstream("COURSE1.TXT") << "Test course\r\n";
        std::ofstream("RACE.LST") << "OBJECTS:\r\nANIMATORS:\r\n";
        auto file = std::make_unique<LapRecordFile>();
        file->CourseHash = CourseHash();
        file->Title = "Test course";
        file->Record.Ticks = file->Record.Path.Ticks = 300;
        const std::vector<uint8_t> bytes = EncodeLapRecord(*file);
        fs::create_directories(LapRecordsFolder());
        std::ofstream(LapRecordFileName(LapRecordsFolder(), CourseHash()), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Out of the folder before it goes.
    void TearDown() override { fs::current_path("/"); }
    const ScratchFolder Scratch{"kartloop-aids"};
};

TEST_F(CourseAidsSetUp, OnlyARaceThePlayerDrivesSetsRecordsButEveryRaceRacesTheRecord) {
    const struct {
        const char* what;
        bool watch;
        DemoRole role;
        bool sets, races;
    } cases[] = {
        {"a race", false, DemoRole::None, true, true},
        {"a race being recorded", false, DemoRole::Recording, true, true},
        {"a replayed race", false, DemoRole::Replaying, false, true},
        {"watch mode", true, DemoRole::None, false, false},
    };
    for (const auto& c : cases) {
        GameSettings = {};
        GameSettings.WatchOnly = c.watch;
        CurrentDemoRole = c.role;
        LapRecordsEnabled = !c.sets;
        LapRecord = {};
        LapRecordSink = nullptr;
        LoadPreferences();
        StartCourseAids();
        EXPECT_EQ(LapRecordsEnabled, c.sets) << c.what;
        EXPECT_EQ(LapRecord.Ticks, c.races ? 300 : 0) << c.what;
        EXPECT_EQ(LapRecordSink != nullptr, c.races) << c.what;
        EXPECT_NE(RaceNoticeSink, nullptr) << c.what;
    }
    CurrentDemoRole = DemoRole::None;
}

TEST_F(CourseAidsSetUp, TheMapStartsOffAndTheGhostOnUntilThePreferencesSayOtherwise) {
    GameSettings = {};
    LoadPreferences();
    StartCourseAids();
    EXPECT_FALSE(CourseMapShown.load());
    EXPECT_TRUE(GhostShown.load());
    fs::create_directories(Scratch.Path() / "config" / "kartloop");
    std::ofstream(Scratch.Path() / "config" / "kartloop" / "kartloop.conf")
        << "map = on\nghost = off\n";
    LoadPreferences();
    StartCourseAids();
    EXPECT_TRUE(CourseMapShown.load());
    EXPECT_FALSE(GhostShown.load());
}

} // namespace
