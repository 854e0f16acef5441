// Counts the steps a driven car drives against the way round.
#include "sim/wrong_way.h"

#include "angles/angles.h"
#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/race_state.h"
#include "world/way_round.h"

#include <cstdlib>

void TrackWrongWay(DriverState& Driver, const WayRound& Route, DriverEvents& Events) {
    const PlayerCarState& car = Driver.PlayerCar;
    const WayRoundPlace place = PlaceOnWayRound(Route, Driver.CheckpointPassed, car.X, car.Z);
    if (!place.OnWay || car.Speed == 0) {
        return;
    }
    const int32_t off = std::abs(NormaliseAngle(DrivingDirection(car) - place.Heading));
    if (off < AlongWayAngle) {
        Driver.WrongWayTicks = 0;
        Driver.WrongWayTold = false;
        return;
    }
    // Across the road is neither way: the count waits.
    if (off <= WrongWayAngle || Driver.WrongWayTold) {
        return;
    }
    if (++Driver.WrongWayTicks >= WrongWayTicks) {
        Driver.WrongWayTold = true;
        Events.WrongWay = true;
    }
}
