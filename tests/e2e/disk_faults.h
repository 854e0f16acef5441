// Disk faults for the whole-program tests, put between the game and the C library of the test
// program that links disk_faults.cpp (its write, fwrite and fsync are found before the C
// library's): a disk that fills up, and an fsync that takes as long as the test likes.
#pragma once

// Every write into a file under the folder that KARTLOOP_FULL_FOLDER names fails with
// "No space left on device" once KARTLOOP_FULL_AFTER bytes (default 0) have gone there.
constexpr const char* FullFolderVariable = "KARTLOOP_FULL_FOLDER";
constexpr const char* FullAfterVariable = "KARTLOOP_FULL_AFTER";

// While held, every fsync waits (at most a minute) before it syncs, as on a busy disk or a
// network home folder; FsyncsHeld counts those waiting now.
void HoldFsyncs(bool Hold);
int FsyncsHeld();
