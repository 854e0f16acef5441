// Turns a step's events and the viewer's hearing into the mixer's channel operations.
#include "shell/race_sounds.h"

#include "sim/player_car.h"
#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/sound_device.h"
#include "sound/wave_samples.h"

#include <cstdio>

namespace {

void StopIfPlaying(int32_t Channel) {
    if (IsChannelPlaying(Channel)) {
        StopChannel(Channel);
    }
}

void PlayIfStopped(int32_t Channel) {
    if (!IsChannelPlaying(Channel)) {
        PlayChannel(Channel);
    }
}

void PlayTyres(const DriverEvents& Events) {
    for (int32_t n = 0; n < Events.SquealCount; ++n) {
        const SquealAction& action = Events.Squeal[n];
        switch (action.Command) {
        case SquealCommand::Stop:
            StopIfPlaying(SquealChannel);
            break;
        case SquealCommand::Start:
            PlayIfStopped(SquealChannel);
            break;
        case SquealCommand::Volume:
            SetChannelVolume(SquealChannel, action.Volume);
            break;
        }
    }
}

// Silent from HearingRange on; a car coming closer sounds higher, one going away lower.
void PlayCarEngine(const CarState& Car, const CarHearing& Heard, int32_t Channel) {
    if (Heard.Distance >= HearingRange) {
        StopIfPlaying(Channel);
        return;
    }
    const int32_t volume = 100 - Heard.Distance * 100 / HearingRange;
    int32_t rate = EngineRate(Car.Speed + Heard.Closing);
    rate += rate * Heard.Closing / 100;
    SetChannelRate(Channel, ClipToRange(rate, 1000, 80000));
    SetChannelVolume(Channel, volume);
    PlayIfStopped(Channel);
}

} // namespace

void StartRaceSounds(const RaceState& State, const RaceViewer& Viewer, bool SoundMixing) {
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        if (HearsCar(Viewer, State, slot)) {
            SetChannelSample(EngineChannelOf(slot), CarSample, true);
        }
    }
    if (State.Watch) {
        // There is no driven engine to start; the channel only gets its sample and pitch.
        SetChannelSample(PlayerEngineChannel, CarSample, true);
        SetChannelVolume(PlayerEngineChannel, 100);
        SetChannelRate(PlayerEngineChannel, 15000);
    } else {
        PlayChannel(PlayerEngineChannel);
    }
    // The race runs on without sound, as it should, but the player asked for sound and is told
    // why there is none: the machine's audio output is opened only now.
    if (SoundMixing && !StartPlayback()) {
        std::fprintf(stderr,
                     "Sound Mixing: the audio device cannot be opened (error %u), "
                     "the race runs silent\n",
                     static_cast<unsigned>(LastMciError.load(std::memory_order_relaxed)));
    }
}

void PlayStepSounds(const RaceState& State, const RaceViewer& Viewer, const RaceEvents& Events) {
    const DriverEvents& own = Events.Drivers[Viewer.Slot];
    if (!State.Watch) {
        SetChannelRate(PlayerEngineChannel, EngineRate(own.EngineSpeed));
        PlayTyres(own);
    }
    if (own.Impact) {
        PlayChannel(ImpactChannel);
    }
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        if (HearsCar(Viewer, State, slot)) {
            PlayCarEngine(State.CarTable.Cars[slot], Viewer.Heard[slot], EngineChannelOf(slot));
        }
    }
}
