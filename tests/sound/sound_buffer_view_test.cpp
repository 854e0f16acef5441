// The trace of the playing buffer: one dot per column at half the byte's value.
#include "sound/sound_buffer_view.h"

#include "sound/mixer.h"
#include "sound/wave_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t Width = 400;
constexpr int32_t Height = 200;

struct Frame {
    std::vector<uint8_t> Pixels = std::vector<uint8_t>(Width * Height, 0);
    // Pixels lie row by row: column 10, row 126 is index 126 * 400 + 10 = 50410. Neither argument
    // is checked.
    uint8_t At(int32_t Column, int32_t Row) const {
        return Pixels[static_cast<size_t>(Row * Width + Column)];
    }
    // The row of the dot in Column, or -1 when the column has none (or more than one).
    int32_t DotRow(int32_t Column) const {
        int32_t found = -1;
        for (int32_t row = 0; row < Height; ++row) {
            if (At(Column, row) != 0) {
                if (found >= 0) {
                    return -1;
                }
                found = row;
            }
        }
        return found;
    }
};

// Bytes must hold at least MixBufferBytes. Buffer 1 is filled before it is named as the playing
// one.
void SetPlayingBuffer(const std::vector<uint8_t>& Bytes) {
    std::memcpy(MixBuffers[1], Bytes.data(), MixBufferBytes);
    PlayingBuffer.store(1);
}

TEST(SoundBufferView, SilenceIsALineOnTheTopRow) {
    ClearMixerChannels();
    MixToggle = 1;
    MixNextBuffer(); // with nothing playing both buffers are mixed silent
    MixNextBuffer();
    Frame frame;
    DrawSoundBuffer(frame.Pixels.data(), 20, 399);
    for (int32_t column = 0; column < 399; ++column) {
        ASSERT_EQ(frame.DotRow(column), 0) << column;
        ASSERT_EQ(frame.At(column, 0), 20);
    }
    // A count of 399 covers columns 0 to 398, so the last column stays empty.
    EXPECT_EQ(frame.DotRow(399), -1);
}

TEST(SoundBufferView, RowIsHalfOfEveryOtherByte) {
    std::vector<uint8_t> bytes(MixBufferBytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Column c reads byte 2c. The odd bytes are 255, so reading one by mistake would put the
        // dot on row 127.
        bytes[i] = static_cast<uint8_t>(i % 2 == 0 ? (i / 2) % 256 : 255);
    }
    bytes[2 * 10] = 252; // the largest mix of four channels
    bytes[2 * 11] = 255;
    bytes[2 * 12] = 32;
    SetPlayingBuffer(bytes);
    Frame frame;
    DrawSoundBuffer(frame.Pixels.data(), 20, 399);
    EXPECT_EQ(frame.DotRow(0), 0);
    EXPECT_EQ(frame.DotRow(7), 3);
    EXPECT_EQ(frame.DotRow(10), 126);
    EXPECT_EQ(frame.DotRow(11), 127);
    EXPECT_EQ(frame.DotRow(12), 16);
    // The byte for column 300 is 300 - 256 = 44, which gives row 22.
    EXPECT_EQ(frame.DotRow(300), (300 % 256) / 2);
    // A byte of 255 halves to 127, so no value can reach row 128 or below.
    for (int32_t row = 128; row < Height; ++row) {
        for (int32_t column = 0; column < Width; ++column) {
            ASSERT_EQ(frame.At(column, row), 0);
        }
    }
}

// At two bytes per column the buffer yields 551 columns, so a count of 600 must be cut to avoid
// reading past its end. Of those, 400 fit the frame; zero and negative counts draw nothing.
TEST(SoundBufferView, CountIsCutAndColumnsClipped) {
    SetPlayingBuffer(std::vector<uint8_t>(MixBufferBytes, 40));
    struct Case {
        int32_t Count;
        int32_t Dots;
    };
    for (const Case c :
         {Case{600, 400}, Case{551, 400}, Case{399, 399}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        Frame frame;
        DrawSoundBuffer(frame.Pixels.data(), 20, c.Count);
        int32_t dots = 0;
        for (const uint8_t pixel : frame.Pixels) {
            dots += pixel == 20 ? 1 : 0;
        }
        EXPECT_EQ(dots, c.Dots) << c.Count;
        // A byte of 40 draws on row 20, where an unclipped column 400 would be index 8400, the
        // first pixel of row 21.
        EXPECT_EQ(frame.At(0, 21), 0) << c.Count; // columns past 399 do not spill into row 21
    }
}

} // namespace
