// The course's own name: the title line of COURSE1.TXT.
#pragma once

#include <string>

// The first line of the course file (without its line end, at most 79 characters), "" when the
// file cannot be read.
std::string CourseTitleOf(const char* CourseFile);
// The course in the data folder.
std::string CourseTitle();
