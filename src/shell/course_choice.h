// The course a ghost is raced or exported on: the one named after the file on the command line,
// or, for a ghost opened without one, the course it was driven on, when the data folder has it.
#pragma once

#include "shell/command_line.h"

#include <string>

// With Options.Course set: the data folder becomes its courses/COURSE, or false with Problem
// ("no course named 'x'; the courses are: docks downs") when there is no such course (a name is
// letters, digits, '-' and '_' alone, so it never leads out of courses/). With a ghost and no
// course: the data folder becomes the one among itself and its courses/ whose course the ghost
// was driven on; when none is, or the ghost cannot be read, it stays, and the ghost's proof says
// why.
bool ChooseCourse(GameOptions& Options, std::string& Problem);
