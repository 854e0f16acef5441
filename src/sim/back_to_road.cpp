// Remembers the last road cell under the player's car and puts the car back on it.
#include "sim/back_to_road.h"

#include "sim/cars.h"
#include "sim/player_car.h"
#include "sim/race_notices.h"
#include "world/course.h"

RoadCellRecord LastRoadCell{};
int32_t OffRoadTicks = 0;

namespace {

// Rolling backwards, the car drives against its travel direction.
int32_t DrivingDirection(const PlayerCarState& Car) {
    return Car.Speed < 0 ? WrapAngle(Car.TravelDir + 180) : Car.TravelDir;
}

} // namespace

void StartRoadTracking() {
    LastRoadCell = {PlayerCar.X / CourseCellUnits, PlayerCar.Z / CourseCellUnits,
                    PlayerCar.Heading};
    OffRoadTicks = 0;
}

void TrackRoad() {
    const int32_t column = PlayerCar.X / CourseCellUnits;
    const int32_t row = PlayerCar.Z / CourseCellUnits;
    if (!IsOffRoad(column, row)) {
        LastRoadCell = {column, row, DrivingDirection(PlayerCar)};
        OffRoadTicks = 0;
        return;
    }
    // Counting stops past the hint, so an endless excursion neither overflows nor says it again.
    if (OffRoadTicks > OffRoadHintTicks) {
        return;
    }
    ++OffRoadTicks;
    if (OffRoadTicks == OffRoadHintTicks) {
        ShowRaceNotice("Off the road: Backspace returns to it, M shows the map");
    }
}

void ReturnToRoad() {
    PlayerCar.X = LastRoadCell.Column * CourseCellUnits + CourseCellUnits / 2;
    PlayerCar.Z = LastRoadCell.Row * CourseCellUnits + CourseCellUnits / 2;
    PlayerCar.Heading = LastRoadCell.Heading;
    ResetPlayerMotion();
    StopTyreSqueal();
    OffRoadTicks = 0;
    ShowRaceNotice("Back on the road");
}
