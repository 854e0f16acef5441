// Builds RIFF/WAVE files byte by byte for the reader and loader tests, lies included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace wave_bytes {

inline std::string Le32(uint32_t Value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

inline std::string Le16(uint32_t Value) {
    return Le32(Value).substr(0, 2);
}

// A chunk whose size field says DeclaredSize (its real size unless given), padded to even.
inline std::string Chunk(const std::string& Id, const std::string& Body,
                         int64_t DeclaredSize = -1) {
    const auto size =
        DeclaredSize < 0 ? static_cast<uint32_t>(Body.size()) : static_cast<uint32_t>(DeclaredSize);
    std::string chunk = Id + Le32(size) + Body;
    if (Body.size() % 2 == 1 && DeclaredSize < 0) {
        chunk += '\0';
    }
    return chunk;
}

inline std::string Format(uint32_t Rate, uint32_t Channels = 1, uint32_t Bits = 8) {
    const uint32_t align = Channels * Bits / 8;
    return Chunk("fmt ", Le16(1) + Le16(Channels) + Le32(Rate) + Le32(Rate * align) + Le16(align) +
                             Le16(Bits));
}

inline std::string Riff(const std::string& Chunks) {
    return "RIFF" + Le32(static_cast<uint32_t>(4 + Chunks.size())) + "WAVE" + Chunks;
}

// A plain 8-bit mono file.
inline std::string Wave(uint32_t Rate, const std::string& Data) {
    return Riff(Format(Rate) + Chunk("data", Data));
}

// A file in the test's temporary folder, removed again when the test is done with it. The
// process id keeps test runs side by side (other build folders) off each other's files.
struct TempFile {
    std::string Path;
    const char* c_str() const { return Path.c_str(); }
    TempFile(const std::string& Name, const std::string& Bytes)
        : Path(::testing::TempDir() + std::to_string(getpid()) + "_" + Name) {
        std::ofstream(Path, std::ios::binary) << Bytes;
    }
    ~TempFile() { std::remove(Path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

} // namespace wave_bytes
