// The race round the way round on the shipped courses: the distance to go falls along the
// autopilot's laps, only clean laps become records (a lap driven backwards or across the infield
// does not, though it still counts as the first rules count it), the start signal holds every
// car, the places put more clean laps first, the finish and the 60 s rule end a race of laps,
// the wrong way is told once, Backspace faces the way round, and a restart goes back to the grid.
#include "shipped_course.h"
#include "sim_report.h"
#include "tool_run.h"
#include "way_walk.h"

#include "sim/autopilot.h"
#include "sim/controls.h"
#include "sim/laps.h"
#include "sim/player_car.h"
#include "sim/race_progress.h"
#include "sim/race_state_hash.h"
#include "sim/race_step.h"
#include "sim/wrong_way.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const ShippedCourses[] = {"data", "data/courses/downs", "data/courses/docks"};

std::string CourseName(const ::testing::TestParamInfo<const char*>& Info) {
    const std::string folder = Info.param;
    return folder == "data" ? std::string("loop") : folder.substr(folder.rfind('/') + 1);
}

TickInputs AtRest() {
    TickInputs inputs = TickInputsAtStart;
    inputs.Clock = 1;
    return inputs;
}

class RoundTheCourse : public ::testing::TestWithParam<const char*> {
  protected:
    const std::unique_ptr<RaceWorld> World = LoadShippedWorld(GetParam());
};

// Every second of three laps each car has less to go than the second before, unless it has
// just completed a lap, and every one of the autopilot's and the computer cars' laps is clean.
TEST_P(RoundTheCourse, TheDistanceToGoFallsAlongTheAutopilotsLaps) {
    ASSERT_NE(World, nullptr);
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Autopilot = true;
    SetUpToolRun(*tool, *World, plan);
    BeginToolRun(*tool);
    const RaceState& state = tool->Run.State;
    LapCounter laps;
    StartLapCounter(laps);
    CarProgress before[MaxComputerCars + 1];
    std::copy(std::begin(state.Progress), std::end(state.Progress), before);
    for (int32_t tick = 0; tick < 1800; ++tick) {
        StepToolRun(*tool);
        CountComputerLaps(laps, state, tick);
        if (tick % 18 != 17) {
            continue;
        }
        for (int32_t slot = 0; slot <= state.CarTable.Count; ++slot) {
            const CarProgress& now = state.Progress[slot];
            // The first second after the start signal the cars are still getting going.
            if (tick > 36 && now.CleanLaps == before[slot].CleanLaps) {
                EXPECT_LT(now.ToGo, before[slot].ToGo) << "car " << slot << " at tick " << tick;
            }
            before[slot] = now;
        }
    }
    EXPECT_GE(state.Drivers[0].LapCount, 3);
    EXPECT_EQ(state.Progress[0].CleanLaps, state.Drivers[0].LapCount);
    for (int32_t slot = 1; slot <= state.CarTable.Count; ++slot) {
        EXPECT_GE(laps.Cars[slot].Laps, 2) << "car " << slot;
        EXPECT_EQ(state.Progress[slot].CleanLaps, laps.Cars[slot].Laps) << "car " << slot;
    }
}

// The worst corner of the course: the chevron after which the way round turns the most.
struct Corner {
    int32_t Column;
    int32_t Row;
};

Corner WorstCorner(const WayRound& Route) {
    Corner worst{};
    int32_t turn = -1;
    for (int32_t n = 0; n + 1 < Route.MarkCount; ++n) {
        const WayRoundMark& m = Route.Marks[n];
        const int32_t t = std::abs(NormaliseAngle(Route.Marks[n + 1].Heading - m.Heading));
        if (t > turn) {
            turn = t;
            worst = {m.Column, m.Row};
        }
    }
    return worst;
}

// The heading the autopilot drove at where its first lap passed nearest to (X, Z): the way
// along the road there, as a careful driver finds it.
int32_t AutopilotHeadingNear(const RaceWorld& World, int32_t X, int32_t Z) {
    const auto tool = std::make_unique<ToolRun>();
    ToolRunPlan plan;
    plan.Autopilot = true;
    SetUpToolRun(*tool, World, plan);
    BeginToolRun(*tool);
    const PlayerCarState& car = tool->Run.State.Drivers[0].PlayerCar;
    int32_t nearest = -1;
    int32_t heading = -1;
    while (tool->Run.State.Drivers[0].LapCount == 0 && tool->Run.State.StepTickCount < 2000) {
        StepToolRun(*tool);
        const int32_t d = std::abs(car.X - X) + std::abs(car.Z - Z);
        if (nearest < 0 || d < nearest) {
            nearest = d;
            heading = car.Heading;
        }
    }
    return heading;
}

// A car that left the road at the worst corner, heading out of the bend, is put back facing
// along the road, within a few degrees of where a careful driver goes there, and a driver who
// holds full throttle and steers as that one does stays on the road for the next three
// seconds. The first rules kept the heading the car left the road in.
TEST_P(RoundTheCourse, BackspaceAtTheWorstCornerGetsTheCarGoingAlongTheRoad) {
    ASSERT_NE(World, nullptr);
    ASSERT_TRUE(World->Route.Found);
    const Corner corner = WorstCorner(World->Route);
    const int32_t x = corner.Column * CourseCellUnits + CourseCellUnits / 2;
    const int32_t z = corner.Row * CourseCellUnits + CourseCellUnits / 2;
    const int32_t along = AutopilotHeadingNear(*World, x, z);
    const int32_t outward = WrapAngle(along + 70);
    for (const uint32_t rules : {FirstRules, RulesVersion}) {
        const auto state = std::make_unique<RaceState>();
        SetUpRace(*state, 1);
        state->Rules = rules;
        state->CarTable.Count = 0;
        DriverState& driver = state->Drivers[0];
        driver.LastRoadCell = {corner.Column, corner.Row, outward};
        // The lap rule's state a car has there on its lap: past the checkpoint the way round
        // counts this lap's distance only once it is behind.
        driver.CheckpointPassed = PlaceOnWayRound(World->Route, true, x, z).ToGo <
                                  PlaceOnWayRound(World->Route, false, x, z).ToGo;
        TickInputs inputs = AtRest();
        inputs.Drivers[0].Events = RaceEventBackToRoad;
        StepRace(*state, *World, inputs);
        const int32_t off = std::abs(NormaliseAngle(driver.PlayerCar.Heading - along));
        if (rules == FirstRules) {
            EXPECT_EQ(driver.PlayerCar.Heading, outward) << "the first rules' heading";
            continue;
        }
        EXPECT_LE(off, 30) << "facing " << driver.PlayerCar.Heading << " where the road runs "
                           << along;
        for (int32_t tick = 0; tick < 55; ++tick) {
            TickInputs drive = AtRest();
            DriveByAutopilot(*state, World->Course, 0, drive.Drivers[0]);
            drive.Drivers[0].Throttle =
                ThrottleFor(ThrottleCommand::Accelerate, driver.PlayerCar.Speed);
            StepRace(*state, *World, drive);
            ASSERT_FALSE(IsOffRoadAt(World->Course, driver.PlayerCar.X, driver.PlayerCar.Z))
                << "off the road " << tick + 1 << " ticks after Backspace at " << corner.Column
                << ", " << corner.Row;
        }
        EXPECT_GT(driver.PlayerCar.Speed, 250);
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, RoundTheCourse, ::testing::ValuesIn(ShippedCourses), CourseName);

class OnTheLoop : public ::testing::Test {
  protected:
    // A race of one driver alone on the course, keeping records, by Rules.
    void StartRace(uint32_t Rules = RulesVersion) {
        SetUpRace(*State, 1);
        State->Rules = Rules;
        State->CarTable.Count = 0;
        State->RecordsTaken = true;
    }

    // Puts the standing car at each point in turn, one step each: the step moves nothing, so
    // the lap rule, the sectors and the records see the car exactly there. Answers the records.
    int32_t DriveThrough(const std::vector<WayPoint>& Points) {
        int32_t records = 0;
        for (const WayPoint& p : Points) {
            State->Drivers[0].PlayerCar.X = p.X;
            State->Drivers[0].PlayerCar.Z = p.Z;
            records += StepRace(*State, *World, AtRest()).Drivers[0].NewRecord ? 1 : 0;
        }
        return records;
    }

    // A lap the way round's own way, from just behind the line where the grid stands, through
    // the zone, round and into the zone again.
    std::vector<WayPoint> ForwardLap() const {
        const WayWalk walk = WalkTheWayRound(World->Route, 4000, 300, false);
        EXPECT_TRUE(walk.ReachedFinish && walk.PassedCheckpoint);
        return walk.Points;
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
};

std::vector<WayPoint> Reversed(std::vector<WayPoint> Points) {
    std::reverse(Points.begin(), Points.end());
    return Points;
}

// The stretch from From to To (fractions of the lap) replaced by a straight line over the
// grass, in the walk's steps.
std::vector<WayPoint> CutAcross(const std::vector<WayPoint>& Points, double From, double To) {
    const auto from = static_cast<size_t>(From * static_cast<double>(Points.size()));
    const auto to = static_cast<size_t>(To * static_cast<double>(Points.size()));
    std::vector<WayPoint> cut(Points.begin(), Points.begin() + static_cast<long>(from));
    const WayPoint a = Points[from];
    const WayPoint b = Points[to];
    const int32_t steps = (std::abs(b.X - a.X) + std::abs(b.Z - a.Z)) / WayWalkStep + 1;
    for (int32_t n = 0; n < steps; ++n) {
        cut.push_back({a.X + (b.X - a.X) * n / steps, a.Z + (b.Z - a.Z) * n / steps});
    }
    cut.insert(cut.end(), Points.begin() + static_cast<long>(to), Points.end());
    return cut;
}

TEST_F(OnTheLoop, OnlyACleanLapBecomesARecordWhileEveryLapCountsAsBefore) {
    ASSERT_NE(World, nullptr);
    const std::vector<WayPoint> forward = ForwardLap();
    const struct {
        const char* What;
        std::vector<WayPoint> Points;
        uint32_t Rules;
        int32_t Records;
    } laps[] = {
        {"the way round", forward, RulesVersion, 1},
        {"backwards", Reversed(forward), RulesVersion, 0},
        {"across the infield", CutAcross(forward, 0.55, 0.85), RulesVersion, 0},
        {"backwards by the first rules", Reversed(forward), FirstRules, 1},
        {"across the infield by the first rules", CutAcross(forward, 0.55, 0.85), FirstRules, 1},
    };
    for (const auto& lap : laps) {
        StartRace(lap.Rules);
        EXPECT_EQ(DriveThrough(lap.Points), lap.Records) << lap.What;
        // LAP and BEST count as the original counts them, whatever the way.
        EXPECT_EQ(State->Drivers[0].LapCount, 1) << lap.What;
        EXPECT_NE(State->Drivers[0].BestLapTime, NoBestLap) << lap.What;
        EXPECT_EQ(State->Progress[0].CleanLaps, lap.Rules == FirstRules ? 0 : lap.Records)
            << lap.What;
    }
}

TEST_F(OnTheLoop, TheWrongWayIsToldOnceUntilTheCarTurns) {
    ASSERT_NE(World, nullptr);
    StartRace();
    PlayerCarState& car = State->Drivers[0].PlayerCar;
    // On the start straight facing back along it, then the pedal held down.
    const auto driveFacing = [&](int32_t Heading, int32_t Ticks) {
        car.Heading = car.TravelDir = Heading;
        car.Speed = 100;
        car.X = Heading == 270 ? 5500 : 2500;
        car.Z = 300;
        std::vector<int32_t> told;
        for (int32_t tick = 1; tick <= Ticks; ++tick) {
            TickInputs inputs = AtRest();
            inputs.Drivers[0].Throttle = ThrottleFor(ThrottleCommand::Accelerate, car.Speed);
            if (StepRace(*State, *World, inputs).Drivers[0].WrongWay) {
                told.push_back(tick);
            }
        }
        return told;
    };
    EXPECT_EQ(driveFacing(270, 120), std::vector<int32_t>{WrongWayTicks});
    EXPECT_EQ(driveFacing(90, 30), std::vector<int32_t>{});
    EXPECT_EQ(driveFacing(270, 60), std::vector<int32_t>{WrongWayTicks});
}

TEST_F(OnTheLoop, NothingMovesBeforeTheStartSignal) {
    ASSERT_NE(World, nullptr);
    SetUpRace(*State, 1, 3);
    const CarTableType grid = State->CarTable;
    const PlayerCarState start = State->Drivers[0].PlayerCar;
    TickInputs floored = AtRest();
    floored.Clock = 0; // the first step comes before the timer has counted a tick
    std::vector<int32_t> lights;
    for (int32_t tick = 0; tick <= StartSignalTicks; ++tick) {
        DriveByPointer({512, 767, 1024, 768}, State->Drivers[0].PlayerCar.Speed,
                       floored.Drivers[0]);
        StepRace(*State, *World, floored);
        floored.Clock = 1;
        lights.push_back(StartLightsOn(*State));
        ASSERT_EQ(BeforeGo(*State), tick < StartSignalTicks) << tick;
        if (!BeforeGo(*State)) {
            break;
        }
        EXPECT_EQ(State->Drivers[0].PlayerCar.X, start.X) << tick;
        EXPECT_EQ(State->Drivers[0].PlayerCar.Speed, 0) << tick;
        EXPECT_EQ(State->Drivers[0].LapTime, 0) << tick;
        for (int32_t slot = 1; slot <= grid.Count; ++slot) {
            EXPECT_EQ(State->CarTable.Cars[slot].X, grid.Cars[slot].X) << slot << " " << tick;
            EXPECT_EQ(State->CarTable.Cars[slot].Speed, 0) << slot << " " << tick;
        }
    }
    // One light a second, then all out together: the step that reaches the signal moves.
    EXPECT_EQ(lights.front(), 1);
    EXPECT_EQ(lights[StartLightTicks], 2);
    EXPECT_EQ(lights[2 * StartLightTicks - 1], 2);
    EXPECT_EQ(lights[2 * StartLightTicks], 3);
    EXPECT_EQ(lights.back(), 0);
    EXPECT_GT(State->Drivers[0].PlayerCar.Speed, 0);
    EXPECT_GT(State->CarTable.Cars[1].Speed, 0);
}

// Place by place: more clean laps first, whatever the distance; then less to go; then who got
// there first; a car the race has placed stands before every car still racing.
TEST(RacePlaces, PutMoreCleanLapsFirstThenLessToGoThenWhoGotThereFirst) {
    const auto state = std::make_unique<RaceState>();
    SetUpRace(*state, 1, 3);
    state->CarTable.Count = 4;
    const struct {
        int32_t CleanLaps;
        int32_t ToGo;
        int32_t Since;
        int32_t Place;
    } cars[] = {
        {1, 100, 50, 0},   // slot 0: nearly round, a lap behind slot 1
        {2, 20000, 60, 0}, // slot 1: a lap ahead, far from the line
        {1, 100, 40, 0},   // slot 2: as far as slot 0, there first
        {0, 5000, 10, 0},  // slot 3
        {1, 9000, 5, 3},   // slot 4: placed third by the race
    };
    for (int32_t slot = 0; slot <= 4; ++slot) {
        CarProgress& p = state->Progress[slot];
        p.CleanLaps = cars[slot].CleanLaps;
        p.ToGo = cars[slot].ToGo;
        p.Since = cars[slot].Since;
        p.Place = cars[slot].Place;
    }
    RaceOrderType order{};
    RaceOrder(*state, order);
    ASSERT_EQ(order.Count, 5);
    EXPECT_EQ(std::vector<int32_t>(order.Slots, order.Slots + 5),
              (std::vector<int32_t>{4, 1, 2, 0, 3}));
    EXPECT_EQ(PlaceOf(*state, 0), 4);
    EXPECT_EQ(PlaceOf(*state, 1), 2);
}

// The driver and the computer cars of a race of one lap, raced to the end by the step alone.
class RaceToTheEnd : public ::testing::Test {
  protected:
    void Race(bool StuckCar) {
        SetUpRace(*State, 1, 1);
        if (StuckCar) {
            // Nowhere to go from the course's corner: no road 400 units away, so it never moves.
            State->CarTable.Cars[6].X = 50;
            State->CarTable.Cars[6].Z = 50;
        }
        for (int32_t tick = 0; tick < 4000 && !RaceOver(*State); ++tick) {
            TickInputs inputs = AtRest();
            DriveByAutopilot(*State, World->Course, 0, inputs.Drivers[0]);
            const RaceEvents events = StepRace(*State, *World, inputs);
            if (events.Drivers[0].Finished) {
                FinishedAt.push_back(State->StepTickCount);
            }
            if (events.RaceOver) {
                OverAt.push_back(State->StepTickCount);
            }
        }
    }

    const std::unique_ptr<RaceWorld> World = LoadShippedWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    std::vector<int32_t> FinishedAt;
    std::vector<int32_t> OverAt;
};

TEST_F(RaceToTheEnd, EndsWhenEveryCarHasFinishedInTheOrderTheyFinished) {
    ASSERT_NE(World, nullptr);
    Race(false);
    ASSERT_EQ(FinishedAt.size(), 1u);
    ASSERT_EQ(OverAt.size(), 1u);
    int32_t last = 0;
    for (int32_t slot = 0; slot <= State->CarTable.Count; ++slot) {
        const CarProgress& p = State->Progress[slot];
        ASSERT_NE(p.FinishTick, NotFinished) << "car " << slot;
        EXPECT_NE(p.BestCleanLap, NoBestLap) << "car " << slot;
        last = std::max(last, p.FinishTick);
        for (int32_t other = 0; other <= State->CarTable.Count; ++other) {
            const CarProgress& o = State->Progress[other];
            EXPECT_TRUE(o.FinishTick <= p.FinishTick || o.Place > p.Place)
                << "car " << other << " finished after car " << slot << " but is placed before";
        }
    }
    EXPECT_EQ(OverAt[0], last);
    EXPECT_EQ(FinishedAt[0], State->Progress[0].FinishTick);
    // Once its race is done the autopilot drives the car on, whatever its inputs say.
    EXPECT_TRUE(DriverDone(*State, 0));
    const int32_t x = State->Drivers[0].PlayerCar.X;
    for (int32_t tick = 0; tick < 20; ++tick) {
        StepRace(*State, *World, AtRest());
    }
    EXPECT_NE(State->Drivers[0].PlayerCar.X, x);
}

TEST_F(RaceToTheEnd, PlacesACarThatHasNotFinishedSixtySecondsAfterTheDriverWhereItStands) {
    ASSERT_NE(World, nullptr);
    Race(true);
    ASSERT_EQ(FinishedAt.size(), 1u);
    ASSERT_EQ(OverAt.size(), 1u);
    EXPECT_EQ(OverAt[0], FinishedAt[0] + FinishWaitTicks);
    const CarProgress& stuck = State->Progress[6];
    EXPECT_EQ(stuck.FinishTick, NotFinished);
    EXPECT_EQ(stuck.Place, 7);
    for (int32_t slot = 0; slot < 6; ++slot) {
        EXPECT_NE(State->Progress[slot].FinishTick, NotFinished) << "car " << slot;
        EXPECT_LT(State->Progress[slot].Place, 7) << "car " << slot;
    }
}

// A driver who left a network race stands where it stopped: the race ends once everybody else
// has finished, not a minute later, and places it last.
TEST_F(RaceToTheEnd, ADriverWhoLeftHoldsNobodyUp) {
    ASSERT_NE(World, nullptr);
    SetUpRace(*State, 2, 1);
    int32_t lastFinish = NotFinished;
    for (int32_t tick = 0; tick < 4000 && !RaceOver(*State); ++tick) {
        TickInputs inputs = AtRest();
        DriveByAutopilot(*State, World->Course, 0, inputs.Drivers[0]);
        DriveByAutopilot(*State, World->Course, 1, inputs.Drivers[1]);
        if (tick == 100) {
            inputs.Drivers[1].Events = RaceEventLeave;
        }
        const RaceEvents events = StepRace(*State, *World, inputs);
        for (int32_t slot = 0; slot <= State->CarTable.Count; ++slot) {
            if (State->Progress[slot].FinishTick == State->StepTickCount) {
                lastFinish = State->StepTickCount;
            }
        }
        if (events.RaceOver) {
            OverAt.push_back(State->StepTickCount);
        }
    }
    ASSERT_TRUE(State->Drivers[1].Left);
    ASSERT_EQ(OverAt.size(), 1u);
    EXPECT_EQ(OverAt[0], lastFinish);
    EXPECT_LT(OverAt[0], State->Progress[0].FinishTick + FinishWaitTicks);
    EXPECT_EQ(State->Progress[1].FinishTick, NotFinished);
    EXPECT_EQ(State->Progress[1].Place, 7);
}

TEST_F(OnTheLoop, ARestartPutsTheSameRaceBackOnTheGrid) {
    ASSERT_NE(World, nullptr);
    SetUpRace(*State, 1, 2);
    State->RecordsTaken = true;
    State->LapRecord.Ticks = 600;
    for (int32_t tick = 0; tick < 300; ++tick) {
        TickInputs inputs = AtRest();
        DriveByAutopilot(*State, World->Course, 0, inputs.Drivers[0]);
        StepRace(*State, *World, inputs);
    }
    TickInputs restart = AtRest();
    restart.Drivers[0].Events = RestartEvent(5);
    EXPECT_TRUE(StepRace(*State, *World, restart).Restarted);
    const auto fresh = std::make_unique<RaceState>();
    SetUpRace(*fresh, 1, 5);
    EXPECT_EQ(RaceStateHash(*State), RaceStateHash(*fresh));
    EXPECT_EQ(State->Laps, 5);
    EXPECT_TRUE(State->RecordsTaken);
    EXPECT_EQ(State->LapRecord.Ticks, 600) << "the record raced against stays";
    // The first rules knew no restart.
    State->Rules = FirstRules;
    StepRace(*State, *World, AtRest());
    const uint64_t before = RaceStateHash(*State);
    EXPECT_FALSE(StepRace(*State, *World, restart).Restarted);
    EXPECT_NE(RaceStateHash(*State), before);
    EXPECT_EQ(State->StepTickCount, 2);
}

} // namespace
