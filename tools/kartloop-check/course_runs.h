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

// What a car did most while it got no further along its lap.
enum class StallKind {
    TurnsBack,     // it drove, but back or round in circles
    Stops,         // it stood still
    LeavesTheRoad, // it was off the road
};

struct CarRun {
    int32_t Slot = 0; // 0 is the player's car, driven by the autopilot
    uint8_t Colour = 0;
    int32_t Laps = 0;
    int32_t Best = -1;      // ticks, -1 before the first lap
    int32_t OffRoadRun = 0; // the most ticks in a row off the road
    int32_t OffRoadX = 0;   // where that run began
    int32_t OffRoadZ = 0;
    // The longest time the car got no further along its lap (measured as the lap search's
    // distance from the line): where it was when it had got farthest, how long, and why.
    int32_t StallTicks = 0;
    int32_t StallX = 0;
    int32_t StallZ = 0;
    StallKind Stall = StallKind::TurnsBack;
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
// an autopilot that never laps, as problems, each at the cell where it stems from: for a car
// that laps too rarely, where its lap goes wrong (its longest stall).
void CheckCourseRun(const CourseRun& Run, CheckReport& Report);
