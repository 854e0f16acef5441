// The table of lap records that `kartloop --records` prints.
#pragma once

#include <cstdio>
#include <string>

// Every course's record in Folder, one line each in the order of the course titles: the title, the
// lap time as the HUD shows it, and the date it was driven (UTC). A damaged file is left out with
// one stderr line. Answers the exit code: 0, also when there is none yet; 1, with the reason on
// stderr, when the folder is there but cannot be read.
int PrintLapRecords(const std::string& Folder, std::FILE* Out);
