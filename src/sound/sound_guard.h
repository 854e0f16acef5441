// The counters that keep the mixing from running more than a second ahead of the game.
#pragma once

#include <atomic>
#include <cstdint>

// Raised by one at every pass of the game-logic loop; never reset.
extern std::atomic<int32_t> SoundTickCount;
// Buffers mixed, pulled up to SoundTickCount when the game is ahead; never reset.
extern std::atomic<int32_t> MixedBufferCount;

// Called at each cue point: true when the next buffer may be mixed (and counts it), false when
// the mixing is more than ten buffers ahead of the game and the device should pause instead.
bool AdmitNextMix();
