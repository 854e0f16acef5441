// The DC blocker of the audio output, in exact integer steps.
#include "platform/media/steady_offset.h"

#include <algorithm>

namespace {

// A time constant of 2^7 samples: short enough that a change of level is gone within a tenth
// of a second, long enough to leave the engines' lowest notes (about 50 Hz) nearly whole.
constexpr int32_t MeanShift = 7;
constexpr int32_t Half = 1 << 15;

// The first samples after a start set the mean at once: starting from the centre, the jump
// from silence to the mix's own level would be heard before the mean caught up.
void StartAtMeanOf(SteadyOffset& State, const uint8_t* Samples, int32_t Count) {
    int64_t sum = 0;
    for (int32_t i = 0; i < Count; ++i) {
        sum += Samples[i];
    }
    State.Mean = static_cast<int32_t>(sum * 65536 / Count);
    State.Started = true;
}

} // namespace

void RemoveSteadyOffset(SteadyOffset& State, uint8_t* Samples, int32_t Count) {
    if (Count <= 0) {
        return;
    }
    if (!State.Started) {
        StartAtMeanOf(State, Samples, Count);
    }
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t sample = Samples[i];
        // The difference stays below 2^24 in size; >> of a negative value rounds toward minus
        // infinity, so the mean moves alike up and down.
        State.Mean += ((sample << 16) - State.Mean) >> MeanShift;
        const int32_t mean = (State.Mean + Half) >> 16;
        Samples[i] = static_cast<uint8_t>(std::clamp(sample - mean + OutputCentre, 0, 255));
    }
}
