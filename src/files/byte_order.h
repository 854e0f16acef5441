// Numbers in the game's own binary files (demos, lap records): little-endian, low byte first.
#pragma once

#include <cstdint>

// The low Count bytes of Value, at Out.
inline void PutLittle(uint64_t Value, int Count, uint8_t* Out) {
    for (int index = 0; index < Count; ++index) {
        Out[index] = static_cast<uint8_t>(Value >> (8 * index));
    }
}

// The number stored in the Count bytes at Bytes.
inline uint64_t GetLittle(const uint8_t* Bytes, int Count) {
    uint64_t value = 0;
    for (int index = Count - 1; index >= 0; --index) {
        value = value << 8 | Bytes[index];
    }
    return value;
}
