// The start grids and whether the course has a way round.
#include "place_checks.h"

#include "check_steps.h"

#include "sim/race_state.h"
#include "world/course.h"
#include "world/way_round.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Appends to what Grids already holds, so two calls build up both grids. Car slots run from 1 to
// Count inclusive; index 0 is not read here, which leaves slot 0 free to mark the player's car in
// TakeStartGrids.
void AddPlaces(const char* Grid, const RaceState& State, StartGrids& Grids) {
    for (int32_t slot = 1; slot <= State.CarTable.Count; ++slot) {
        const CarState& car = State.CarTable.Cars[slot];
        Grids.Places.push_back({Grid, slot, car.X, car.Z});
    }
}

} // namespace

// One RaceState serves both set-ups, so the player's place, the heading and the race cars have to
// be copied out before SetUpWatch works on the same state. The watch grid gets no slot 0 entry, as
// no player's car is taken down for it.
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
        // The bounds start inside out, the lows at CourseSize * 100 and the highs at -1, so the
        // first matching place replaces them; places at X 300 and 500 leave left 300 and right
        // 500.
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
            // The finding sits on a cell, column before row, so whole-number division drops the
            // place within the cell; the message keeps the exact units. A slot off the road in
            // both grids is reported twice, once per grid.
            Report.AddAtCell(FindingKind::Problem, p.X / CourseCellUnits, p.Z / CourseCellUnits,
                             Printed("%s grid: %s starts off the road at (%d, %d)", p.Grid,
                                     who.c_str(), p.X, p.Z));
        }
    }
}

void CheckLapPossible(CheckReport& Report) {
    const WayRound& route = CheckedWorld().Route;
    // Stays null until a case sets it, and AddAtCell below uses it, so a new WayRoundGap value
    // needs its own case here.
    const char* problem = nullptr;
    switch (route.Gap) {
    case WayRoundGap::None:
        Report.AddAboutCourse(
            "a lap can be driven: the road leads from the finish line through the "
            "checkpoint zone and back to the line");
        return;
    case WayRoundGap::FinishOffRoad:
        problem = "the finish line lies off the road: no lap can be completed";
        break;
    case WayRoundGap::CheckpointOffRoad:
        problem = "the checkpoint zone holds no road: no lap can be completed";
        break;
    case WayRoundGap::NoRoadPastLine:
        problem = "no road leads on from the finish line in the start heading";
        break;
    case WayRoundGap::EndsShortOfFinish:
        problem = "no lap can be driven: the road from the checkpoint zone ends here, short of "
                  "the finish line";
        break;
    case WayRoundGap::EndsShortOfCheckpoint:
        problem = "no lap can be driven: the road from the finish line ends here, short of the "
                  "checkpoint zone";
        break;
    }
    Report.AddAtCell(FindingKind::Problem, route.GapColumn, route.GapRow, problem);
}

void MeasureLapDistances(LapDistances& Distances) {
    const WayRound& route = CheckedWorld().Route;
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            // Copies the steps the way round already holds; both tables are indexed row first.
            Distances.Cells[row][column] = route.StepsFromLine[row][column];
        }
    }
}
