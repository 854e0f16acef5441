// The software mixer: 16 channels mixed into two 1102-byte buffers that the device plays in turn.
#pragma once

#include <atomic>
#include <cstdint>

struct MixerChannel {
    int32_t Sample;
    const uint8_t* Data; // bytes 0..63; none until a sample is bound
    int32_t Length;      // at most 32767
    int32_t SampleRate;
    int32_t LoopStart; // 0 = loop from the beginning, -1 = play once
    bool Playing;
    int32_t Volume;    // 0..256
    uint32_t Step;     // 16.16 source bytes per output byte
    uint32_t Position; // 16.16 source position
};

constexpr int32_t MixerChannelCount = 16;
constexpr int32_t MixBufferBytes = 1102;

extern MixerChannel MixerChannels[MixerChannelCount];
extern uint8_t MixBuffers[2][MixBufferBytes];
extern std::atomic<int32_t> PlayingBuffer; // the buffer the device plays, as the mixer counts
extern int32_t MixToggle;

// Channel operations; a channel number outside 0..15 does nothing (or answers false). They and
// MixNextBuffer are serialised, so a PlayChannel is never undone by the mixer's write-back.
void SetChannelSample(int32_t Channel, int32_t Sample, bool Looping);
void SetChannelVolume(int32_t Channel, int32_t Volume);
void SetChannelRate(int32_t Channel, int32_t Rate);
bool IsChannelPlaying(int32_t Channel);
void PlayChannel(int32_t Channel);
void StopChannel(int32_t Channel);
// Clears all 16 channels (sound start-up).
void ClearMixerChannels();
// Fills the buffer that is not playing.
void MixNextBuffer();
// Copies the first Count bytes of the playing buffer (Count <= 1102) without racing the mixer.
void CopyPlayingBuffer(uint8_t* Destination, int32_t Count);
