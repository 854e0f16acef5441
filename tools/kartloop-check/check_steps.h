// The checker's steps on a data folder, in the order they run.
#pragma once

#include "check_report.h"
#include "course_runs.h"

#include "world/race_world.h"

#include <string>

// Loads the world and the course grid of Folder as the game's start-up does, with every
// reader's finding in Report, and builds the palette. False when a data file is missing or
// unreadable.
bool ReadCourse(CheckReport& Report, const std::string& Folder);

// The world the last ReadCourse loaded, which every later step checks.
const RaceWorld& CheckedWorld();

// The start grids and the lap search; needs ReadCourse first.
void CheckPlaces(CheckReport& Report);

// The race and the watch run of CheckedTicks each; answers the watch run, whose cars' lines the
// map draws.
CourseRun CheckCars(CheckReport& Report);
