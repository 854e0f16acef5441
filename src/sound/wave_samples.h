// The loaded wave samples, filled from slot 0 upward.
#pragma once

#include <cstdint>

struct WaveSample {
    char FileName[256];
    uint8_t* Data; // Length bytes of 0..63, owned by the slot for the whole run
    int32_t Length;
    int32_t SampleRate;
};

constexpr int32_t WaveSampleSlots = 16;

extern WaveSample WaveSamples[WaveSampleSlots];
extern int32_t LoadedSampleCount;
