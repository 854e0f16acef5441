// The race heard by its viewer: the set-up's channels, and after each step the viewer's engine
// and tyres, the impacts it hears and every other car's engine from where it stands.
#pragma once

#include "sim/race_events.h"
#include "sim/race_state.h"
#include "sim/race_viewer.h"

#include <cstdint>

// Mixer channels: the viewer's engine, its tyre squeal, the impact, then one engine per car.
constexpr int32_t PlayerEngineChannel = 0;
constexpr int32_t SquealChannel = 1;
constexpr int32_t ImpactChannel = 2;
constexpr int32_t EngineChannelOf(int32_t Slot) {
    return Slot + 3;
}

// The channels as the run's set-up leaves them: every other car's engine bound to the car
// sample; in a race the viewer's engine started, in watch mode only given its sample and pitch.
// Then the audio output starts when SoundMixing is chosen; stderr says so when it cannot.
void StartRaceSounds(const RaceState& State, const RaceViewer& Viewer, bool SoundMixing);

// After a step (and its FollowStep): what the viewer hears of it.
void PlayStepSounds(const RaceState& State, const RaceViewer& Viewer, const RaceEvents& Events);
