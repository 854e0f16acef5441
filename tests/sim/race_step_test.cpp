// The race and watch set-ups and the order of the race step.
#include "shell/game_loop.h"

#include "platform/pm.h"
#include "shell/coordination.h"
#include "sim/player_car.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

void CentrePointer() {
    ScreenWidth.store(1024);
    ScreenHeight.store(768);
    SetPointerPos(512, 384);
}

// A race with only the player's car, or the player and computer car 1, on an all-road course.
void StartRace(bool withCar1) {
    ResetSimulation();
    CentrePointer();
    SetUpRace();
    CarTable.Count = withCar1 ? 1 : 0;
}

TEST(SetUpRace, PutsTheCarsOnTheGridAndStartsTheClock) {
    ResetSimulation();
    CarSample = BindTestSample(PlayerEngineChannel, 11025);
    LapCount = 3;
    BestLapTime = 17;
    TickCount.store(500);
    SetUpRace();
    EXPECT_EQ(PlayerCar.X, 4000);
    EXPECT_EQ(PlayerCar.Y, 20);
    EXPECT_EQ(PlayerCar.Z, 300);
    EXPECT_EQ(PlayerCar.Heading, 90);
    EXPECT_EQ(PlayerCar.TravelDir, 90);
    EXPECT_EQ(PlayerCar.GripReserve, 0);
    ASSERT_EQ(CarTable.Count, 6);
    const struct {
        int32_t x, z, lastDistance;
        uint8_t colour;
    } grid[] = {{3850, 250, 200, 17}, {4000, 350, 50, 22},  {4150, 250, 200, 19},
                {4300, 350, 350, 20}, {4450, 250, 500, 18}, {4600, 350, 650, 21}};
    for (int32_t slot = 1; slot <= 6; ++slot) {
        const CarState& c = CarTable.Cars[slot];
        const auto& g = grid[slot - 1];
        EXPECT_EQ(c.X, g.x) << slot;
        EXPECT_EQ(c.Z, g.z) << slot;
        EXPECT_EQ(c.Heading, 90) << slot;
        EXPECT_EQ(c.LastDistance, g.lastDistance) << slot;
        EXPECT_EQ(c.Colour, g.colour) << slot;
        EXPECT_EQ(MixerChannels[slot + 3].Data, WaveSamples[CarSample].Data) << slot;
        EXPECT_EQ(MixerChannels[slot + 3].LoopStart, 0) << slot;
    }
    EXPECT_TRUE(IsChannelPlaying(PlayerEngineChannel));
    EXPECT_EQ(TickCount.load(), 0);
    EXPECT_EQ(LapCount, 0);
    EXPECT_EQ(BestLapTime, NoBestLap);
    EXPECT_FALSE(CheckpointPassed);
    EXPECT_TRUE(GameRunning.load());
}

TEST(SetUpWatch, SevenCarsAndTheFreeCameraWithASilentEngine) {
    ResetSimulation();
    CarSample = BindTestSample(PlayerEngineChannel, 15000);
    SetUpWatch();
    ASSERT_EQ(CarTable.Count, 7);
    for (int32_t slot = 1; slot <= 7; ++slot) {
        EXPECT_EQ(CarTable.Cars[slot].X, 4750 - 150 * slot) << slot;
        EXPECT_EQ(CarTable.Cars[slot].Z, slot % 2 == 1 ? 250 : 350) << slot;
        EXPECT_EQ(CarTable.Cars[slot].LastDistance, 0) << slot;
    }
    EXPECT_EQ(CarTable.Cars[7].Colour, 16);
    EXPECT_EQ(CameraX, 5500);
    EXPECT_EQ(CameraY, 50);
    EXPECT_EQ(CameraZ, 200);
    EXPECT_EQ(CameraHeading, 270);
    EXPECT_FALSE(IsChannelPlaying(PlayerEngineChannel));
    EXPECT_EQ(MixerChannels[PlayerEngineChannel].Volume, 256);
    EXPECT_EQ(MixerChannels[PlayerEngineChannel].Step, 65536u); // rate 15000 of a 15000 sample
}

TEST(RaceStep, HoldsThePlayerOnTheCourse) {
    const struct {
        int32_t x, z, heading, clippedX, clippedZ;
    } cases[] = {{8090, 4000, 90, 8100, 4000},
                 {5, 4000, 270, 0, 4000},
                 {4000, 8095, 0, 4000, 8100},
                 {4000, 3, 180, 4000, 0}};
    for (const auto& c : cases) {
        StartRace(false);
        PlayerCar.X = c.x;
        PlayerCar.Z = c.z;
        PlayerCar.Heading = PlayerCar.TravelDir = c.heading;
        PlayerCar.Speed = 600;
        RaceStep();
        EXPECT_EQ(PlayerCar.X, c.clippedX);
        EXPECT_EQ(PlayerCar.Z, c.clippedZ);
        // Slot 0 and the camera follow the player.
        EXPECT_EQ(CarTable.Cars[0].X, c.clippedX);
        EXPECT_EQ(CarTable.Cars[0].Speed, PlayerCar.Speed);
        EXPECT_EQ(CameraX, c.clippedX);
        EXPECT_EQ(CameraY, 20);
        EXPECT_EQ(CameraHeading, c.heading);
    }
}

TEST(RaceStep, PlayersPushLandsAfterTheMirrorAndSoundsTheImpact) {
    StartRace(true);
    PlayerCar.X = 4000;
    PlayerCar.Z = 4000;
    PlayerCar.Heading = PlayerCar.TravelDir = 0;
    CarTable.Cars[1] = {4000, 4100, 0, 0, 0, 17};
    RaceStep();
    // Car 1 crept 0 units; the player, 100 behind it, is pushed back by 25 after slot 0 and
    // the camera took its position.
    EXPECT_EQ(CarTable.Cars[0].Z, 4000);
    EXPECT_EQ(CameraZ, 4000);
    EXPECT_EQ(PlayerCar.Z, 3975);
    EXPECT_TRUE(IsChannelPlaying(ImpactChannel));
}

TEST(WatchStep, EnginesAreHeardFromTheCameraAndSlotZeroStaysEmpty) {
    ResetSimulation();
    CentrePointer();
    SetUpWatch();
    for (int i = 0; i < 50; ++i) {
        WatchStep();
    }
    EXPECT_EQ(PlayerCar.X, CameraX);
    EXPECT_EQ(PlayerCar.Z, CameraZ);
    EXPECT_EQ(CarTable.Cars[0].X, 0);
    EXPECT_EQ(CarTable.Cars[0].Z, 0);
    EXPECT_EQ(CarTable.Cars[0].Heading, 0);
    EXPECT_EQ(CarTable.Cars[0].Speed, 0);
    EXPECT_EQ(LapCount, 0);
    EXPECT_FALSE(IsChannelPlaying(PlayerEngineChannel));
}

} // namespace
