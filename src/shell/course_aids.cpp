// Sets up and switches the course map, the ghost, the records and the way back to the road.
#include "shell/course_aids.h"

#include "files/settings.h"
#include "platform/user_dirs.h"
#include "shell/display_state.h"
#include "shell/preferences.h"
#include "shell/race_requests.h"
#include "shell/resources.h"
#include "shell/window_title.h"

#include <atomic>
#include <string>

std::atomic<bool> CourseMapShown{false};
std::atomic<bool> GhostShown{true};

namespace {

// Connects the player's aids to the preferences, the window title and the lap records.
// StartCourseAids loads both switches and reads GameSettings and CurrentDemoRole, so the settings
// and any demo must be settled before it runs. Later key and menu actions pass through Toggle,
// which changes the shared flag, saves it and posts a notice.
constexpr const char* MapKey = "map";
constexpr const char* GhostKey = "ghost";

void CheckItem(USHORT Command, const std::atomic<bool>& Shown) {
    WinCheckMenuItem(DisplayState.Frame, Command, Shown.load(std::memory_order_relaxed));
}

// Flips Shown, remembers it under Key, checks its menu item and says so in the title.
void Toggle(std::atomic<bool>& Shown, USHORT Command, const char* Key, const char* OnText,
            const char* OffText) {
    const bool now = !Shown.load(std::memory_order_relaxed);
    Shown.store(now, std::memory_order_relaxed);
    CheckItem(Command, Shown);
    SetPreference(Key, now ? "on" : "off");
    SavePreferences();
    PostNotice(now ? OnText : OffText);
}

} // namespace

std::string LapRecordsFolder() {
    const std::string data = UserDataFolder();
    // Without this test an unknown data folder would give "/records" at the file system root.
    return data.empty() ? "" : data + "/records";
}

void StartCourseAids() {
    CourseMapShown.store(PreferenceBool(MapKey, false), std::memory_order_relaxed);
    GhostShown.store(PreferenceBool(GhostKey, true), std::memory_order_relaxed);
    CheckItem(CmdCourseMap, CourseMapShown);
    CheckItem(CmdGhostCar, GhostShown);
}

void ToggleCourseMap() {
    Toggle(CourseMapShown, CmdCourseMap, MapKey, "Course map on", "Course map off");
}

void ToggleGhostCar() {
    Toggle(GhostShown, CmdGhostCar, GhostKey, "Ghost car on", "Ghost car off");
}

void RequestBackToRoad() {
    if (!GameSettings.WatchOnly) {
        RequestRaceEvents(RaceEventBackToRoad);
    }
}
