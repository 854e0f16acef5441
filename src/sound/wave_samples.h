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
// The mixer compares positions as 16-bit values, so no sample plays beyond this many bytes and
// none is kept longer.
constexpr int32_t MaxSampleBytes = 32767;

extern WaveSample WaveSamples[WaveSampleSlots];
extern int32_t LoadedSampleCount;

// The slots of "car.wav" and "impact.wav", or -1 when that sound did not load.
extern int32_t CarSample;
extern int32_t ImpactSample;

// Loads FileName into the next free slot: Sample is the slot, or -1 when the file is missing,
// is no wave, cannot be read, or all slots are taken (the slot is then given back). The bytes
// are taken as unsigned 8-bit mono whatever the header says, and divided by 4; at most
// MaxSampleBytes of them are read, whatever the file holds.
void LoadWave(const char* FileName, int32_t& Sample);
