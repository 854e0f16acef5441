// The program's entry: start-up, the message loop and the ordered shutdown.
#pragma once

#include "shell/command_line.h"

// Runs the whole game on the calling thread, which becomes the window-system thread, and
// answers the exit code: 0 after a normal end or "~Abort"; 1 without a display, when a data
// file or the course grid cannot be read, when DIVE or the image buffer cannot be set up, or
// when the render thread cannot start, or when the demo to play or record is refused; and 1
// after a run in which a new lap record could not be saved or the recording stopped early.
// With a demo to play its settings are used and the dialog is not shown; with one to record,
// the run is recorded into it. Every file handed to the writer thread is written before it
// returns.
// After a normal end the render, timer, game-logic and joystick threads have ended; the sound
// thread (and after a failure any worker) may still run, so the caller ends the process
// without running global destructors.
int KartloopMain(const GameOptions& Options = {});
