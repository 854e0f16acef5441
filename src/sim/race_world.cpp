// The start-up's world steps, in their order.
#include "sim/race_world.h"

#include "angles/angles.h"
#include "sim/cars.h"
#include "world/course.h"
#include "world/world_loading.h"

bool LoadRaceWorld() {
    if (!LoadWorld()) {
        return false;
    }
    BuildArcSinTable();
    CarTable = {};
    return LoadCourseGrid();
}
