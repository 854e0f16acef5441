// 64-bit FNV-1a, the one hash behind the course hash and the race's state hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct Fnv1a {
    uint64_t Value = 14695981039346656037ull;

    void AddBytes(const unsigned char* Bytes, size_t Count) {
        for (size_t i = 0; i < Count; ++i) {
            Value = (Value ^ Bytes[i]) * 1099511628211ull;
        }
    }
    // A number as its eight bytes, low first.
    void Add(int64_t Field) {
        const auto bits = static_cast<uint64_t>(Field);
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
        }
        AddBytes(bytes, sizeof bytes);
    }
    void Add(std::initializer_list<int64_t> Fields) {
        for (const int64_t field : Fields) {
            Add(field);
        }
    }
};
