// Where to change one input of a recorded race: the byte of a steering value in a demo's bytes.
#pragma once

#include "files/demo_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The first tick entry after tick After that stores a steering change and nothing else (a tag of
// the drivers' bit alone, then driver 0's mask of the steering alone, then the steering, whose
// low bit turns S into -S-1): the offset of the steering's first byte in Demo, and its tick in
// Tick. 0 (and a failure) when there is none.
inline size_t SteeringChangeAt(const std::vector<uint8_t>& Demo, int32_t After, int32_t& Tick) {
    std::vector<uint8_t> copy = Demo;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    DemoStream stream{};
    DemoHeader header{};
    std::string reason;
    EXPECT_TRUE(file != nullptr && ReadDemoHeader(stream, file, header, reason)) << reason;
    TickInputs previous = TickInputsAtStart;
    Tick = 0;
    size_t found = 0;
    while (file != nullptr && found == 0) {
        const auto at = static_cast<size_t>(stream.Offset);
        const DemoEntry entry = ReadDemoEntry(stream, previous);
        if (entry.Kind != DemoEntryKind::Tick && entry.Kind != DemoEntryKind::Checksum) {
            break;
        }
        if (entry.Kind == DemoEntryKind::Tick) {
            ++Tick;
            if (Tick > After && Demo[at] == 0x10 && Demo[at + 1] == 0x01) {
                found = at + 2;
            }
            previous = entry.Tick;
        }
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    EXPECT_NE(found, 0u) << "no steering change after tick " << After;
    return found;
}
