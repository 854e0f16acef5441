// Telling a driver who drives against the way round, once until the car turns.
#pragma once

#include <cstdint>

struct DriverState;
struct DriverEvents;
struct WayRound;

// 3 s of 55 ms ticks against the way round before the notice.
constexpr int32_t WrongWayTicks = 55;
// Farther off the way round than WrongWayAngle degrees a car drives against it; nearer than
// AlongWayAngle it drives along it.
constexpr int32_t WrongWayAngle = 120;
constexpr int32_t AlongWayAngle = 90;

// After the driver's lap check in each step: on the way round, a moving car driving against
// it counts the steps, and after WrongWayTicks gives the notice once; driving along it again
// starts afresh. Across the road, off it or at a standstill the count waits.
void TrackWrongWay(DriverState& Driver, const WayRound& Route, DriverEvents& Events);
