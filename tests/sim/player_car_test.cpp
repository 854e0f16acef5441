// The player's driving model: throttle and ground, grip reserve and skid, standstill, carry, and
// what the engine and the tyres tell the sounds.
#include "sim/player_car.h"

#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "sim/race_events.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A car driving straight along heading 0 in the middle of the course.
PlayerCarState CarAt(int32_t Speed, int32_t Throttle) {
    PlayerCarState car{};
    car.X = 4050;
    car.Z = 4050;
    car.Y = EyeHeight;
    car.Speed = Speed;
    car.Throttle = Throttle;
    car.GripReserve = 3000;
    return car;
}

class PlayerCarStep : public ::testing::Test {
  protected:
    DriverEvents Step(PlayerCarState& Car) const {
        DriverEvents events{};
        StepPlayerCar(Car, World->Course, events);
        return events;
    }

    const std::unique_ptr<RaceWorld> World = AllRoadWorld();
};

TEST(WrapAngle, TakesAnyAngleIntoWholeTurn) {
    const struct {
        int32_t angle, wrapped;
    } cases[] = {{-5, 355}, {360, 0}, {725, 5}, {0, 0}, {359, 359}, {-360, 0}, {-725, 355}};
    for (const auto& c : cases) {
        EXPECT_EQ(WrapAngle(c.angle), c.wrapped) << c.angle;
    }
}

TEST(EngineRate, RisesFromRestToTopSpeed) {
    EXPECT_EQ(EngineRate(0), 8000);
    EXPECT_EQ(EngineRate(300), 28000);
    EXPECT_EQ(EngineRate(TopSpeed), 48000);
}

// The engine is told the speed the throttle made, before the verge brakes the car.
TEST_F(PlayerCarStep, ThrottleAndGroundSetTheSpeed) {
    const struct {
        int32_t speed, throttle;
        bool offRoad, skidding;
        int32_t engine, expected;
    } cases[] = {
        {400, 5, true, false, 405, 388},   // the verge takes the throttle back and 12 more
        {350, 0, true, false, 350, 338},   // no throttle to take back
        {290, 5, true, false, 295, 295},   // slow enough: the verge costs nothing
        {400, 5, false, false, 405, 405},  // on road the throttle works
        {600, 0, false, false, 600, 600},  // top speed holds with no throttle
        {600, 12, false, false, 600, 600}, // and any positive one
        {599, 12, false, false, 600, 600}, // 611 is lowered to the top speed
        {600, -24, false, false, 576, 576},
        {10, -24, false, false, 0, 0},    // braking stops at 0, not below
        {400, 12, false, true, 400, 400}, // a sliding car ignores the throttle
    };
    for (const auto& c : cases) {
        SetOffRoad(World->Course, 40, 40, c.offRoad);
        PlayerCarState car = CarAt(c.speed, c.throttle);
        car.Skidding = c.skidding;
        car.WasSkidding = c.skidding;
        car.TravelDir = car.Heading; // a slide straight on keeps its speed
        const DriverEvents events = Step(car);
        EXPECT_EQ(car.Speed, c.expected)
            << c.speed << " throttle " << c.throttle << (c.offRoad ? " off road" : "");
        EXPECT_EQ(events.EngineSpeed, c.engine) << c.speed << " throttle " << c.throttle;
    }
}

TEST_F(PlayerCarStep, GripReserveDrainsThenTheCarSkids) {
    PlayerCarState car = CarAt(600, 0);
    car.Steer = 10; // side force 105 x 600 / 10 = 6300 against a grip of 3000
    // The squeal rises with the reserve spent (in percent of the grip) while the reserve lasts.
    const struct {
        int32_t reserve;
        const char* squeals;
        bool skidding;
    } steps[] = {{2175, "volume 27, start", false},
                 {1350, "volume 55, start", false},
                 {525, "volume 82, start", false},
                 {-300, "start", false},
                 {-300, "start", true}};
    for (const auto& s : steps) {
        const DriverEvents events = Step(car);
        EXPECT_EQ(car.GripReserve, s.reserve);
        EXPECT_EQ(Squeals(events), s.squeals) << "reserve " << s.reserve;
        EXPECT_EQ(car.Skidding, s.skidding);
    }
}

TEST_F(PlayerCarStep, GrippingRefillsReserveAndSilencesSqueal) {
    PlayerCarState car = CarAt(300, 0);
    car.GripReserve = 100;
    car.Steer = 5;
    EXPECT_EQ(Squeals(Step(car)), "stop");
    EXPECT_EQ(car.GripReserve, 3000);
    EXPECT_EQ(car.YawRate, 0); // 1 degree this step, decayed by 19/20
    EXPECT_EQ(car.Heading, 1);
    EXPECT_EQ(car.TravelDir, 1);
}

TEST_F(PlayerCarStep, StandstillClearsMotionAndSkid) {
    PlayerCarState car = CarAt(0, 0);
    car.CarryX = 500;
    car.CarryZ = -300;
    car.StepX = 7;
    car.Skidding = false; // so that the throttle acts
    car.WasSkidding = true;
    car.Heading = 33;
    car.YawRate = 4;
    car.GripReserve = 1234;
    const DriverEvents events = Step(car);
    EXPECT_EQ(car.StepX, 0);
    EXPECT_EQ(car.StepZ, 0);
    EXPECT_EQ(car.CarryX, 0);
    EXPECT_EQ(car.CarryZ, 0);
    EXPECT_FALSE(car.WasSkidding);
    EXPECT_EQ(Squeals(events), "stop");
    EXPECT_EQ(events.EngineSpeed, 0);
    EXPECT_EQ(car.Heading, 33);
    EXPECT_EQ(car.YawRate, 4);
    EXPECT_EQ(car.GripReserve, 1234);
}

TEST_F(PlayerCarStep, MotionIsCarriedInThousandthsWithItsSign) {
    // Speed 15 is 1.5 units a step: 1500 thousandths.
    PlayerCarState car = CarAt(15, 0);
    car.Heading = car.TravelDir = 90;
    Step(car);
    EXPECT_EQ(car.StepX, 1);
    EXPECT_EQ(car.CarryX, 500);
    Step(car);
    EXPECT_EQ(car.StepX, 2);
    EXPECT_EQ(car.CarryX, 0);
    // Backwards the carry is negative.
    car = CarAt(15, 0);
    car.Heading = car.TravelDir = 270;
    Step(car);
    EXPECT_EQ(car.StepX, -1);
    EXPECT_EQ(car.CarryX, -500);
}

TEST_F(PlayerCarStep, SkidEndingBackwardsRollsTheCarBackwards) {
    // The car slid last step and now faces straight against its path.
    PlayerCarState car = CarAt(300, 24);
    car.Heading = 180;
    car.TravelDir = 0;
    car.Skidding = car.WasSkidding = true;
    Step(car);
    EXPECT_FALSE(car.Skidding);
    EXPECT_EQ(car.Speed, -300);
    EXPECT_EQ(car.TravelDir, 180);
    EXPECT_EQ(car.StepZ, 30); // facing -Z, rolling toward +Z

    car.Throttle = -24; // braking does not act on a car rolling backwards
    Step(car);
    EXPECT_EQ(car.Speed, -300);
    car.Throttle = 17; // accelerating does
    Step(car);
    EXPECT_EQ(car.Speed, -283);

    // Running into a car ahead stops it.
    CarTableType table{};
    table.Count = 1;
    table.Cars[1] = {car.X, car.Z - 100, 0, 0, 0};
    const CarContact contact = CollideWithCars(table, 1, car.X, car.Z, car.Speed, car.Heading, 0);
    EXPECT_TRUE(contact.Ahead);
    EXPECT_EQ(car.Speed, 0);
}

TEST_F(PlayerCarStep, SkidSlidesAlongPathAndDrawsItTowardHeading) {
    PlayerCarState car = CarAt(400, 0);
    car.Heading = 30;
    car.TravelDir = 0;
    car.YawRate = 10;
    car.GripReserve = 0;
    car.Skidding = car.WasSkidding = true;
    const DriverEvents events = Step(car);
    // Side force sin(40) x 400 / 10 = 25720 > 3000 with no reserve: still sliding.
    EXPECT_TRUE(car.Skidding);
    EXPECT_EQ(Squeals(events), "start");
    // Moved along the old path, not the heading.
    EXPECT_EQ(car.StepX, 0);
    EXPECT_EQ(car.StepZ, 40);
    // Spun on by the yaw; path turned by cos(40) x arcsin(3000 div 400 = 7) = 766 x 4 / 1000.
    EXPECT_EQ(car.Heading, 40);
    EXPECT_EQ(car.TravelDir, 3);
    // Loss |sin(40 + 10 - 3)| x 40 / 1000 = 731 x 40 / 1000 = 29.
    EXPECT_EQ(car.Speed, 371);
    EXPECT_EQ(car.YawRate, 9);
}

} // namespace
