// The trace of the playing buffer: one dot per column at half the byte's value.
#include "frame_guard.h"
#include "render/frame.h"

#include <vector>

namespace {

// The row of the dot in Column, or -1 when the column has none (or more than one).
int32_t DotRow(GuardedFrame& Frame, int32_t Column) {
    int32_t found = -1;
    for (int32_t row = 0; row < FrameHeight; ++row) {
        if (Frame.At(Column, row) != 0) {
            if (found >= 0) {
                return -1;
            }
            found = row;
        }
    }
    return found;
}

// What the mixer leaves in a buffer when nothing plays.
TEST(SoundTrace, SilenceIsALineOnTheTopRow) {
    const std::vector<uint8_t> silence(SoundTraceBytes, 0);
    GuardedFrame frame;
    DrawSoundTrace(silence.data(), SoundTraceDots, 20);
    for (int32_t column = 0; column < SoundTraceDots; ++column) {
        ASSERT_EQ(DotRow(frame, column), 0) << column;
        ASSERT_EQ(frame.At(column, 0), 20);
    }
    EXPECT_EQ(DotRow(frame, FrameWidth - 1), -1);
}

TEST(SoundTrace, RowIsHalfOfEveryOtherByte) {
    std::vector<uint8_t> bytes(SoundTraceBytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i % 2 == 0 ? (i / 2) % 256 : 255);
    }
    bytes[2 * 10] = 252; // the largest mix of four channels
    bytes[2 * 11] = 255;
    bytes[2 * 12] = 32;
    GuardedFrame frame;
    DrawSoundTrace(bytes.data(), SoundTraceDots, 20);
    EXPECT_EQ(DotRow(frame, 0), 0);
    EXPECT_EQ(DotRow(frame, 7), 3);
    EXPECT_EQ(DotRow(frame, 10), 126);
    EXPECT_EQ(DotRow(frame, 11), 127);
    EXPECT_EQ(DotRow(frame, 12), 16);
    EXPECT_EQ(DotRow(frame, 300), (300 % 256) / 2);
    for (int32_t row = 128; row < FrameHeight; ++row) {
        for (int32_t column = 0; column < FrameWidth; ++column) {
            ASSERT_EQ(frame.At(column, row), 0);
        }
    }
}

TEST(SoundTrace, CountIsCutToTheTraceAndNothingSpills) {
    const std::vector<uint8_t> bytes(SoundTraceBytes, 40); // ASan sees a read past the trace
    const struct {
        int32_t count, dots;
    } cases[] = {{600, 399}, {400, 399}, {399, 399}, {1, 1}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        GuardedFrame frame;
        DrawSoundTrace(bytes.data(), c.count, 20);
        EXPECT_EQ(frame.CountOf(20), c.dots) << c.count;
        EXPECT_EQ(frame.At(0, 21), 0) << c.count; // no dot past the last column wraps a row on
        EXPECT_TRUE(frame.GuardsIntact()) << c.count;
    }
}

} // namespace
