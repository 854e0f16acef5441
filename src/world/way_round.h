// The course's way round: for every road cell, the heading that leads on along a lap (through
// the checkpoint, then to the finish) and the distance still to go, worked out once when the
// course is loaded. The race, the course map and kartloop-check all take it from here.
#pragma once

#include "world/course.h"

#include <cstdint>

// A lap is cut into this many sectors of equal length along the way round.
constexpr int32_t WayRoundSectors = 8;
constexpr int32_t MaxWayRoundMarks = 96;
// A cell with no way on from it to the finish.
constexpr int32_t NoWayOn = -1;

// Why a course has no way round; the cell it names is where that shows.
enum class WayRoundGap : uint8_t {
    None,
    FinishOffRoad,         // no cell of the finish zone is road
    CheckpointOffRoad,     // no cell of the checkpoint zone is road
    NoRoadPastLine,        // no road leads on from the line in the start heading
    EndsShortOfCheckpoint, // the road from the line ends at the cell, before the checkpoint
    EndsShortOfFinish,     // the road from the checkpoint ends at the cell, before the line
};

struct WayRoundCell {
    int32_t ToGo;    // course units still to go to the finish along the way; NoWayOn without one
    int16_t Heading; // 0..359: toward the road a few cells on
};

// A chevron of the course map: a cell of the shortest lap and the way it leads on.
struct WayRoundMark {
    int16_t Column;
    int16_t Row;
    int16_t Heading;
};

// The lap rule's two states: the checkpoint still ahead, and passed.
constexpr int32_t CheckpointAhead = 0;
constexpr int32_t CheckpointBehind = 1;

struct WayRound {
    bool Found; // a lap can be driven
    WayRoundGap Gap;
    int32_t GapColumn;
    int32_t GapRow;
    int32_t LapLength; // course units of the shortest lap, from the line back to it
    // By the lap rule's state, then row and column. With the checkpoint ahead the line is
    // crossed only forward and counts nothing; once it is behind, the line ends the lap.
    WayRoundCell Cells[2][CourseSize][CourseSize];
    int32_t MarkCount;
    WayRoundMark Marks[MaxWayRoundMarks];
    // Straight steps from the road just past the line, over the road off the finish zone, as
    // the search for a lap found them, also on a course without a lap: where a car on it gets
    // to. -1 for the line, off the road and road the search did not reach.
    int16_t StepsFromLine[CourseSize][CourseSize];
};

// What a course without a way round is told by, once, where a race of laps or a lap record is
// asked for on it: only clean laps count there, and no lap there can be clean.
constexpr const char* NoWayRoundText =
    "this course has no way round: it runs no race of laps and keeps no lap records";

// Works the way round out from Course, the finish zone, the checkpoint and the start heading.
// Without a way round, Found is false and Gap says why; every cell then has NoWayOn.
void FindWayRound(const CourseGrid& Course, WayRound& Route);

// Where a car at (X, Z), course units, stands on the way round in the lap rule's state.
struct WayRoundPlace {
    bool OnWay;      // on a road cell that has a way on; the rest is 0 otherwise
    int32_t ToGo;    // the cell's distance, less how far along its heading the car is within it
    int32_t Heading; // the cell's
    int32_t Sector;  // 0 .. WayRoundSectors - 1
};
WayRoundPlace PlaceOnWayRound(const WayRound& Route, bool CheckpointPassed, int32_t X, int32_t Z);

// The sector at ToGo, the lap measured from the line: a place behind the line, still to cross
// it, lies in the last sector of the lap before.
int32_t SectorAt(const WayRound& Route, int32_t ToGo);
