// Running the cars round the course and judging how they fared.
#include "course_runs.h"

#include "check_steps.h"
#include "sim_report.h"
#include "tool_run.h"

#include "sim/laps.h"
#include "world/course.h"

#include <memory>
#include <string>

namespace {

// The run of ticks off the road that a car is in now, and where it left the road.
struct OffRoadWatch {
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
    if (Now.Length > Car.OffRoadRun) {
        Car.OffRoadRun = Now.Length;
        Car.OffRoadX = Now.X;
        Car.OffRoadZ = Now.Z;
    }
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
    const int32_t first = Watch ? 1 : 0;
    for (int32_t slot = first; slot <= state.CarTable.Count; ++slot) {
        run.Cars.push_back({slot, state.CarTable.Cars[slot].Colour, 0, -1, 0, 0, 0, {}});
    }
    std::vector<OffRoadWatch> offRoad(run.Cars.size());
    for (int32_t tick = 0; tick < Ticks; ++tick) {
        StepToolRun(*tool);
        CountComputerLaps(laps, state, tick);
        for (size_t i = 0; i < run.Cars.size(); ++i) {
            CarRun& car = run.Cars[i];
            const CarState& c = state.CarTable.Cars[car.Slot];
            Follow(car, offRoad[i], c.X, c.Z);
            if (car.Slot != 0 && laps.Cars[car.Slot].Laps == 1) {
                car.Line.emplace_back(c.X, c.Z);
            }
        }
    }
    const DriverState& player = state.Drivers[0];
    for (CarRun& car : run.Cars) {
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
        Report.AddAboutCourse(FindingKind::Note,
                              Printed("%s: %s laps %d times in %d ticks, best lap %s, at most %d "
                                      "ticks in a row off the road",
                                      mode, name.c_str(), car.Laps, CheckedTicks, best.c_str(),
                                      car.OffRoadRun));
        if (car.Slot == 0 && car.Laps == 0) {
            Report.AddAboutCourse(
                FindingKind::Problem,
                Printed("%s: the autopilot completes no lap in %d ticks", mode, CheckedTicks));
        }
        if (car.Slot != 0 && car.Laps < LeastComputerLaps) {
            Report.AddAboutCourse(FindingKind::Problem,
                                  Printed("%s: %s laps only %d times in %d ticks (%d wanted)", mode,
                                          name.c_str(), car.Laps, CheckedTicks, LeastComputerLaps));
        }
        if (car.Slot != 0 && car.OffRoadRun > LongestOffRoadRun) {
            Report.AddAtCell(FindingKind::Problem, car.OffRoadX / CourseCellUnits,
                             car.OffRoadZ / CourseCellUnits,
                             Printed("%s: %s runs %d ticks in a row off the road from (%d, %d)",
                                     mode, name.c_str(), car.OffRoadRun, car.OffRoadX,
                                     car.OffRoadZ));
        }
    }
}
