// A walk that follows a course's way round, as a driver who only ever looks at it would: from a
// point, steps of 50 course units along the heading of the cell underneath, the lap rule's
// checkpoint and finish zone taken as they come. The way round's tests check where it leads,
// the lap tests drive their laps along it.
#pragma once

#include "angles/angles.h"
#include "world/lap_marks.h"
#include "world/way_round.h"

#include <cstdint>
#include <vector>

struct WayPoint {
    int32_t X;
    int32_t Z;
};

struct WayWalk {
    std::vector<WayPoint> Points; // the start first
    bool PassedCheckpoint;        // on the way, with the checkpoint ahead at the start
    bool ReachedFinish;           // the walk ended in the finish zone, the checkpoint behind
    int32_t LongestOffRoad;       // most steps in a row off the way round
};

constexpr int32_t WayWalkStep = 50;

// From (X, Z) in the lap rule's state Passed until the walk reaches the finish zone (with the
// checkpoint behind), strays more than four steps off the way, or has taken MaxSteps. Off the
// way it keeps the last heading it had.
inline WayWalk WalkTheWayRound(const WayRound& Route, int32_t X, int32_t Z, bool Passed,
                               int32_t MaxSteps = 4000) {
    WayWalk walk{{}, false, false, 0};
    int32_t heading = -1;
    int32_t offRoad = 0;
    for (int32_t n = 0; n <= MaxSteps; ++n) {
        walk.Points.push_back({X, Z});
        if (!Passed && AtCheckpoint(X, Z)) {
            Passed = true;
            walk.PassedCheckpoint = true;
        }
        if (Passed && InFinishZone(X, Z)) {
            walk.ReachedFinish = true;
            return walk;
        }
        const WayRoundPlace place = PlaceOnWayRound(Route, Passed, X, Z);
        if (place.OnWay) {
            heading = place.Heading;
            offRoad = 0;
        } else if (++offRoad > 4 || heading < 0) {
            return walk;
        }
        walk.LongestOffRoad = offRoad > walk.LongestOffRoad ? offRoad : walk.LongestOffRoad;
        X += ScaledSin(WayWalkStep, heading);
        Z += ScaledCos(WayWalkStep, heading);
    }
    return walk;
}
