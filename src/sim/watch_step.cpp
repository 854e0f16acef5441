// Watch mode: its set-up and its step.
#include "sim/computer_cars.h"
#include "sim/coordination.h"
#include "sim/game_loop.h"
#include "sim/player_car.h"
#include "sim/settings.h"
#include "sim/step_inputs.h"
#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/wave_samples.h"

namespace {

constexpr int32_t WatchHeading = 90;

// LastDistance stays 0 from the start-up clearing, so each car first sounds as if leaving fast.
void PlaceWatchGrid() {
    CarTable.Count = WatchComputerCars;
    for (int32_t slot = 1; slot <= WatchComputerCars; ++slot) {
        CarState& c = CarTable.Cars[slot];
        c.X = 4750 - 150 * slot;
        c.Z = slot % 2 == 1 ? 250 : 350;
        c.Heading = WatchHeading;
        c.Speed = 0;
        c.Colour = CarColours[slot];
        SetChannelSample(EngineChannelOf(slot), CarSample, true);
    }
}

} // namespace

void SetUpWatch() {
    PlaceWatchGrid();
    CameraX = 5500;
    CameraY = 50;
    CameraZ = 200;
    CameraHeading = 270;
    FrameCount.store(0, std::memory_order_relaxed);
    TickCount.store(0, std::memory_order_relaxed);
    GameRunning.store(true, std::memory_order_relaxed);
    uint32_t dropped = 0;
    DosResetEventSem(TickEvent, &dropped);
    StartStepInputs();
    // There is no player's engine to start; the channel only gets its sample and pitch.
    SetChannelSample(PlayerEngineChannel, CarSample, true);
    SetChannelVolume(PlayerEngineChannel, 100);
    SetChannelRate(PlayerEngineChannel, 15000);
    if (GameSettings.SoundMixing != 0) {
        StartPlayback();
    }
}

void WatchStep() {
    // Watch mode has no one-shot requests to act on.
    uint32_t events = 0;
    if (!BeginStep(events)) {
        return;
    }
    StepComputerCars();
    TakeCameraMove();
    // The computer cars' engines are heard from the camera.
    PlayerCar.X = CameraX;
    PlayerCar.Z = CameraZ;
    EndStep();
}
