// Pointer and joystick mappings for the race and the watch camera.
#include "sim/controls.h"

#include "sim/race_state.h"
#include "sim/race_step.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Gain falls by one for every 20 of speed, from 40 at rest to 10 at 600, and rises in reverse: 55
// at -300. Rows 100 and 101 sit either side of a step. At 101 that line gives 34.95, so the
// expected 34 shows the fraction is dropped, not rounded.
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

// Steer is the offset from the middle times the gain over half the width, fraction dropped: 511 x
// 40 / 512 gives 39, and -512 x 40 / 512 gives -40. At speed 600 the gain is 10, hence 9. Y grows
// upwards, and 768 / 16 = 48 pixels either side of 384 still coast.
TEST(DriveByPointer, SteersAndWorksThePedals) {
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
    for (const auto& c : cases) {
        // Events and CrossHair carry marks, so a mapping that cleared the whole struct would fail
        // below.
        DriverInputs inputs{0, 0, RaceEventBackToRoad, {7, 8}};
        DriveByPointer({c.x, c.y, 1024, 768}, c.speed, inputs);
        EXPECT_EQ(inputs.Steer, c.steer) << c.name;
        EXPECT_EQ(inputs.Throttle, c.throttle) << c.name;
        // The keys and the cross-hair are other sources' to fill.
        EXPECT_EQ(inputs.Events, RaceEventBackToRoad) << c.name;
        EXPECT_EQ(inputs.CrossHair.X, 7) << c.name;
    }
}

// A smaller Y count is forward here, the reverse of the pointer. A quarter of the rest count still
// coasts: 500 / 4 = 125, so 375 coasts and 374 accelerates.
TEST(DriveByJoystick, SteersAndWorksThePedals) {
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
    for (const auto& c : cases) {
        DriverInputs inputs{};
        DriveByJoystick({c.x, c.y, c.xCentre, c.yCentre}, 0, inputs);
        EXPECT_EQ(inputs.Steer, c.steer) << c.name;
        EXPECT_EQ(inputs.Throttle, c.throttle) << c.name;
    }
}

TEST(DriveByPointer, ScreenWithoutSizeDoesNotFault) {
    DriverInputs inputs{};
    DriveByPointer({0, 0, 0, 0}, 0, inputs);
    EXPECT_EQ(inputs.Throttle, 0);
    // 344 is -16 modulo 360, the same turn that X 0 gives on a 1024 pixel screen.
    EXPECT_EQ(FlyByPointer({0, 0, 0, 0}, 0).Turn, 344);
}

// The watch camera as the step flies it, from the commands the mappings give at its heading.
class WatchCamera : public ::testing::Test {
  protected:
    WatchCamera() {
        SetUpWatch(*State);
        State->CarTable.Count = 0;
    }
    // The command is applied as given, so callers work it out from the heading before the step.
    void Fly(const CameraCommand& Command) {
        TickInputs inputs = TickInputsAtStart;
        inputs.Camera = Command;
        StepRace(*State, *World, inputs);
    }

    const std::unique_ptr<RaceWorld> World = AllRoadWorld();
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
};

TEST_F(WatchCamera, PointerAtBottomLeftTurnsThenBacksAway) {
    ASSERT_EQ(State->CameraX, 5500);
    ASSERT_EQ(State->CameraZ, 200);
    ASSERT_EQ(State->CameraHeading, 270);
    const CameraCommand command = FlyByPointer({0, 0, 1024, 768}, State->CameraHeading);
    // Turned by -16 first, then moved 75 units against the new heading 254.
    EXPECT_EQ(command.Turn, 344);
    EXPECT_EQ(command.StepX, 72); // -75 x sin 254 (-961) / 1000
    EXPECT_EQ(command.StepZ, 20); // -75 x cos 254 (-276) / 1000
    Fly(command);
    EXPECT_EQ(State->CameraHeading, 254);
    EXPECT_EQ(State->CameraX, 5500 + 72);
    EXPECT_EQ(State->CameraZ, 200 + 20);
    Fly(FlyByPointer({0, 0, 1024, 768}, State->CameraHeading));
    // 254 + 344 = 598, brought back below 360 as 238.
    EXPECT_EQ(State->CameraHeading, 238);
}

// Unlike the pointer, the joystick's step uses the heading from before the turn, so X stays 0
// although the same command turns the camera to 10.
TEST_F(WatchCamera, JoystickMovesAlongOldHeadingThenTurns) {
    State->CameraX = 0;
    State->CameraZ = 0;
    State->CameraHeading = 0;
    Fly(FlyByJoystick({1000, 0, 500, 500}, State->CameraHeading));
    // Full forward: (500 x 23 / 500) x 3 = 69 along heading 0; full right turns 10 afterwards.
    EXPECT_EQ(State->CameraX, 0);
    EXPECT_EQ(State->CameraZ, 69);
    EXPECT_EQ(State->CameraHeading, 10);
    // No rest counts: the camera stays.
    Fly(FlyByJoystick({500, 500, 0, 0}, State->CameraHeading));
    EXPECT_EQ(State->CameraZ, 69);
    EXPECT_EQ(State->CameraHeading, 10);
}

// A demo may fly the camera further than any pointer: it stops at the edge of the numbers.
TEST_F(WatchCamera, AFlightBeyondTheNumbersStopsAtTheirEdge) {
    State->CameraX = INT32_MAX - 10;
    State->CameraZ = INT32_MIN + 10;
    // Plain int32_t sums would overflow here, which is undefined for signed numbers, so both
    // positions must be limited. The heading still wraps: 270 + 359 = 629 gives 269.
    Fly({400000, -400000, 359});
    EXPECT_EQ(State->CameraX, INT32_MAX);
    EXPECT_EQ(State->CameraZ, INT32_MIN);
    EXPECT_EQ(State->CameraHeading, 269);
}

} // namespace
