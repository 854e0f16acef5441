// A frame with guard zones on both sides, so a test sees any write outside the 80 000 bytes.
#pragma once

#include "render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

struct GuardedFrame {
    static constexpr int32_t Guard = 4 * FrameBytes;
    static constexpr uint8_t GuardByte = 0xA5;
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(Guard + FrameBytes + Guard, GuardByte);

    GuardedFrame() {
        std::fill_n(Pixels(), FrameBytes, uint8_t{0});
        FrameBuffer = Pixels();
    }
    uint8_t* Pixels() { return Bytes.data() + Guard; }
    uint8_t At(int32_t X, int32_t Y) { return Pixels()[Y * FrameWidth + X]; }
    bool GuardsIntact() const {
        const auto intact = [](uint8_t b) { return b == GuardByte; };
        return std::all_of(Bytes.begin(), Bytes.begin() + Guard, intact) &&
               std::all_of(Bytes.end() - Guard, Bytes.end(), intact);
    }
    int32_t CountOf(uint8_t Colour) {
        return static_cast<int32_t>(std::count(Pixels(), Pixels() + FrameBytes, Colour));
    }
};

// A run of set pixels in one row, both ends inclusive.
struct PixelRun {
    int32_t Y, X1, X2;
};

// The frame holds Colour exactly on the runs and 0 everywhere else.
inline void ExpectRuns(GuardedFrame& Frame, uint8_t Colour, const std::vector<PixelRun>& Runs) {
    std::vector<uint8_t> expected(FrameBytes, 0);
    for (const PixelRun& r : Runs) {
        std::fill(expected.begin() + r.Y * FrameWidth + r.X1,
                  expected.begin() + r.Y * FrameWidth + r.X2 + 1, Colour);
    }
    for (int32_t y = 0; y < FrameHeight; ++y) {
        for (int32_t x = 0; x < FrameWidth; ++x) {
            ASSERT_EQ(Frame.At(x, y), expected[static_cast<size_t>(y * FrameWidth + x)])
                << "pixel " << x << "," << y;
        }
    }
    EXPECT_TRUE(Frame.GuardsIntact());
}
