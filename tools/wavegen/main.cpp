// wavegen: writes car.wav and impact.wav into a folder (default: the current one).
#include "sounds.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Builds each sound's WAV file whole in memory, then writes it to disk in one go. A failed Write
// makes the exit code 1, and if car.wav fails, impact.wav is not attempted.
void PutLe(std::string& Out, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) {
        // Low byte first: 11025 is 0x2B11, so in four bytes it goes out as 11 2B 00 00.
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
    }
}

// A plain RIFF/WAVE file: 8-bit unsigned mono PCM.
std::string WaveFile(const std::vector<uint8_t>& Samples) {
    const auto length = static_cast<uint32_t>(Samples.size());
    std::string out = "RIFF";
    // Counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data header,
    // the samples and any pad byte. 2401 samples give 2438.
    PutLe(out, 36 + length + (length & 1), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, SoundSampleRate, 4);
    PutLe(out, SoundSampleRate, 4); // bytes per second
    PutLe(out, 1, 2);               // block alignment
    PutLe(out, 8, 2);               // bits per sample
    out += "data";
    PutLe(out, length, 4);
    out.append(Samples.begin(), Samples.end());
    // RIFF chunks are padded to an even size, and the pad byte is not part of the data length
    // above.
    if (length & 1) {
        out += '\0';
    }
    return out;
}

bool Write(const std::string& Path, const std::vector<uint8_t>& Samples) {
    std::ofstream file(Path, std::ios::binary);
    file << WaveFile(Samples);
    // Closing flushes the buffer, so the check below also catches errors that appear only then.
    file.close();
    if (!file) {
        std::fprintf(stderr, "wavegen: cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]) == "--help")) {
        std::fprintf(argc > 2 ? stderr : stdout, "usage: wavegen [OUTPUT-FOLDER]\n");
        return argc > 2 ? 2 : 0;
    }
    const std::string folder = argc == 2 ? std::string(argv[1]) + "/" : "";
    const bool written =
        Write(folder + "car.wav", EngineSound()) && Write(folder + "impact.wav", ImpactSound());
    return written ? 0 : 1;
}
