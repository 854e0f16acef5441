// The loaded wave samples, the slots of the game's two sounds, and the loading of a wave file.
#include "sound/wave_samples.h"

#include "platform/mmio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

WaveSample WaveSamples[WaveSampleSlots];
int32_t LoadedSampleCount = 0;
int32_t CarSample = -1;
int32_t ImpactSample = -1;

namespace {

void StoreFileName(WaveSample& Slot, const char* FileName) {
    std::snprintf(Slot.FileName, sizeof Slot.FileName, "%s", FileName != nullptr ? FileName : "");
}

// The sample bytes, zero-filled so that a short read leaves silence at the end.
uint8_t* AllocateSampleBytes(int32_t Length, const char* FileName) {
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(Length)]();
    if (bytes == nullptr) {
        std::fprintf(stderr, "Run-time error: heap overflow loading %s (%d bytes)\n", FileName,
                     Length);
        std::_Exit(1);
    }
    return bytes;
}

// Fills the slot from the open file; false when the header or the data cannot be read.
bool ReadSample(HMMIO File, WaveSample& Slot) {
    MMAUDIOHEADER header{};
    int32_t headerBytes = 0;
    if (mmioGetHeader(File, &header, sizeof header, &headerBytes, 0, 0) != MMIO_SUCCESS) {
        return false;
    }
    Slot.Length = static_cast<int32_t>(
        std::min<uint32_t>(header.ulAudioLengthInBytes, static_cast<uint32_t>(MaxSampleBytes)));
    Slot.SampleRate = static_cast<int32_t>(header.ulSamplesPerSec);
    Slot.Data = AllocateSampleBytes(Slot.Length, Slot.FileName);
    if (mmioRead(File, Slot.Data, Slot.Length) == MMIO_ERROR) {
        delete[] Slot.Data;
        Slot.Data = nullptr;
        return false;
    }
    for (int32_t i = 0; i < Slot.Length; ++i) {
        Slot.Data[i] = static_cast<uint8_t>(Slot.Data[i] >> 2);
    }
    return true;
}

// Opens, reads and closes the file named in the slot; false when any step fails.
bool LoadSlot(WaveSample& Slot) {
    const HMMIO file = mmioOpen(Slot.FileName, nullptr, MMIO_READ | MMIO_DENYNONE);
    if (file == 0) {
        return false;
    }
    const bool loaded = ReadSample(file, Slot);
    mmioClose(file, 0);
    return loaded;
}

} // namespace

void LoadWave(const char* FileName, int32_t& Sample) {
    if (LoadedSampleCount >= WaveSampleSlots) {
        Sample = -1;
        return;
    }
    Sample = LoadedSampleCount;
    ++LoadedSampleCount;
    WaveSample& slot = WaveSamples[Sample];
    StoreFileName(slot, FileName);
    if (!LoadSlot(slot)) {
        Sample = -1;
        --LoadedSampleCount;
    }
}
