// The checker's steps on the data folder that is the current folder, in the order they run.
#pragma once

#include "check_report.h"
#include "course_runs.h"

// Loads the world and the course grid as the game's start-up does, with every reader's finding
// in Report, and builds the palette. False when a data file is missing or unreadable.
bool ReadCourse(CheckReport& Report);

// The start grids and the lap search; needs ReadCourse first.
void CheckPlaces(CheckReport& Report);

// The race and the watch run of CheckedTicks each; answers the watch run, whose cars' lines the
// map draws.
CourseRun CheckCars(CheckReport& Report);
