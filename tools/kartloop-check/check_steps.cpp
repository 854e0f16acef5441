// The checker's steps, shared by kartloop-check and its tests.
#include "check_steps.h"

#include "place_checks.h"

#include "render/palette.h"
#include "sim/race_world.h"

// Runs the checks in three steps that hand results on through the game's globals and the report.
// ReadCourse loads the world, with the listener alive for just that call; CheckPlaces and
// CheckCars then work on what was loaded, so they need its success.
bool ReadCourse(CheckReport& Report) {
    const ListenToReaders listening(Report);
    if (!LoadRaceWorld()) {
        return false;
    }
    BuildPalette(Palette);
    return true;
}

void CheckPlaces(CheckReport& Report) {
    const StartGrids grids = TakeStartGrids();
    CheckStartGrids(grids, Report);
    CheckLapPossible(grids.Heading, Report);
}

CourseRun CheckCars(CheckReport& Report) {
    // The race run is only checked and then dropped; the watch run is kept because the caller gets
    // it.
    CheckCourseRun(RunCourse(false, CheckedTicks), Report);
    CourseRun watch = RunCourse(true, CheckedTicks);
    CheckCourseRun(watch, Report);
    return watch;
}
