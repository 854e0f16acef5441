// The course's own name: the title line of COURSE1.TXT.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t MaxCourseTitleChars = 79;

// The first line of the course file (without its line end, at most MaxCourseTitleChars
// characters), "" when the file cannot be read.
std::string CourseTitleOf(const char* CourseFile);
// The course in Folder ("" for the current folder).
std::string CourseTitle(const std::string& Folder);
