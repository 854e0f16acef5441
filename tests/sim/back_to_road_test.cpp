// Back to the road: the last road cell under the player's car, the return to it, and the hint
// after a long excursion.
#include "sim/back_to_road.h"

#include "platform/pm.h"
#include "shell/coordination.h"
#include "shell/game_loop.h"
#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/race_notices.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Notices;

void CollectNotice(const char* Text) {
    Notices.emplace_back(Text);
}

// A race of the player alone; the pointer at (X, Y) of a 1024 x 768 screen.
void StartRace() {
    ResetSimulation();
    ScreenWidth.store(1024);
    ScreenHeight.store(768);
    SetPointerPos(512, 384);
    SetUpRace();
    CarTable.Count = 0;
    Notices.clear();
    RaceNoticeSink = CollectNotice;
}

void Step() {
    RaceStep();
    TickCount.fetch_add(1);
}

// A road along row 3 (Z 300..399) through an off-road field: the start (4000, 300) is on it.
void RoadAlongRowThree() {
    FillOffRoad();
    for (int32_t column = 0; column < CourseSize; ++column) {
        SetOffRoad(column, 3, false);
    }
}

TEST(BackToRoad, ReturnsToTheLastRoadCellFacingTheWayItDroveThere) {
    StartRace();
    RoadAlongRowThree();
    // Full throttle and a hard right: the car leaves the road towards -z and skids onto the grass.
    SetPointerPos(1000, 767);
    RoadCellRecord expected{};
    int32_t offRoadSteps = 0;
    for (int32_t tick = 0; tick < 400 && offRoadSteps < 30; ++tick) {
        Step();
        if (!IsOffRoadAt(PlayerCar.X, PlayerCar.Z)) {
            expected = {PlayerCar.X / 100, PlayerCar.Z / 100, PlayerCar.TravelDir};
        } else {
            ++offRoadSteps;
        }
    }
    ASSERT_EQ(offRoadSteps, 30) << "the car never left the road";
    ASSERT_NE(PlayerCar.Speed, 0);
    ASSERT_NE(PlayerCar.Heading, expected.Heading) << "the car turned on since it left";
    // Lap progress made so far must survive the return.
    CheckpointPassed = true;
    const int32_t lapStart = LapStart;
    const int32_t lapTime = LapTime;

    SetPointerPos(512, 384); // coasting: a car at standstill stays there
    RequestRaceEvents(RaceEventBackToRoad);
    Step();
    EXPECT_EQ(PlayerCar.X, expected.Column * 100 + 50);
    EXPECT_EQ(PlayerCar.Z, expected.Row * 100 + 50);
    EXPECT_EQ(PlayerCar.Heading, expected.Heading);
    EXPECT_EQ(PlayerCar.TravelDir, expected.Heading);
    EXPECT_EQ(PlayerCar.Speed, 0);
    EXPECT_FALSE(PlayerCar.Skidding);
    EXPECT_FALSE(PlayerCar.WasSkidding);
    EXPECT_EQ(PlayerCar.YawRate, 0);
    EXPECT_FALSE(IsChannelPlaying(SquealChannel));
    EXPECT_TRUE(CheckpointPassed);
    EXPECT_EQ(LapStart, lapStart);
    EXPECT_EQ(LapTime, lapTime + 1);
    EXPECT_EQ(LapCount, 0);
    // The camera and the car table see the car where it now stands.
    EXPECT_EQ(CameraX, PlayerCar.X);
    EXPECT_EQ(CarTable.Cars[0].Z, PlayerCar.Z);
    ASSERT_FALSE(Notices.empty());
    EXPECT_EQ(Notices.back(), "Back on the road");

    // One request is one return: the next step drives on from there.
    SetPointerPos(512, 767);
    Step();
    EXPECT_GT(PlayerCar.Speed, 0);
}

TEST(BackToRoad, AKeyPressedBeforeTheRaceIsNoRequest) {
    ResetSimulation();
    RequestRaceEvents(RaceEventBackToRoad);
    StartRace();
    PlayerCar.X = 5000;
    Step();
    EXPECT_TRUE(Notices.empty());
    EXPECT_NE(PlayerCar.X, 4050);
}

TEST(BackToRoad, TheHintComesOncePerExcursionAfterFiveSeconds) {
    StartRace();
    FillOffRoad(); // the standing car is off the road from the first step
    const std::string hint = "Off the road: Backspace returns to it, M shows the map";
    for (int32_t tick = 1; tick <= 300; ++tick) {
        Step();
        EXPECT_EQ(Notices.size(), tick < OffRoadHintTicks ? 0u : 1u) << "tick " << tick;
    }
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0], hint);

    // Driving back onto the road ends the excursion; leaving it again starts a new one.
    SetOffRoad(PlayerCar.X / 100, PlayerCar.Z / 100, false);
    Step();
    EXPECT_EQ(OffRoadTicks, 0);
    SetOffRoad(PlayerCar.X / 100, PlayerCar.Z / 100, true);
    for (int32_t tick = 0; tick < OffRoadHintTicks; ++tick) {
        Step();
    }
    ASSERT_EQ(Notices.size(), 2u);
    EXPECT_EQ(Notices[1], hint);

    // So does the way back: the start cell, off-road here, is where it returns to.
    RequestRaceEvents(RaceEventBackToRoad);
    for (int32_t tick = 0; tick < OffRoadHintTicks; ++tick) {
        Step();
    }
    ASSERT_EQ(Notices.size(), 4u);
    EXPECT_EQ(Notices[2], "Back on the road");
    EXPECT_EQ(Notices[3], hint);
}

} // namespace
