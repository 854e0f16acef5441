// What the game sets up before the race starts: the map and the ghost from the preferences.
#include "shell/course_aids.h"

#include "shell/preferences.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks that StartCourseAids sets the map and ghost switches from the preferences that
// LoadPreferences read just before it. XDG_CONFIG_HOME points into a scratch folder, which keeps
// the player's own settings out of the test.
class CourseAidsSetUp : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", (Scratch.Path() / "config").c_str(), 1); }
    const ScratchFolder Scratch{"kartloop-aids"};
};

TEST_F(CourseAidsSetUp, TheMapStartsOffAndTheGhostOnUntilThePreferencesSayOtherwise) {
    // No preferences file exists yet, so this round shows the defaults.
    LoadPreferences();
    StartCourseAids();
    EXPECT_FALSE(CourseMapShown.load());
    EXPECT_TRUE(GhostShown.load());
    fs::create_directories(Scratch.Path() / "config" / "kartloop");
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // next load.
    std::ofstream(Scratch.Path() / "config" / "kartloop" / "kartloop.conf")
        << "map = on\nghost = off\n";
    LoadPreferences();
    StartCourseAids();
    EXPECT_TRUE(CourseMapShown.load());
    EXPECT_FALSE(GhostShown.load());
}

} // namespace
