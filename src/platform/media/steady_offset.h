// The wave-audio device's output stage: what the playlist plays loses its steady offset, so
// that silence, a pause and a running mix share one centre and no start, pause or end clicks
// (internal).
#pragma once

#include <cstdint>

constexpr uint8_t OutputCentre = 128;

// The running mean of the samples played, in 16.16 fixed point. A new start takes the mean of
// its first samples; a pause keeps it for the resume.
struct SteadyOffset {
    bool Started = false;
    int32_t Mean = int32_t{OutputCentre} << 16;
};

// A one-pole DC blocker in place: each sample minus the running mean (time constant 128
// samples, about 12 ms), plus the centre, held to 0..255.
void RemoveSteadyOffset(SteadyOffset& State, uint8_t* Samples, int32_t Count);
