// The sound-buffer trace, read from a copy of the playing buffer.
#include "sound/sound_buffer_view.h"

#include "sound/mixer.h"

namespace {

constexpr int32_t FrameWidth = 400;
// Each dot takes two bytes, so 551 dots need exactly the 1102 bytes that CopyPlayingBuffer allows.
constexpr int32_t MaxDots = MixBufferBytes / 2;

} // namespace

void DrawSoundBuffer(uint8_t* Frame, uint8_t Colour, int32_t Count) {
    const int32_t count = Count > MaxDots ? MaxDots : Count;
    if (count <= 0) {
        return;
    }
    uint8_t playing[MixBufferBytes];
    CopyPlayingBuffer(playing, 2 * count);
    const int32_t columns = count < FrameWidth ? count : FrameWidth;
    for (int32_t i = 0; i < columns; ++i) {
        // Halving keeps a byte of at most 255 within row 127; byte 100 lands on row 50, at offset
        // 20000 + i.
        const int32_t row = playing[2 * i] >> 1;
        Frame[row * FrameWidth + i] = Colour;
    }
}
