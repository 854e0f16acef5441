// Running the cars round the course and judging how they fared.
#include "course_runs.h"

#include "check_steps.h"
#include "place_checks.h"
#include "sim_report.h"
#include "tool_run.h"

#include "sim/laps.h"
#include "world/course.h"

#include <memory>
#include <string>

namespace {

// The run of ticks off the road that a car is in now, and where it left the road.
struct OffRoadWatch {
    // RunCourse steps a fresh run and after every tick hands each car's position to Follow and
    // FollowProgress, which keep the longest run off the road and the longest stall in its CarRun.
    // The watches hold the stretch in progress, one of each per car. CheckCourseRun then turns the
    // figures into notes and problems. The world must have been loaded first, since the run and
    // the road tests use CheckedWorld.
    int32_t Length = 0;
    int32_t X = 0;
    int32_t Z = 0;
};

void Follow(CarRun& Car, OffRoadWatch& Now, int32_t X, int32_t Z) {
    if (!IsOffRoadAt(CheckedWorld().Course, X, Z)) {
        Now.Length = 0;
        return;
    }
    if (Now.Length == 0) {
        Now.X = X;
        Now.Z = Z;
    }
    ++Now.Length;
    // Copied only when strictly longer, so of equal runs the first is kept. After a run of 3
    // ticks, a second one takes over with its own starting place at its 4th tick.
    if (Now.Length > Car.OffRoadRun) {
        Car.OffRoadRun = Now.Length;
        Car.OffRoadX = Now.X;
        Car.OffRoadZ = Now.Z;
    }
}

// How far along its lap a car has got since it last crossed the line, and the stretch of ticks
// since it last got further.
struct ProgressWatch {
    int32_t Farthest = -1;
    int32_t Since = 0; // the tick the stretch began
    int32_t X = 0;     // where the car was then
    int32_t Z = 0;
    int32_t OffRoad = 0; // ticks of the stretch off the road
    int32_t Still = 0;   // and standing still
    int32_t LastX = -1;
    int32_t LastZ = -1;
};

void EndStretch(CarRun& Car, const ProgressWatch& Watch, int32_t Tick) {
    const int32_t length = Tick - Watch.Since;
    if (length <= Car.StallTicks) {
        return;
    }
    Car.StallTicks = length;
    Car.StallX = Watch.X;
    Car.StallZ = Watch.Z;
    // What is neither off the road nor still counts as moving. With 100 ticks, 40 off the road and
    // 35 still, 25 are moving and the car leaves the road; ties go to leaving the road, then to
    // stopping.
    const int32_t moving = length - Watch.OffRoad - Watch.Still;
    Car.Stall = Watch.OffRoad >= Watch.Still && Watch.OffRoad >= moving ? StallKind::LeavesTheRoad
                : Watch.Still >= moving                                 ? StallKind::Stops
                                                                        : StallKind::TurnsBack;
}

void FollowProgress(CarRun& Car, ProgressWatch& Watch, const LapDistances& Distances, int32_t Tick,
                    int32_t X, int32_t Z) {
    // Past the line a lap starts anew, so the road just after it counts as getting further.
    if (InFinishZone(X, Z)) {
        Watch.Farthest = -1;
    }
    const int32_t column = X / CourseCellUnits;
    const int32_t row = Z / CourseCellUnits;
    // Division rounds towards zero, so a position just below 0 would pass for cell 0 without the
    // sign tests. Outside the grid the distance is -1, which never counts as getting further.
    const bool inside = X >= 0 && Z >= 0 && column < CourseSize && row < CourseSize;
    const int32_t distance = inside ? Distances.Cells[row][column] : -1;
    if (distance > Watch.Farthest) {
        // The old stretch is settled before the watch is overwritten; the new one starts from this
        // position, so a car that stays put counts as still from the next tick.
        EndStretch(Car, Watch, Tick);
        Watch = {distance, Tick, X, Z, 0, 0, X, Z};
        return;
    }
    // A car standing still off the road counts as off the road only.
    if (IsOffRoadAt(CheckedWorld().Course, X, Z)) {
        ++Watch.OffRoad;
    } else if (X == Watch.LastX && Z == Watch.LastZ) {
        ++Watch.Still;
    }
    Watch.LastX = X;
    Watch.LastZ = Z;
}

const char* StallText(StallKind Kind) {
    switch (Kind) {
    case StallKind::Stops:
        return "stops";
    case StallKind::LeavesTheRoad:
        return "leaves the road";
    case StallKind::TurnsBack:
        break;
    }
    return "turns back";
}

// Where and how the car's lap goes wrong, said after a problem's own words.
std::string StallOf(const CarRun& Car) {
    return Printed("its lap goes wrong here, where it %s (%d ticks without getting further)",
                   StallText(Car.Stall), Car.StallTicks);
}

std::string CarName(const CarRun& Car) {
    return Car.Slot == 0 ? "the autopilot" : Printed("car %d", Car.Slot);
}

} // namespace

CourseRun RunCourse(bool Watch, int32_t Ticks) {
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Watch = Watch;
    plan.Autopilot = !Watch;
    SetUpToolRun(*tool, CheckedWorld(), plan);
    BeginToolRun(*tool);
    const RaceState& state = tool->Run.State;
    LapCounter laps;
    StartLapCounter(laps);
    CourseRun run{Watch, {}};
    // Slot 0 is left out of a watch run; the computer cars have slots 1 to Count, hence the <=
    // below.
    const int32_t first = Watch ? 1 : 0;
    for (int32_t slot = first; slot <= state.CarTable.Count; ++slot) {
        CarRun car;
        car.Slot = slot;
        car.Colour = state.CarTable.Cars[slot].Colour;
        run.Cars.push_back(car);
    }
    const auto distances = std::make_unique<LapDistances>();
    MeasureLapDistances(*distances);
    std::vector<OffRoadWatch> offRoad(run.Cars.size());
    std::vector<ProgressWatch> progress(run.Cars.size());
    for (int32_t tick = 0; tick < Ticks; ++tick) {
        StepToolRun(*tool);
        CountComputerLaps(laps, state, tick);
        for (size_t i = 0; i < run.Cars.size(); ++i) {
            CarRun& car = run.Cars[i];
            const CarState& c = state.CarTable.Cars[car.Slot];
            Follow(car, offRoad[i], c.X, c.Z);
            FollowProgress(car, progress[i], *distances, tick, c.X, c.Z);
            // Laps are counted just before, so the tick that brings the count to 1 is in the line
            // and the one that brings it to 2 is not.
            if (car.Slot != 0 && laps.Cars[car.Slot].Laps == 1) {
                car.Line.emplace_back(c.X, c.Z);
            }
        }
    }
    for (size_t i = 0; i < run.Cars.size(); ++i) {
        // Closes the stretch still open at the end: a car that last got further at tick 15000 of
        // 20000 has a stall of 5000, which would otherwise go unseen.
        EndStretch(run.Cars[i], progress[i], Ticks);
    }
    const DriverState& player = state.Drivers[0];
    for (CarRun& car : run.Cars) {
        // The player's laps come from its driver state, whose NoBestLap becomes the -1 that CarRun
        // uses.
        car.Laps = car.Slot == 0 ? player.LapCount : laps.Cars[car.Slot].Laps;
        car.Best = car.Slot == 0 ? (player.BestLapTime == NoBestLap ? -1 : player.BestLapTime)
                                 : laps.Cars[car.Slot].Best;
    }
    return run;
}

void CheckCourseRun(const CourseRun& Run, CheckReport& Report) {
    const char* mode = Run.Watch ? "watch" : "race";
    for (const CarRun& car : Run.Cars) {
        const std::string name = CarName(car);
        const std::string best = car.Best < 0 ? "none" : Printed("%d ticks", car.Best);
        // The texts name CheckedTicks, so Run has to come from a RunCourse of that length.
        Report.AddAboutCourse(Printed("%s: %s laps %d times in %d ticks, best lap %s, at most %d "
                                      "ticks in a row off the road",
                                      mode, name.c_str(), car.Laps, CheckedTicks, best.c_str(),
                                      car.OffRoadRun));
        if (car.Slot == 0 && car.Laps == 0) {
            Report.AddAtCell(FindingKind::Problem, car.StallX / CourseCellUnits,
                             car.StallZ / CourseCellUnits,
                             Printed("%s: the autopilot completes no lap in %d ticks: %s", mode,
                                     CheckedTicks, StallOf(car).c_str()));
        }
        // 14 laps are a problem, 15 are not.
        if (car.Slot != 0 && car.Laps < LeastComputerLaps) {
            Report.AddAtCell(
                FindingKind::Problem, car.StallX / CourseCellUnits, car.StallZ / CourseCellUnits,
                Printed("%s: %s laps only %d times in %d ticks (%d wanted): %s", mode, name.c_str(),
                        car.Laps, CheckedTicks, LeastComputerLaps, StallOf(car).c_str()));
        }
        // 21 ticks in a row are a problem and 20 are not; the autopilot's run appears in its note
        // alone.
        if (car.Slot != 0 && car.OffRoadRun > LongestOffRoadRun) {
            Report.AddAtCell(FindingKind::Problem, car.OffRoadX / CourseCellUnits,
                             car.OffRoadZ / CourseCellUnits,
                             Printed("%s: %s runs %d ticks in a row off the road from (%d, %d)",
                                     mode, name.c_str(), car.OffRoadRun, car.OffRoadX,
                                     car.OffRoadZ));
        }
    }
}
