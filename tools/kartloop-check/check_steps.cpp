// The checker's steps, shared by kartloop-check and its tests.
#include "check_steps.h"

#include "place_checks.h"

#include "render/palette.h"
#include "world/world_loading.h"

#include <cstdio>
#include <memory>

namespace {

// One world, made on the first call and kept for the whole program, is filled by ReadCourse and
// read by the later steps through CheckedWorld. ReadCourse therefore comes first.
RaceWorld& Checked() {
    static const auto world = std::make_unique<RaceWorld>();
    return *world;
}

} // namespace

const RaceWorld& CheckedWorld() {
    return Checked();
}

bool ReadCourse(CheckReport& Report, const std::string& Folder) {
    // Passes findings to Report only until this function returns, on failure too.
    const ListenToReaders listening(Report);
    std::string failure;
    if (!LoadRaceWorld(Checked(), Folder, failure)) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    BuildPalette(Palette);
    return true;
}

void CheckPlaces(CheckReport& Report) {
    const StartGrids grids = TakeStartGrids();
    CheckStartGrids(grids, Report);
    CheckLapPossible(Report);
}

CourseRun CheckCars(CheckReport& Report) {
    // The race run is judged and dropped.
    CheckCourseRun(RunCourse(false, CheckedTicks), Report);
    CourseRun watch = RunCourse(true, CheckedTicks);
    CheckCourseRun(watch, Report);
    return watch;
}
