// The race: its set-up and its step.
#include "sim/back_to_road.h"
#include "sim/computer_cars.h"
#include "sim/coordination.h"
#include "sim/game_loop.h"
#include "sim/lap_records.h"
#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/settings.h"
#include "sim/step_inputs.h"
#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/wave_samples.h"

#include <cstdlib>

namespace {

constexpr int32_t StartX = 4000;
constexpr int32_t StartZ = 300;
constexpr int32_t StartHeading = 90;

void PlacePlayerAtStart() {
    PlayerCar.X = StartX;
    PlayerCar.Y = EyeHeight;
    PlayerCar.Z = StartZ;
    PlayerCar.Heading = StartHeading;
}

// The grid: a line along X beside the player, alternating between two lanes.
void PlaceRaceGrid() {
    CarTable.Count = RaceComputerCars;
    // Slot 0 is kept for the player's mirror, so the computer cars start at 1.
    for (int32_t slot = 1; slot <= RaceComputerCars; ++slot) {
        CarState& c = CarTable.Cars[slot];
        c.X = 3700 + 150 * slot;
        c.Z = slot % 2 == 1 ? 250 : 350;
        c.Heading = StartHeading;
        c.Speed = 0;
        c.Colour = CarColours[slot];
        // The real distance to the player's start, so the first step finds no false jump in it:
        // slot 1 at (3850, 250) gets 150 + 50 = 200.
        c.LastDistance = std::abs(c.X - StartX) + std::abs(c.Z - StartZ);
        SetChannelSample(EngineChannelOf(slot), CarSample, true);
    }
}

void StartLapClock() {
    TickCount.store(0, std::memory_order_relaxed);
    LapStart = TickCount.load(std::memory_order_relaxed);
    BestLapTime = NoBestLap;
    LapTime = 0;
    LapCount = 0;
}

} // namespace

// Copies the player into slot 0, where the computer cars meet it as one more car; Colour and
// LastDistance of that slot stay as they were.
void MirrorPlayerCar() {
    CarState& mirror = CarTable.Cars[0];
    mirror.X = PlayerCar.X;
    mirror.Z = PlayerCar.Z;
    mirror.Heading = PlayerCar.Heading;
    mirror.Speed = PlayerCar.Speed;
}

void SetUpRace() {
    PlacePlayerAtStart();
    PlaceRaceGrid();
    // Must follow PlacePlayerAtStart, as it copies Heading into TravelDir.
    ResetPlayerMotion();
    FrameCount.store(0, std::memory_order_relaxed);
    PlayChannel(PlayerEngineChannel);
    CheckpointPassed = false;
    if (GameSettings.SoundMixing != 0) {
        StartPlayback();
    }
    StartLapClock();
    StartRoadTracking();
    StartLapRecording();
    // Keys pressed before the race are no requests to it, as ticks posted before it are no steps.
    TakeRaceEvents();
    uint32_t dropped = 0;
    DosResetEventSem(TickEvent, &dropped);
    // Notes or checks the starting state for a demo, so the cars, the lap values and the road
    // tracking must be set before it.
    StartStepInputs();
    GameRunning.store(true, std::memory_order_relaxed);
}

void RaceStep() {
    uint32_t events = 0;
    if (!BeginStep(events)) {
        return;
    }
    if ((events & RaceEventBackToRoad) != 0) {
        ReturnToRoad();
    }
    TakeRaceControls();
    StepPlayerCar();
    // Runs before the player's step is added, so the computer cars react to where the player stood
    // before this move.
    StepComputerCars();
    // StepX and StepZ are whole units by now; the thousandths wait in CarryX and CarryZ for the
    // next step.
    PlayerCar.X = ClipToRange(PlayerCar.X + PlayerCar.StepX, 0, CourseLimit);
    PlayerCar.Z = ClipToRange(PlayerCar.Z + PlayerCar.StepZ, 0, CourseLimit);
    MirrorPlayerCar();
    CameraX = PlayerCar.X;
    CameraY = PlayerCar.Y;
    CameraZ = PlayerCar.Z;
    CameraHeading = PlayerCar.Heading;
    // This push lands after the mirror and the camera: the others see it one step later.
    if (CollideWithCars(CarTable, PlayerCar.X, PlayerCar.Z, PlayerCar.Speed, PlayerCar.Heading,
                        0)) {
        PlayChannel(ImpactChannel);
    }
    TrackRoad();
    // Judges the lap at the position left after any push from a collision, by the clock that
    // BeginStep set.
    FollowLapRecord(CheckLap());
    EndStep();
}
