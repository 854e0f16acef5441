// Which race the player runs, endless or of laps: from the command line, the preferences
// (`laps =`) and the Race menu; and the restart of the race now running.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// No --laps on the command line.
constexpr int32_t LapsNotGiven = -1;

// Main thread, before the race is prepared: the command line's laps, else the preferences',
// else the endless race. A course without a way round runs only the endless race, and says so
// on stderr once.
void StartRaceChoice(int32_t CommandLineLaps, bool CourseHasWayRound);
// Main thread, for a demo replayed instead: its race's laps, which no menu changes.
void KeepReplayedLaps(int32_t Laps);
// Game-logic thread, at a network race's start: the laps the host chose for everybody, which
// no menu changes either.
void KeepNetRaceLaps(int32_t Laps);
// The laps of the race now running (0 for the endless race); any thread.
int32_t RaceLaps();

// Main thread, the Race menu's items: remembers the choice in the preferences and, in a race
// the player drives, checks its item and starts that race from the grid. On a course without a
// way round a race of laps is refused with one notice.
void ChooseRace(int32_t Laps);
// Ctrl+R, Race > Restart and Return on the results: the same race again from the grid, in a
// race the player drives (not in watch-only mode, nor in a replay, nor in a network race, where
// every player would have to agree).
void RequestRestart();

// Main thread, once the frame exists: the check mark on the item of the race now chosen.
void CheckRaceChoice(HWND Frame);
