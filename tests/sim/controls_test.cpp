// Pointer and joystick mappings for the race and the watch camera.
#include "sim/controls.h"

#include "platform/pm.h"
#include "sim/cars.h"
#include "shell/coordination.h"
#include "shell/joystick.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

void UseScreen(int32_t Width, int32_t Height) {
    ScreenWidth.store(Width);
    ScreenHeight.store(Height);
    JoystickPresent.store(false);
}

void UseJoystickAt(int32_t X, int32_t Y, int32_t XCentre, int32_t YCentre) {
    JoystickX.store(X);
    JoystickY.store(Y);
    JoystickXCentre.store(XCentre);
    JoystickYCentre.store(YCentre);
    JoystickPresent.store(true);
}

TEST(Controls, SteeringGainAndThrottleFollowSpeed) {
    const struct {
        int32_t speed, gain, accelerate, coast;
    } cases[] = {{0, 40, 12, 0},    {300, 25, 7, -2}, {600, 10, 1, -5},
                 {-300, 55, 17, 2}, {100, 35, 11, 0}, {101, 34, 10, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SteeringGain(c.speed), c.gain) << c.speed;
        EXPECT_EQ(ThrottleFor(ThrottleCommand::Accelerate, c.speed), c.accelerate) << c.speed;
        EXPECT_EQ(ThrottleFor(ThrottleCommand::Brake, c.speed), -24) << c.speed;
        EXPECT_EQ(ThrottleFor(ThrottleCommand::Coast, c.speed), c.coast) << c.speed;
    }
}

TEST(ReadRaceControls, PointerSteersAndWorksThePedals) {
    const struct {
        const char* name;
        int32_t x, y, speed, steer, throttle;
    } cases[] = {
        {"centre", 512, 384, 0, 0, 0},
        {"right edge at rest", 1023, 384, 0, 39, 0},
        {"left edge at rest", 0, 384, 0, -40, 0},
        {"right edge at top speed", 1023, 384, 600, 9, -5},
        {"1/16 above the middle still coasts", 512, 384 + 48, 0, 0, 0},
        {"one pixel higher accelerates", 512, 384 + 49, 0, 0, 12},
        {"1/16 below the middle still coasts", 512, 384 - 48, 0, 0, 0},
        {"lower brakes", 512, 100, 300, 0, -24},
    };
    UseScreen(1024, 768);
    for (const auto& c : cases) {
        PlayerCar = {};
        PlayerCar.Speed = c.speed;
        SetPointerPos(c.x, c.y);
        ReadRaceControls();
        EXPECT_EQ(PlayerCar.Steer, c.steer) << c.name;
        EXPECT_EQ(PlayerCar.Throttle, c.throttle) << c.name;
    }
}

TEST(ReadRaceControls, JoystickTakesOverOnceFound) {
    const struct {
        const char* name;
        int32_t x, y, xCentre, yCentre, steer, throttle;
    } cases[] = {
        {"at rest", 500, 500, 500, 500, 0, 0},
        {"full right", 1000, 500, 500, 500, 40, 0},
        {"full left", 0, 500, 500, 500, -40, 0},
        {"a quarter forward still coasts", 500, 375, 500, 500, 0, 0},
        {"one count further accelerates", 500, 374, 500, 500, 0, 12},
        {"pulled back brakes", 500, 700, 500, 500, 0, -24},
        {"axes without rest counts read centred", 900, 10, 0, 0, 0, 0},
    };
    UseScreen(1024, 768);
    SetPointerPos(1023, 767); // ignored while the joystick drives
    for (const auto& c : cases) {
        PlayerCar = {};
        UseJoystickAt(c.x, c.y, c.xCentre, c.yCentre);
        ReadRaceControls();
        EXPECT_EQ(PlayerCar.Steer, c.steer) << c.name;
        EXPECT_EQ(PlayerCar.Throttle, c.throttle) << c.name;
    }
}

TEST(ReadRaceControls, ScreenWithoutSizeDoesNotFault) {
    UseScreen(0, 0);
    PlayerCar = {};
    SetPointerPos(0, 0);
    ReadRaceControls();
    EXPECT_EQ(PlayerCar.Throttle, 0);
}

TEST(MoveWatchCamera, PointerAtBottomLeftTurnsThenBacksAway) {
    BuildAngleTables();
    UseScreen(1024, 768);
    SetPointerPos(0, 0);
    CameraX = 5500;
    CameraZ = 200;
    CameraHeading = 270;
    MoveWatchCamera();
    // Turned by -16 first, then moved 75 units against the new heading 254.
    EXPECT_EQ(CameraHeading, 254);
    EXPECT_EQ(CameraX, 5500 + 72); // -75 x sin 254 (-961) / 1000
    EXPECT_EQ(CameraZ, 200 + 20);  // -75 x cos 254 (-276) / 1000
    MoveWatchCamera();
    EXPECT_EQ(CameraHeading, 238);
}

TEST(MoveWatchCamera, JoystickMovesAlongOldHeadingThenTurns) {
    BuildAngleTables();
    UseJoystickAt(1000, 0, 500, 500);
    CameraX = 0;
    CameraZ = 0;
    CameraHeading = 0;
    MoveWatchCamera();
    // Full forward: (500 x 23 / 500) x 3 = 69 along heading 0; full right turns 10 afterwards.
    EXPECT_EQ(CameraX, 0);
    EXPECT_EQ(CameraZ, 69);
    EXPECT_EQ(CameraHeading, 10);
    UseJoystickAt(500, 500, 0, 0); // no rest counts: the camera stays
    MoveWatchCamera();
    EXPECT_EQ(CameraZ, 69);
    EXPECT_EQ(CameraHeading, 10);
}

} // namespace
