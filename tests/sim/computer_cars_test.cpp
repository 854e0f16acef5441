// Computer drivers, collisions and engine sounds.
#include "sim/computer_cars.h"

#include "sim/cars.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

CarState& PlaceComputerCar(int32_t X, int32_t Z, int32_t Heading, int32_t Speed) {
    CarTable.Count = 1;
    CarTable.Cars[1] = {X, Z, Heading, Speed, 0, 17};
    return CarTable.Cars[1];
}

TEST(Random, RepeatsTheSameSequenceFromSeedZero) {
    RandomSeed = 0;
    const int32_t expected[] = {0, 3, 86, 20, 27, 67};
    for (const int32_t value : expected) {
        EXPECT_EQ(Random(100), value);
    }
}

TEST(CollideWithCars, PushesApartAndSlowsForCarsAhead) {
    const struct {
        const char* name;
        CarState other;
        int32_t speed;
        int32_t x, z, speedAfter;
        bool ahead;
    } cases[] = {
        {"side by side", {40, 0, 0, 0, 0, 0}, 100, -20, 0, 100, false},
        {"straight ahead", {0, 100, 0, 0, 0, 0}, 100, 0, -25, 80, true},
        {"ahead, slower than the overlap", {0, 100, 0, 0, 0, 0}, 15, 0, -25, 0, true},
        {"same position", {0, 0, 0, 0, 0, 0}, 200, 0, 0, 80, true},
        {"out of range", {0, 180, 0, 0, 0, 0}, 100, 0, 0, 100, false},
        {"behind, just touching", {0, -119, 0, 0, 0, 0}, 100, 0, 10, 100, false},
    };
    for (const auto& c : cases) {
        CarTableType table{};
        table.Count = 1;
        table.Cars[1] = c.other;
        int32_t x = 0;
        int32_t z = 0;
        int32_t speed = c.speed;
        EXPECT_EQ(CollideWithCars(table, x, z, speed, 0, 0), c.ahead) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(z, c.z) << c.name;
        EXPECT_EQ(speed, c.speedAfter) << c.name;
        EXPECT_EQ(table.Cars[1].X, c.other.X) << c.name << ": the other car is left alone";
    }
}

TEST(CollideWithCars, OnlyAComputerCarTouchingThePlayerSoundsTheImpact) {
    ResetSimulation();
    CarTableType table{};
    table.Count = 1;
    table.Cars[0] = {40, 0, 0, 0, 0, 0};
    table.Cars[1] = {0, 0, 0, 100, 0, 17};
    // The player's own test against car 1 (ahead) leaves the sound to the race step.
    int32_t x = 40, z = 0, speed = 100;
    EXPECT_TRUE(CollideWithCars(table, x, z, speed, 270, 0));
    EXPECT_FALSE(IsChannelPlaying(ImpactChannel));
    // Car 1 touching slot 0 beside it sounds it although the player is not ahead.
    x = 0, z = 0, speed = 100;
    EXPECT_FALSE(CollideWithCars(table, x, z, speed, 0, 1));
    EXPECT_TRUE(IsChannelPlaying(ImpactChannel));
}

TEST(UpdateCarEngineSound, FollowsDistanceAndClosingSpeed) {
    ResetSimulation();
    BindTestSample(EngineChannelOf(1), 31532);
    CarState& car = PlaceComputerCar(500, 0, 0, 300);
    car.LastDistance = 600;
    UpdateCarEngineSound(1);
    // Closing 10: volume 50, rate 28666 + 2866 = 31532, one source byte per output byte.
    EXPECT_EQ(MixerChannels[EngineChannelOf(1)].Volume, 128);
    EXPECT_EQ(MixerChannels[EngineChannelOf(1)].Step, 65536u);
    EXPECT_TRUE(IsChannelPlaying(EngineChannelOf(1)));
    EXPECT_EQ(car.LastDistance, 500);

    car.X = 1000;
    UpdateCarEngineSound(1);
    EXPECT_FALSE(IsChannelPlaying(EngineChannelOf(1)));
    EXPECT_EQ(car.LastDistance, 1000);
}

TEST(StepComputerCars, AcceleratesOnClearRoadUpToTopSpeed) {
    const struct {
        int32_t speed, afterOne, afterTwo;
    } cases[] = {{595, 600, 600}, {598, 603, 603}, {0, 5, 10}};
    for (const auto& c : cases) {
        ResetSimulation();
        const CarState& car = PlaceComputerCar(4000, 1000, 0, c.speed);
        StepComputerCars();
        EXPECT_EQ(car.Speed, c.afterOne) << c.speed;
        StepComputerCars();
        EXPECT_EQ(car.Speed, c.afterTwo) << c.speed;
    }
}

TEST(StepComputerCars, MovesWithoutCarryingRemainders) {
    ResetSimulation();
    const CarState& car = PlaceComputerCar(4000, 4000, 90, 4);
    // Speed 9 makes 0.9 units, dropped; speed 14 then makes 1.4, of which 1 is moved.
    StepComputerCars();
    EXPECT_EQ(car.X, 4000);
    StepComputerCars();
    EXPECT_EQ(car.X, 4001);
    EXPECT_EQ(car.Z, 4000);
}

TEST(StepComputerCars, TurnsToNearestFreeDirectionSmallerHeadingFirst) {
    ResetSimulation();
    // Straight ahead and five degrees either side look into cells (39, 44) and (40, 44).
    SetOffRoad(39, 44);
    SetOffRoad(40, 44);
    const CarState& car = PlaceComputerCar(4000, 4050, 0, 300);
    StepComputerCars();
    // Offsets 5 and 10 are blocked on both sides and cost 20 each (draws 0, 0); 345 is free.
    EXPECT_EQ(car.Heading, 345);
    EXPECT_EQ(car.Speed, 260);
    EXPECT_EQ(car.X, 3994);
    EXPECT_EQ(car.Z, 4075);
}

TEST(StepComputerCars, BeyondTheGridCountsAsOffRoad) {
    ResetSimulation();
    const CarState& car = PlaceComputerCar(8100, 4000, 90, 100);
    StepComputerCars();
    // Looking east leaves the grid; heading 10 is the first that stays on it. Braking stops
    // once the speed is 70 or less.
    EXPECT_EQ(car.Heading, 10);
    EXPECT_EQ(car.Speed, 60);
}

TEST(StepComputerCars, NoFreeDirectionLeavesHeadingAndEnds) {
    ResetSimulation();
    FillOffRoad();
    const CarState& car = PlaceComputerCar(4000, 4000, 123, 300);
    StepComputerCars();
    EXPECT_EQ(car.Heading, 123);
    EXPECT_LE(car.Speed, 70);
    EXPECT_GT(car.Speed, 70 - 48);
}

TEST(StepComputerCars, RunningIntoACarAheadEdgesAside) {
    ResetSimulation();
    CarTable.Count = 2;
    CarTable.Cars[1] = {4000, 4000, 0, 100, 0, 17};
    CarTable.Cars[2] = {4000, 4110, 0, 0, 0, 22};
    StepComputerCars();
    // Car 1 drove 10 units into car 2 ahead of it, lost the overlap and turned 5 degrees.
    EXPECT_EQ(CarTable.Cars[1].Heading, 355);
    EXPECT_LT(CarTable.Cars[1].Speed, 105);
}

} // namespace
