// Fuzz target: the wave reader and the sample loader on any bytes, through a real file.
#include "platform/mmio.h"
#include "sound/wave_samples.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string FuzzFilePath() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/wave_reader_fuzz_" +
           std::to_string(getpid()) + ".wav";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const std::string path = FuzzFilePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(Data, 1, Size, file);
    std::fclose(file);

    const HMMIO reader = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_DENYNONE);
    MMAUDIOHEADER header{};
    int32_t bytesRead = 0;
    if (reader != 0 && mmioGetHeader(reader, &header, sizeof header, &bytesRead, 0, 0) == 0) {
        // The reader never hands over more than the file holds.
        if (header.ulAudioLengthInBytes > Size) {
            std::abort();
        }
        uint8_t piece[97];
        while (mmioRead(reader, piece, sizeof piece) > 0) {
        }
    }
    mmioClose(reader, 0);

    // The loader on the same bytes; its slots are given back so every run starts empty.
    int32_t sample = -1;
    LoadWave(path.c_str(), sample);
    if (sample >= 0) {
        if (WaveSamples[sample].Length > static_cast<int32_t>(Size)) {
            std::abort();
        }
        for (int32_t i = 0; i < WaveSamples[sample].Length; ++i) {
            if (WaveSamples[sample].Data[i] > 63) {
                std::abort();
            }
        }
        delete[] WaveSamples[sample].Data;
        WaveSamples[sample].Data = nullptr;
        LoadedSampleCount = 0;
    }
    return 0;
}
