// Computer drivers, the seed they draw from, and the push-apart collisions of all cars.
#include "sim/computer_cars.h"

#include "sim/cars.h"
#include "sim/race_events.h"
#include "sim/race_state.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class ComputerCars : public ::testing::Test {
  protected:
    // A race of one standing driver at the origin, far from the computer cars the test places.
    ComputerCars() { State->DriverCount = 1; }

    CarState& Place(int32_t Slot, int32_t X, int32_t Z, int32_t Heading, int32_t Speed) {
        State->CarTable.Count = std::max(State->CarTable.Count, Slot);
        State->CarTable.Cars[Slot] = {X, Z, Heading, Speed, CarColours[Slot]};
        return State->CarTable.Cars[Slot];
    }

    RaceEvents Step() {
        RaceEvents events{};
        StepComputerCars(*State, World->Course, events);
        return events;
    }

    const std::unique_ptr<RaceWorld> World = AllRoadWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
};

TEST(Random, RepeatsTheSameSequenceFromSeedZeroAndAdvancesOnlyItsOwnSeed) {
    uint32_t seed = 0;
    uint32_t other = 0;
    const int32_t expected[] = {0, 3, 86, 20, 27, 67};
    for (const int32_t value : expected) {
        EXPECT_EQ(Random(seed, 100), value);
    }
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(Random(other, 100), 0) << "a second seed draws the same numbers from the start";
}

TEST(CollideWithCars, PushesApartAndSlowsForCarsAhead) {
    const struct {
        const char* name;
        CarState other;
        int32_t speed;
        int32_t x, z, speedAfter;
        bool ahead;
    } cases[] = {
        {"side by side", {40, 0, 0, 0, 0}, 100, -20, 0, 100, false},
        {"straight ahead", {0, 100, 0, 0, 0}, 100, 0, -25, 80, true},
        {"ahead, slower than the overlap", {0, 100, 0, 0, 0}, 15, 0, -25, 0, true},
        {"same position", {0, 0, 0, 0, 0}, 200, 0, 0, 80, true},
        {"out of range", {0, 180, 0, 0, 0}, 100, 0, 0, 100, false},
        {"behind, just touching", {0, -119, 0, 0, 0}, 100, 0, 10, 100, false},
    };
    for (const auto& c : cases) {
        CarTableType table{};
        table.Count = 1;
        table.Cars[1] = c.other;
        int32_t x = 0;
        int32_t z = 0;
        int32_t speed = c.speed;
        EXPECT_EQ(CollideWithCars(table, 1, x, z, speed, 0, 0).Ahead, c.ahead) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(z, c.z) << c.name;
        EXPECT_EQ(speed, c.speedAfter) << c.name;
        EXPECT_EQ(table.Cars[1].X, c.other.X) << c.name << ": the other car is left alone";
    }
}

// Only the driven cars below HeardSlots are noted as touched, each by its own bit.
TEST(CollideWithCars, NotesEveryDrivenCarItTouches) {
    CarTableType table{};
    table.Count = 3;
    table.Cars[0] = {40, 0, 270, 0, 0};
    table.Cars[1] = {0, 0, 0, 100, 17};
    table.Cars[2] = {-40, 0, 0, 0, 0};
    table.Cars[3] = {0, -40, 0, 0, 0};
    const struct {
        int32_t heardSlots, self;
        bool ahead;
        uint32_t touched;
    } cases[] = {
        {1, 1, false, 0b001}, // a computer car beside the one driver
        {3, 1, false, 0b101}, // beside two drivers, and car 3 behind it is no driver
        {1, 0, true, 0b000},  // the driver's own test: car 1 ahead, and no driver but itself
        {4, 3, true, 0b0111}, // car 3 behind them all, and never itself
    };
    for (const auto& c : cases) {
        CarState me = table.Cars[c.self];
        const CarContact contact =
            CollideWithCars(table, c.heardSlots, me.X, me.Z, me.Speed, me.Heading, c.self);
        EXPECT_EQ(contact.Ahead, c.ahead) << "slot " << c.self << " of " << c.heardSlots;
        EXPECT_EQ(contact.DriversTouched, c.touched) << "slot " << c.self << " of " << c.heardSlots;
    }
}

TEST_F(ComputerCars, ATouchOfADrivenCarIsItsDriversImpact) {
    State->DriverCount = 2;
    State->CarTable.Cars[0] = {4040, 4000, 0, 0, 0};
    State->CarTable.Cars[1] = {3000, 3000, 0, 0, 0};
    Place(2, 4000, 4000, 0, 100);
    const RaceEvents events = Step();
    EXPECT_TRUE(events.Drivers[0].Impact);
    EXPECT_FALSE(events.Drivers[1].Impact);
}

TEST_F(ComputerCars, AccelerateOnClearRoadUpToTopSpeed) {
    const struct {
        int32_t speed, afterOne, afterTwo;
    } cases[] = {{595, 600, 600}, {598, 603, 603}, {0, 5, 10}};
    for (const auto& c : cases) {
        const CarState& car = Place(1, 4000, 1000, 0, c.speed);
        Step();
        EXPECT_EQ(car.Speed, c.afterOne) << c.speed;
        Step();
        EXPECT_EQ(car.Speed, c.afterTwo) << c.speed;
    }
}

TEST_F(ComputerCars, MoveWithoutCarryingRemainders) {
    const CarState& car = Place(1, 4000, 4000, 90, 4);
    // Speed 9 makes 0.9 units, dropped; speed 14 then makes 1.4, of which 1 is moved.
    Step();
    EXPECT_EQ(car.X, 4000);
    Step();
    EXPECT_EQ(car.X, 4001);
    EXPECT_EQ(car.Z, 4000);
}

TEST_F(ComputerCars, TurnToNearestFreeDirectionSmallerHeadingFirst) {
    // Straight ahead and five degrees either side look into cells (39, 44) and (40, 44).
    SetOffRoad(World->Course, 39, 44);
    SetOffRoad(World->Course, 40, 44);
    const CarState& car = Place(1, 4000, 4050, 0, 300);
    Step();
    // Offsets 5 and 10 are blocked on both sides and cost 20 each (draws 0, 0); 345 is free.
    EXPECT_EQ(car.Heading, 345);
    EXPECT_EQ(car.Speed, 260);
    EXPECT_EQ(car.X, 3994);
    EXPECT_EQ(car.Z, 4075);
    EXPECT_NE(State->RandomSeed, 0u) << "the draws come from the race's seed";
}

TEST_F(ComputerCars, BeyondTheGridCountsAsOffRoad) {
    const CarState& car = Place(1, 8100, 4000, 90, 100);
    Step();
    // Looking east leaves the grid; heading 10 is the first that stays on it. Braking stops
    // once the speed is 70 or less.
    EXPECT_EQ(car.Heading, 10);
    EXPECT_EQ(car.Speed, 60);
}

TEST_F(ComputerCars, NoFreeDirectionLeavesHeadingAndEnds) {
    FillOffRoad(World->Course);
    const CarState& car = Place(1, 4000, 4000, 123, 300);
    Step();
    EXPECT_EQ(car.Heading, 123);
    EXPECT_LE(car.Speed, 70);
    EXPECT_GT(car.Speed, 70 - 48);
}

TEST_F(ComputerCars, RunningIntoACarAheadEdgesAside) {
    const CarState& first = Place(1, 4000, 4000, 0, 100);
    Place(2, 4000, 4110, 0, 0);
    Step();
    // Car 1 drove 10 units into car 2 ahead of it, lost the overlap and turned 5 degrees.
    EXPECT_EQ(first.Heading, 355);
    EXPECT_LT(first.Speed, 105);
}

} // namespace
