// How the cars fare on the loaded course: whole races and watch runs through the game's own
// set-ups and steps, the same ones kartloop-sim drives.
#pragma once

#include "check_report.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr int32_t CheckedTicks = 20000;
// What a course has to give every computer car in the checked ticks.
constexpr int32_t LeastComputerLaps = 15;
constexpr int32_t LongestOffRoadRun = 20;

struct CarRun {
    int32_t Slot; // 0 is the player's car, driven by the autopilot
    uint8_t Colour;
    int32_t Laps;
    int32_t Best;       // ticks, -1 before the first lap
    int32_t OffRoadRun; // the most ticks in a row off the road
    int32_t OffRoadX;   // where that run began
    int32_t OffRoadZ;
    // Every position of one whole lap, from the first time over the line to the second.
    std::vector<std::pair<int32_t, int32_t>> Line;
};

struct CourseRun {
    bool Watch;
    std::vector<CarRun> Cars; // slot order
};

// From a fresh start: a race with the autopilot at the wheel, or the watch mode, for Ticks.
CourseRun RunCourse(bool Watch, int32_t Ticks);

// Each car's laps as notes; too few laps of a computer car, a long run of one off the road, and
// an autopilot that never laps, as problems.
void CheckCourseRun(const CourseRun& Run, CheckReport& Report);
