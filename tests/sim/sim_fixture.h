// What the step tests race on, owned by each test: a world of its own that is all road until the
// test lays off-road cells, and the angle tables the step reads; and what the tyres did, as text
// a failure shows.
#pragma once

#include "angles/angles.h"
#include "sim/race_events.h"
#include "world/course.h"
#include "world/race_world.h"

#include <cstring>
#include <memory>
#include <string>

// Zeroed: no scenery, and every cell of the grid is road.
inline std::unique_ptr<RaceWorld> AllRoadWorld() {
    BuildAngleTables();
    BuildArcSinTable();
    return std::make_unique<RaceWorld>();
}

inline void SetOffRoad(CourseGrid& Course, int32_t Column, int32_t Row, bool OffRoad = true) {
    uint8_t& cell = Course.Rows[Row][Column / 8];
    const auto bit = static_cast<uint8_t>(1u << (Column % 8));
    cell = static_cast<uint8_t>(OffRoad ? cell | bit : cell & ~bit);
}

inline void FillOffRoad(CourseGrid& Course) {
    std::memset(&Course, 0xFF, sizeof Course);
}

// What the tyres did in one step, in order: "stop", "start", "volume N".
inline std::string Squeals(const DriverEvents& Events) {
    std::string text;
    for (int32_t i = 0; i < Events.SquealCount; ++i) {
        const SquealAction& a = Events.Squeal[i];
        text += i > 0 ? ", " : "";
        switch (a.Command) {
        case SquealCommand::Stop:
            text += "stop";
            break;
        case SquealCommand::Start:
            text += "start";
            break;
        case SquealCommand::Volume:
            text += "volume " + std::to_string(a.Volume);
            break;
        }
    }
    return text;
}
