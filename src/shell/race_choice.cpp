// The race chosen, remembered and restarted.
#include "shell/race_choice.h"

#include "files/settings.h"
#include "shell/display_state.h"
#include "shell/net_game.h"
#include "shell/preferences.h"
#include "shell/race_requests.h"
#include "shell/resources.h"
#include "shell/window_title.h"
#include "world/way_round.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Holds the lap count of the current race in one atomic, set by the start-up choice, a replay, a
// network race or the Race menu. A menu choice is saved first; only in a race the player drives
// does it also change the count, move the check mark and ask for a restart. That restart carries
// the count to the game logic through RequestRaceEvents.
constexpr const char* LapsKey = "laps";

std::atomic<int32_t> Laps{0};
bool CourseHasIt = true; // the course has a way round; main thread only
bool Replayed = false;   // a demo runs, not a race the player drives; main thread only

// The preferences' laps: 0 or 1 .. MaxRaceLaps; anything else says so and is the endless race.
int32_t PreferredLaps() {
    const std::string text = PreferenceText(LapsKey, "");
    if (text.empty()) {
        return 0;
    }
    // The default -1 sends text that is no number into the same warning as a value out of range.
    const int laps = PreferenceInt(LapsKey, -1);
    if (laps < 0 || laps > MaxRaceLaps) {
        std::fprintf(stderr,
                     "kartloop: laps = %s is not known (0 for the endless race, 1 to %d); the "
                     "endless race is run\n",
                     text.c_str(), MaxRaceLaps);
        return 0;
    }
    return laps;
}

bool DrivenByThePlayer() {
    return !Replayed && GameSettings.WatchOnly == 0 && !NetRaceActive();
}

} // namespace

void StartRaceChoice(int32_t CommandLineLaps, bool CourseHasWayRound) {
    CourseHasIt = CourseHasWayRound;
    Replayed = false;
    const int32_t laps = CommandLineLaps != LapsNotGiven ? CommandLineLaps : PreferredLaps();
    if (!CourseHasIt && GameSettings.WatchOnly == 0) {
        std::fprintf(stderr, "kartloop: %s\n", NoWayRoundText);
    }
    // Only this race falls back to 0; a saved `laps = 5` stays in the preferences for other
    // courses.
    Laps.store(CourseHasIt ? laps : 0, std::memory_order_relaxed);
}

void KeepReplayedLaps(int32_t Chosen) {
    Replayed = true;
    Laps.store(Chosen, std::memory_order_relaxed);
}

void KeepNetRaceLaps(int32_t Chosen) {
    Laps.store(Chosen, std::memory_order_relaxed);
}

int32_t RaceLaps() {
    return Laps.load(std::memory_order_relaxed);
}

void ChooseRace(int32_t Chosen) {
    // Refused before anything is saved, so the earlier preference survives; 0 passes on every
    // course.
    if (Chosen > 0 && !CourseHasIt) {
        std::fprintf(stderr, "kartloop: %s\n", NoWayRoundText);
        PostNotice(NoWayRoundText);
        return;
    }
    SetPreference(LapsKey, std::to_string(Chosen));
    SavePreferences();
    if (!DrivenByThePlayer()) {
        return;
    }
    // Stored first, because CheckRaceChoice and RequestRestart both read the count back through
    // RaceLaps().
    Laps.store(Chosen, std::memory_order_relaxed);
    CheckRaceChoice(DisplayState.Frame);
    RequestRestart();
}

void RequestRestart() {
    if (DrivenByThePlayer()) {
        RequestRaceEvents(RestartEvent(RaceLaps()));
    }
}

void CheckRaceChoice(HWND Frame) {
    // A count with no item of its own, such as 7 from the preferences, leaves all three unchecked.
    const int32_t laps = RaceLaps();
    WinCheckMenuItem(Frame, CmdRaceOf3Laps, laps == 3 ? TRUE : FALSE);
    WinCheckMenuItem(Frame, CmdRaceOf5Laps, laps == 5 ? TRUE : FALSE);
    WinCheckMenuItem(Frame, CmdEndlessRace, laps == 0 ? TRUE : FALSE);
}
