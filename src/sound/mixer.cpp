// The software mixer: channel operations and the filling of the next mix buffer.
#include "sound/mixer.h"

#include "sound/wave_samples.h"

#include <cstring>
#include <mutex>

MixerChannel MixerChannels[MixerChannelCount];
uint8_t MixBuffers[2][MixBufferBytes];
std::atomic<int32_t> PlayingBuffer{0};
int32_t MixToggle = 1;

namespace {

// One lock for the channel table, the buffers and the toggle: a channel operation issued while
// that channel is being mixed waits for the write-back instead of being undone by it.
std::mutex MixerLock;

constexpr int32_t MaxChannelsPerBuffer = 4;
constexpr uint32_t StepOne = 65536;

MixerChannel* ChannelAt(int32_t Channel) {
    if (Channel < 0 || Channel >= MixerChannelCount) {
        return nullptr;
    }
    return &MixerChannels[Channel];
}

// The whole part as an unsigned 16-bit value: a position pushed beyond 32767 by a large step
// then counts as past the end instead of indexing before the sample.
int32_t WholePart(uint32_t Position) {
    return static_cast<int32_t>(Position >> 16);
}

// Moves a position that has passed the end of a looping sample back into it, keeping the
// fraction; a step so large that it is still past the end restarts the sample.
uint32_t WrapLoop(uint32_t Position, int32_t Length, int32_t LoopStart) {
    const uint32_t back = static_cast<uint32_t>(Length - LoopStart) << 16;
    const uint32_t wrapped = Position - back;
    return WholePart(wrapped) >= Length ? 0 : wrapped;
}

// Adds one channel into Output from its first byte; false when a once-only sample has ended.
bool MixChannel(MixerChannel& channel, uint8_t* Output) {
    const uint8_t* data = channel.Data;
    const int32_t length = channel.Length;
    const int32_t loopStart = channel.LoopStart;
    const int32_t volume = channel.Volume;
    const uint32_t step = channel.Step;
    uint32_t position = channel.Position;
    bool playing = true;
    for (int32_t i = 0; i < MixBufferBytes; ++i) {
        const uint8_t source = data[WholePart(position)];
        const uint8_t scaled =
            volume == 256 ? source : static_cast<uint8_t>((source * volume) >> 8);
        Output[i] = static_cast<uint8_t>(Output[i] + scaled);
        position += step;
        if (WholePart(position) >= length) {
            if (loopStart == -1) {
                playing = false;
                break;
            }
            position = WrapLoop(position, length, loopStart);
        }
    }
    channel.Position = position;
    return playing;
}

} // namespace

void SetChannelSample(int32_t Channel, int32_t Sample, bool Looping) {
    MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr || Sample < 0 || Sample >= LoadedSampleCount) {
        return;
    }
    const WaveSample& wave = WaveSamples[Sample];
    std::lock_guard lock(MixerLock);
    channel->Playing = false;
    channel->Sample = Sample;
    channel->Data = wave.Data;
    channel->Length = wave.Length < MaxSampleBytes ? wave.Length : MaxSampleBytes;
    channel->SampleRate = wave.SampleRate;
    channel->LoopStart = Looping ? 0 : -1;
    channel->Volume = 256;
    channel->Position = 0;
    channel->Step = StepOne;
}

void SetChannelVolume(int32_t Channel, int32_t Volume) {
    MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr) {
        return;
    }
    const int32_t percent = Volume < 0 ? 0 : (Volume > 100 ? 100 : Volume);
    std::lock_guard lock(MixerLock);
    channel->Volume = percent * 256 / 100;
}

void SetChannelRate(int32_t Channel, int32_t Rate) {
    MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr) {
        return;
    }
    const int32_t rate = Rate < 50 ? 50 : Rate;
    // Shifting the rate down by k keeps (rate << 16) below 2^31.
    int32_t k = 0;
    while (k < 16 && (int64_t{1} << (15 + k)) <= rate) {
        ++k;
    }
    std::lock_guard lock(MixerLock);
    if (channel->SampleRate <= 0) {
        return;
    }
    const int32_t quotient = ((rate >> k) << 16) / channel->SampleRate;
    channel->Step = static_cast<uint32_t>(quotient) << k;
}

bool IsChannelPlaying(int32_t Channel) {
    const MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr) {
        return false;
    }
    std::lock_guard lock(MixerLock);
    return channel->Playing;
}

void PlayChannel(int32_t Channel) {
    MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr) {
        return;
    }
    std::lock_guard lock(MixerLock);
    channel->Playing = true;
    channel->Position = 0;
}

void StopChannel(int32_t Channel) {
    MixerChannel* channel = ChannelAt(Channel);
    if (channel == nullptr) {
        return;
    }
    std::lock_guard lock(MixerLock);
    channel->Playing = false;
}

void ClearMixerChannels() {
    std::lock_guard lock(MixerLock);
    for (MixerChannel& channel : MixerChannels) {
        channel = MixerChannel{};
    }
}

void MixNextBuffer() {
    std::lock_guard lock(MixerLock);
    const int32_t playing = MixToggle;
    MixToggle = playing == 1 ? 0 : 1;
    PlayingBuffer.store(playing, std::memory_order_relaxed);
    uint8_t* output = MixBuffers[playing == 1 ? 0 : 1];
    std::memset(output, 0, MixBufferBytes);
    int32_t mixed = 0;
    for (MixerChannel& channel : MixerChannels) {
        if (mixed == MaxChannelsPerBuffer) {
            break;
        }
        if (!channel.Playing || channel.Data == nullptr || channel.Length <= 0) {
            continue;
        }
        channel.Playing = MixChannel(channel, output);
        ++mixed;
    }
}

void CopyPlayingBuffer(uint8_t* Destination, int32_t Count) {
    const int32_t count = Count < 0 ? 0 : (Count > MixBufferBytes ? MixBufferBytes : Count);
    std::lock_guard lock(MixerLock);
    std::memcpy(Destination, MixBuffers[PlayingBuffer.load(std::memory_order_relaxed)],
                static_cast<size_t>(count));
}
