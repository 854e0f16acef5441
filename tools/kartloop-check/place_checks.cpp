// The start grids and the lap search.
#include "place_checks.h"

#include "check_steps.h"

#include "angles/angles.h"
#include "sim/laps.h"
#include "sim/race_state.h"
#include "world/course.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

namespace {

struct Cell {
    int32_t Column;
    int32_t Row;
};

bool IsRoad(Cell c) {
    return !IsOffRoad(CheckedWorld().Course, c.Column, c.Row);
}

// A cell belongs to a lap mark when its centre does.
bool IsFinish(Cell c) {
    return InFinishZone(100 * c.Column + 50, 100 * c.Row + 50);
}

bool IsCheckpoint(Cell c) {
    return AtCheckpoint(100 * c.Column + 50, 100 * c.Row + 50);
}

bool Inside(Cell c) {
    return c.Column >= 0 && c.Column < CourseSize && c.Row >= 0 && c.Row < CourseSize;
}

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

void AddPlaces(const char* Grid, const RaceState& State, StartGrids& Grids) {
    for (int32_t slot = 1; slot <= State.CarTable.Count; ++slot) {
        const CarState& car = State.CarTable.Cars[slot];
        Grids.Places.push_back({Grid, slot, car.X, car.Z});
    }
}

// The first cell of the grid, row by row, that Wanted accepts; Column -1 when there is none.
template <typename Test> Cell FirstCell(Test Wanted) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            if (Wanted(Cell{column, row})) {
                return {column, row};
            }
        }
    }
    return {-1, -1};
}

struct Search {
    bool Seen[CourseSize][CourseSize] = {};
    int32_t Distance[CourseSize][CourseSize] = {}; // of the cells seen
    std::deque<Cell> Open;                         // seen, not yet spread from, nearest first
    bool Checkpoint = false;                       // a road cell of the checkpoint zone was reached
    bool Back = false;                             // and so was the road just short of the line
    Cell Farthest{-1, -1}; // the last cell reached, as far from the line as any
};

void Reach(Search& S, Cell c, int32_t Distance) {
    S.Seen[c.Row][c.Column] = true;
    S.Distance[c.Row][c.Column] = Distance;
    S.Open.push_back(c);
}

// The search starts on the road just past the line, where a lap leaves it.
void StartPastTheLine(Cell Ahead, Search& S) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const Cell c{column, row};
            const Cell behind{column - Ahead.Column, row - Ahead.Row};
            if (IsRoad(c) && !IsFinish(c) && Inside(behind) && IsFinish(behind) && IsRoad(behind)) {
                Reach(S, c, 0);
            }
        }
    }
}

// Road cells reached, breadth first, without crossing the finish line's cells.
void Spread(Cell Ahead, Search& S) {
    const Cell steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!S.Open.empty()) {
        const Cell c = S.Open.front();
        S.Open.pop_front();
        S.Farthest = c;
        S.Checkpoint = S.Checkpoint || IsCheckpoint(c);
        const Cell next{c.Column + Ahead.Column, c.Row + Ahead.Row};
        S.Back = S.Back || (Inside(next) && IsRoad(next) && IsFinish(next));
        for (const Cell step : steps) {
            const Cell n{c.Column + step.Column, c.Row + step.Row};
            if (Inside(n) && IsRoad(n) && !IsFinish(n) && !S.Seen[n.Row][n.Column]) {
                Reach(S, n, S.Distance[c.Row][c.Column] + 1);
            }
        }
    }
}

// The way a lap leaves the line, as a step from cell to cell.
Cell AheadOf(int32_t StartHeading) {
    return {Sign(ScaledSin(100, StartHeading)), Sign(ScaledCos(100, StartHeading))};
}

} // namespace

StartGrids TakeStartGrids() {
    StartGrids grids;
    const auto state = std::make_unique<RaceState>();
    SetUpRace(*state, 1);
    const PlayerCarState& player = state->Drivers[0].PlayerCar;
    grids.Heading = player.Heading;
    grids.Places.push_back({"race", 0, player.X, player.Z});
    AddPlaces("race", *state, grids);
    SetUpWatch(*state);
    AddPlaces("watch", *state, grids);
    return grids;
}

void CheckStartGrids(const StartGrids& Grids, CheckReport& Report) {
    for (const char* grid : {"race", "watch"}) {
        int32_t left = CourseSize * 100, right = -1, near = CourseSize * 100, far = -1;
        for (const GridPlace& p : Grids.Places) {
            if (std::string(p.Grid) != grid) {
                continue;
            }
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            near = std::min(near, p.Z);
            far = std::max(far, p.Z);
        }
        Report.AddAboutCourse(Printed("%s grid stands from (%d, %d) to (%d, %d), heading %d", grid,
                                      left, near, right, far, Grids.Heading));
    }
    for (const GridPlace& p : Grids.Places) {
        if (IsOffRoadAt(CheckedWorld().Course, p.X, p.Z)) {
            const std::string who = p.Slot == 0 ? "the player's car" : Printed("car %d", p.Slot);
            Report.AddAtCell(FindingKind::Problem, p.X / CourseCellUnits, p.Z / CourseCellUnits,
                             Printed("%s grid: %s starts off the road at (%d, %d)", p.Grid,
                                     who.c_str(), p.X, p.Z));
        }
    }
}

void CheckLapPossible(int32_t StartHeading, CheckReport& Report) {
    const Cell ahead = AheadOf(StartHeading);
    const Cell finish = FirstCell([](Cell c) { return IsFinish(c) && IsRoad(c); });
    if (finish.Column < 0) {
        const Cell line = FirstCell(IsFinish);
        Report.AddAtCell(FindingKind::Problem, line.Column, line.Row,
                         "the finish line lies off the road: no lap can be completed");
        return;
    }
    if (FirstCell([](Cell c) { return IsCheckpoint(c) && IsRoad(c); }).Column < 0) {
        const Cell zone = FirstCell(IsCheckpoint);
        Report.AddAtCell(FindingKind::Problem, zone.Column, zone.Row,
                         "the checkpoint zone holds no road: no lap can be completed");
        return;
    }
    const auto search = std::make_unique<Search>();
    StartPastTheLine(ahead, *search);
    if (search->Open.empty()) {
        Report.AddAtCell(FindingKind::Problem, finish.Column, finish.Row,
                         "no road leads on from the finish line in the start heading");
        return;
    }
    Spread(ahead, *search);
    if (search->Checkpoint && search->Back) {
        Report.AddAboutCourse("a lap can be driven: the road leads from the "
                              "finish line through the checkpoint zone and "
                              "back to the line");
        return;
    }
    const Cell end = search->Farthest;
    Report.AddAtCell(FindingKind::Problem, end.Column, end.Row,
                     search->Checkpoint ? "no lap can be driven: the road from the checkpoint "
                                          "zone ends here, short of the finish line"
                                        : "no lap can be driven: the road from the finish line "
                                          "ends here, short of the checkpoint zone");
}

void MeasureLapDistances(int32_t StartHeading, LapDistances& Distances) {
    const Cell ahead = AheadOf(StartHeading);
    const auto search = std::make_unique<Search>();
    StartPastTheLine(ahead, *search);
    Spread(ahead, *search);
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            Distances.Cells[row][column] =
                search->Seen[row][column] ? search->Distance[row][column] : -1;
        }
    }
}
