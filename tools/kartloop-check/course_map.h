// The top-down map of a course for its author: cells, lap marks, scenery outlines, and the line
// each computer car drove over one lap.
#pragma once

#include "check_report.h"
#include "course_runs.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MapCellPixels = 8;

// The fills of the map's own (0x00RRGGBB); outlines and lines take the game's palette colours.
constexpr uint32_t MapRoad = 0x8c8c8c;
constexpr uint32_t MapOffRoad = 0x9cc47c;
constexpr uint32_t MapSignPost = 0xffa020;
constexpr uint32_t MapFinishDark = 0x000000;
constexpr uint32_t MapFinishLight = 0xffffff;
constexpr uint32_t MapCheckpoint = 0xffff00;

struct CourseMap {
    int32_t Width;
    int32_t Height;
    std::vector<uint32_t> Pixels; // top row first; seen from above, +z up: the course file's
                                  // last row at the top, its first at the bottom
};

// The palette entry Index of the game's palette as 0x00RRGGBB.
uint32_t PaletteColour(uint8_t Index);

// Draws the loaded course (grid, scene list, palette) with the sign posts the readers reported
// and the lines of the watch run's cars.
CourseMap DrawCourseMap(const CheckReport& Report, const CourseRun& Watch);

// As a PNG, whole or not at all. False with Reason when it could not be written.
bool WriteCourseMap(const CourseMap& Map, const std::string& Path, std::string& Reason);
