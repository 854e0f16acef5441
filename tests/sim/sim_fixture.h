// Shared set-up of the simulation tests: clean globals, an all-road course, bound test samples.
#pragma once

#include "angles/angles.h"
#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "sound/mixer.h"
#include "sound/wave_samples.h"
#include "world/course.h"

#include <cstring>

inline void SetOffRoad(int32_t Column, int32_t Row, bool OffRoad = true) {
    uint8_t& cell = Course.Rows[Row][Column / 8];
    const auto bit = static_cast<uint8_t>(1u << (Column % 8));
    cell = static_cast<uint8_t>(OffRoad ? cell | bit : cell & ~bit);
}

inline void FillOffRoad() {
    std::memset(&Course, 0xFF, sizeof Course);
}

// Every global the steps read, back to its start value, on an all-road course.
inline void ResetSimulation() {
    BuildAngleTables();
    BuildArcSinTable();
    std::memset(&Course, 0, sizeof Course);
    CarTable = {};
    PlayerCar = {};
    CameraX = CameraY = CameraZ = CameraHeading = 0;
    RandomSeed = 0;
    ClearMixerChannels();
}

// Binds a looping test sample of SampleRate to Channel. At a rate equal to SampleRate the
// channel steps exactly one source byte per output byte (Step 65536), which lets a test read
// back the rate that the game set. Answers the sample slot.
inline int32_t BindTestSample(int32_t Channel, int32_t SampleRate) {
    static uint8_t bytes[64] = {};
    const int32_t slot = LoadedSampleCount < WaveSampleSlots ? LoadedSampleCount : 0;
    WaveSamples[slot].Data = bytes;
    WaveSamples[slot].Length = 64;
    WaveSamples[slot].SampleRate = SampleRate;
    if (slot == LoadedSampleCount) {
        ++LoadedSampleCount;
    }
    SetChannelSample(Channel, slot, true);
    return slot;
}
