// Hang-up, termination and interrupt as the user's request to close (internal).
#pragma once

// Catches SIGHUP, SIGTERM and SIGINT from now on, in place of SDL's own handling (which knows
// no hang-up and cannot reach a message box that is up); later calls do nothing. Call it on the
// display thread before SDL video starts.
void CatchQuitSignals();
// True once for every arrival of one of those signals since the last call.
bool TakeQuitSignal();

// Brackets a message box, which SDL draws in a forked child while this process waits for it:
// a quit signal meanwhile ends that child, so the box closes and the program goes on.
void MessageBoxShowing(bool Up);
// True in the message box's child process.
bool InMessageBoxProcess();
