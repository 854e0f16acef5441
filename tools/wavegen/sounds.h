// The game's two sounds as 8-bit unsigned mono samples at 11025 Hz, made with integer
// arithmetic only, so every build writes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t SoundSampleRate = 11025;
// One engine revolution in samples: 50 Hz at the resting rate 8000, 300 Hz at 48000.
constexpr int32_t EnginePeriod = 160;

// A whole number of engine periods, so the loop joins without a click.
std::vector<uint8_t> EngineSound();
// A crash: a noise burst with a fast decay, made to be played once at rate 3000.
std::vector<uint8_t> ImpactSound();
