// A demo replayed in a tool: the game's own set-up and steps, fed from the file, as fast as the
// machine goes.
#pragma once

// Opens the demo at Path, checks it against the course in the current folder (so make Path
// absolute before changing into the data folder), takes its settings and sets up its race or
// watch run. False with the reason on stderr after Tool's name.
bool StartToolReplay(const char* Tool, const char* Path);
// One tick of the demo; false once it has no more (that call steps nothing).
bool StepToolReplay();
