// Remembers the last road cell under a driven car and puts the car back on it.
#include "sim/back_to_road.h"

#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/race_state.h"
#include "world/course.h"
#include "world/way_round.h"

void StartRoadTracking(DriverState& Driver) {
    const PlayerCarState& car = Driver.PlayerCar;
    // Gives ReturnToRoad a valid cell even if the car has not yet finished a step on the road.
    Driver.LastRoadCell = {car.X / CourseCellUnits, car.Z / CourseCellUnits, car.Heading};
    Driver.OffRoadTicks = 0;
}

void TrackRoad(DriverState& Driver, const CourseGrid& Course, DriverEvents& Events) {
    const PlayerCarState& car = Driver.PlayerCar;
    const int32_t column = car.X / CourseCellUnits;
    const int32_t row = car.Z / CourseCellUnits;
    if (!IsOffRoad(Course, column, row)) {
        Driver.LastRoadCell = {column, row, DrivingDirection(car)};
        Driver.OffRoadTicks = 0;
        return;
    }
    // Counting stops past the hint, so an endless excursion neither overflows nor says it again.
    if (Driver.OffRoadTicks > OffRoadHintTicks) {
        return;
    }
    // The step from 90 to 91 gives the hint, the next one makes 92, and there the count stays
    // until a road cell or ReturnToRoad zeroes it.
    ++Driver.OffRoadTicks;
    if (Driver.OffRoadTicks == OffRoadHintTicks) {
        Events.OffRoadHint = true;
    }
}

void ReturnToRoad(DriverState& Driver, const WayRound* Route, DriverEvents& Events) {
    PlayerCarState& car = Driver.PlayerCar;
    const RoadCellRecord& cell = Driver.LastRoadCell;
    // TrackRoad's division dropped the position within the cell, so half a cell is added to reach
    // the centre.
    car.X = cell.Column * CourseCellUnits + CourseCellUnits / 2;
    car.Z = cell.Row * CourseCellUnits + CourseCellUnits / 2;
    // The fallback heading, kept when there is no Route or the place is not on it. X and Z are
    // already set because PlaceOnWayRound looks up the new position, not the one off the road.
    car.Heading = cell.Heading;
    if (Route != nullptr) {
        const WayRoundPlace place = PlaceOnWayRound(*Route, Driver.CheckpointPassed, car.X, car.Z);
        if (place.OnWay) {
            car.Heading = place.Heading;
        }
    }
    ResetPlayerMotion(car);
    AddSqueal(Events, SquealCommand::Stop);
    // A later excursion counts from zero and can give its own hint.
    Driver.OffRoadTicks = 0;
    Events.BackOnRoad = true;
}
