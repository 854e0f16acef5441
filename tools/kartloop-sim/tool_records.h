// Lap records for the tools: a records folder of the tool's choosing instead of the user's.
#pragma once

#include <string>

// kartloop-sim: the course's record from Folder is raced, and every lap that beats it is saved
// there and printed as "record <ticks>".
void KeepToolRecordsIn(const std::string& Folder);

// kartloop-shot: the course's record from Folder is raced as the game would, and so are the new
// ones a run of the player's own sets (not a replayed demo's); nothing is written.
void RaceToolRecordsFrom(const std::string& Folder, bool Replaying);
