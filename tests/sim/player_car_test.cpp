// The player's driving model: throttle and ground, grip reserve and skid, standstill, carry.
#include "sim/player_car.h"

#include "sim/cars.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// A car driving straight along heading 0 in the middle of the course.
void PlaceCar(int32_t Speed, int32_t Throttle) {
    ResetSimulation();
    PlayerCar.X = 4050;
    PlayerCar.Z = 4050;
    PlayerCar.Y = EyeHeight;
    PlayerCar.Speed = Speed;
    PlayerCar.Throttle = Throttle;
    PlayerCar.GripReserve = 3000;
}

TEST(WrapAngle, TakesAnyAngleIntoWholeTurn) {
    const struct {
        int32_t angle, wrapped;
    } cases[] = {{-5, 355}, {360, 0}, {725, 5}, {0, 0}, {359, 359}, {-360, 0}, {-725, 355}};
    for (const auto& c : cases) {
        EXPECT_EQ(WrapAngle(c.angle), c.wrapped) << c.angle;
    }
}

TEST(StepPlayerCar, ThrottleAndGroundSetTheSpeed) {
    const struct {
        int32_t speed, throttle;
        bool offRoad, skidding;
        int32_t expected;
    } cases[] = {
        {400, 5, true, false, 388},   // the verge takes the throttle back and 12 more
        {350, 0, true, false, 338},   // no throttle to take back
        {290, 5, true, false, 295},   // slow enough: the verge costs nothing
        {400, 5, false, false, 405},  // on road the throttle works
        {600, 0, false, false, 600},  // top speed holds with no throttle
        {600, 12, false, false, 600}, // and any positive one
        {599, 12, false, false, 600}, // 611 is lowered to the top speed
        {600, -24, false, false, 576}, {10, -24, false, false, 0}, // braking stops at 0, not below
        {400, 12, false, true, 400}, // a sliding car ignores the throttle
    };
    for (const auto& c : cases) {
        PlaceCar(c.speed, c.throttle);
        PlayerCar.Skidding = c.skidding;
        PlayerCar.WasSkidding = c.skidding;
        PlayerCar.TravelDir = PlayerCar.Heading; // a slide straight on keeps its speed
        if (c.offRoad) {
            SetOffRoad(40, 40);
        }
        StepPlayerCar();
        EXPECT_EQ(PlayerCar.Speed, c.expected)
            << c.speed << " throttle " << c.throttle << (c.offRoad ? " off road" : "");
    }
}

TEST(StepPlayerCar, EnginePitchFollowsSpeed) {
    PlaceCar(300, 0);
    BindTestSample(PlayerEngineChannel, 28000); // 28000 is the pitch at speed 300
    StepPlayerCar();
    EXPECT_EQ(MixerChannels[PlayerEngineChannel].Step, 65536u);
}

TEST(StepPlayerCar, GripReserveDrainsThenTheCarSkids) {
    PlaceCar(600, 0);
    PlayerCar.Steer = 10; // side force 105 x 600 / 10 = 6300 against a grip of 3000
    const struct {
        int32_t reserve;
        int32_t volumePercent; // -1: no volume set in this step
        bool skidding;
    } steps[] = {{2175, 27, false},
                 {1350, 55, false},
                 {525, 82, false},
                 {-300, -1, false},
                 {-300, -1, true}};
    int32_t volume = MixerChannels[SquealChannel].Volume;
    for (const auto& s : steps) {
        StepPlayerCar();
        if (s.volumePercent >= 0) {
            volume = s.volumePercent * 256 / 100;
        }
        EXPECT_EQ(PlayerCar.GripReserve, s.reserve);
        EXPECT_EQ(MixerChannels[SquealChannel].Volume, volume);
        EXPECT_EQ(PlayerCar.Skidding, s.skidding);
        EXPECT_TRUE(IsChannelPlaying(SquealChannel));
    }
}

TEST(StepPlayerCar, GrippingRefillsReserveAndSilencesSqueal) {
    PlaceCar(300, 0);
    PlayerCar.GripReserve = 100;
    PlayChannel(SquealChannel);
    PlayerCar.Steer = 5;
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.GripReserve, 3000);
    EXPECT_FALSE(IsChannelPlaying(SquealChannel));
    EXPECT_EQ(PlayerCar.YawRate, 0); // 1 degree this step, decayed by 19/20
    EXPECT_EQ(PlayerCar.Heading, 1);
    EXPECT_EQ(PlayerCar.TravelDir, 1);
}

TEST(StepPlayerCar, StandstillClearsMotionAndSkid) {
    PlaceCar(0, 0);
    PlayerCar.CarryX = 500;
    PlayerCar.CarryZ = -300;
    PlayerCar.StepX = 7;
    PlayerCar.Skidding = false; // so that the throttle acts
    PlayerCar.WasSkidding = true;
    PlayerCar.Heading = 33;
    PlayerCar.YawRate = 4;
    PlayerCar.GripReserve = 1234;
    PlayChannel(SquealChannel);
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.StepX, 0);
    EXPECT_EQ(PlayerCar.StepZ, 0);
    EXPECT_EQ(PlayerCar.CarryX, 0);
    EXPECT_EQ(PlayerCar.CarryZ, 0);
    EXPECT_FALSE(PlayerCar.WasSkidding);
    EXPECT_FALSE(IsChannelPlaying(SquealChannel));
    EXPECT_EQ(PlayerCar.Heading, 33);
    EXPECT_EQ(PlayerCar.YawRate, 4);
    EXPECT_EQ(PlayerCar.GripReserve, 1234);
}

TEST(StepPlayerCar, MotionIsCarriedInThousandthsWithItsSign) {
    // Speed 15 is 1.5 units a step: 1500 thousandths.
    PlaceCar(15, 0);
    PlayerCar.Heading = PlayerCar.TravelDir = 90;
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.StepX, 1);
    EXPECT_EQ(PlayerCar.CarryX, 500);
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.StepX, 2);
    EXPECT_EQ(PlayerCar.CarryX, 0);
    // Backwards the carry is negative.
    PlaceCar(15, 0);
    PlayerCar.Heading = PlayerCar.TravelDir = 270;
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.StepX, -1);
    EXPECT_EQ(PlayerCar.CarryX, -500);
}

TEST(StepPlayerCar, SkidEndingBackwardsRollsTheCarBackwards) {
    // The car slid last step and now faces straight against its path.
    PlaceCar(300, 24);
    PlayerCar.Heading = 180;
    PlayerCar.TravelDir = 0;
    PlayerCar.Skidding = PlayerCar.WasSkidding = true;
    StepPlayerCar();
    EXPECT_FALSE(PlayerCar.Skidding);
    EXPECT_EQ(PlayerCar.Speed, -300);
    EXPECT_EQ(PlayerCar.TravelDir, 180);
    EXPECT_EQ(PlayerCar.StepZ, 30); // facing -Z, rolling toward +Z

    PlayerCar.Throttle = -24; // braking does not act on a car rolling backwards
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.Speed, -300);
    PlayerCar.Throttle = 17; // accelerating does
    StepPlayerCar();
    EXPECT_EQ(PlayerCar.Speed, -283);

    // Running into a car ahead stops it.
    CarTable.Count = 1;
    CarTable.Cars[1] = {PlayerCar.X, PlayerCar.Z - 100, 0, 0, 0, 0};
    EXPECT_TRUE(
        CollideWithCars(CarTable, PlayerCar.X, PlayerCar.Z, PlayerCar.Speed, PlayerCar.Heading, 0));
    EXPECT_EQ(PlayerCar.Speed, 0);
}

TEST(StepPlayerCar, SkidSlidesAlongPathAndDrawsItTowardHeading) {
    PlaceCar(400, 0);
    PlayerCar.Heading = 30;
    PlayerCar.TravelDir = 0;
    PlayerCar.YawRate = 10;
    PlayerCar.GripReserve = 0;
    PlayerCar.Skidding = PlayerCar.WasSkidding = true;
    StepPlayerCar();
    // Side force sin(40) x 400 / 10 = 25720 > 3000 with no reserve: still sliding.
    EXPECT_TRUE(PlayerCar.Skidding);
    EXPECT_TRUE(IsChannelPlaying(SquealChannel));
    // Moved along the old path, not the heading.
    EXPECT_EQ(PlayerCar.StepX, 0);
    EXPECT_EQ(PlayerCar.StepZ, 40);
    // Spun on by the yaw; path turned by cos(40) x arcsin(3000 div 400 = 7) = 766 x 4 / 1000.
    EXPECT_EQ(PlayerCar.Heading, 40);
    EXPECT_EQ(PlayerCar.TravelDir, 3);
    // Loss |sin(40 + 10 - 3)| x 40 / 1000 = 731 x 40 / 1000 = 29.
    EXPECT_EQ(PlayerCar.Speed, 371);
    EXPECT_EQ(PlayerCar.YawRate, 9);
}

} // namespace
