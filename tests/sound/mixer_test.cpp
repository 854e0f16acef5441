// The mixer: channel operations, the stepping through samples, the loop wrap and the channel limit.
#include "sound/mixer.h"
#include "sound/wave_samples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Converts to 16.16 fixed point, the form of a channel's Position and Step: 2.5 becomes 163840.
// The cast drops what lies below 1/65536; the halves and quarters used here come out exact.
constexpr uint32_t Fixed(double Value) {
    return static_cast<uint32_t>(Value * 65536.0);
}

// The mixer keeps its channels, buffers and sample table in globals, so each test starts by
// resetting them. Tests that run a table of cases call SetUp again per case, which restarts the
// slots at 0 but leaves Storage growing until the fixture is destroyed.
class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearMixerChannels();
        LoadedSampleCount = 0;
        // With 1 here the next mix fills buffer 0, while PlayingBuffer names the buffer that is
        // not being written.
        MixToggle = 1;
        PlayingBuffer.store(0);
        std::memset(MixBuffers, 0, sizeof MixBuffers);
    }

    // The slots point into Storage: no later test may free or read them.
    void TearDown() override {
        ClearMixerChannels();
        LoadedSampleCount = 0;
    }

    // Loads Bytes into the next slot at SampleRate, exactly Bytes.size() long so that ASan
    // catches a read beyond the end.
    int32_t AddSample(const std::vector<uint8_t>& Bytes, int32_t SampleRate = 11025) {
        // Storage keeps its own copy, so callers may pass temporaries. When the outer vector
        // grows, the inner vectors are moved and their bytes stay at the same address, so Data
        // pointers handed out earlier remain valid.
        auto& storage = Storage.emplace_back(Bytes);
        const int32_t slot = LoadedSampleCount++;
        // Clears whatever an earlier test or case left in the slot before the fields are set.
        WaveSamples[slot] = WaveSample{};
        WaveSamples[slot].Data = storage.data();
        WaveSamples[slot].Length = static_cast<int32_t>(storage.size());
        WaveSamples[slot].SampleRate = SampleRate;
        return slot;
    }

    // Each byte is its own index modulo 256, so an output byte tells which source byte was read:
    // index 998 reads as 230.
    static std::vector<uint8_t> Ramp(int32_t Length) {
        std::vector<uint8_t> bytes(static_cast<size_t>(Length));
        for (int32_t i = 0; i < Length; ++i) {
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i & 0xFF);
        }
        return bytes;
    }

    // Mixes one buffer and returns a copy of the buffer that was filled.
    static std::vector<uint8_t> Mix() {
        // Must be read before the mix, because MixNextBuffer flips MixToggle.
        const int32_t filled = MixToggle == 1 ? 0 : 1;
        MixNextBuffer();
        return {MixBuffers[filled], MixBuffers[filled] + MixBufferBytes};
    }

    std::vector<std::vector<uint8_t>> Storage;
};

TEST_F(MixerTest, SilenceFillsTheBuffersInTurn) {
    // A non-zero pattern tells a buffer that was mixed silent from one that was not touched.
    std::memset(MixBuffers, 0xAA, sizeof MixBuffers);
    MixNextBuffer();
    EXPECT_EQ(PlayingBuffer.load(), 1);
    EXPECT_EQ(MixToggle, 0);
    EXPECT_EQ(std::vector<uint8_t>(MixBuffers[0], MixBuffers[0] + MixBufferBytes),
              std::vector<uint8_t>(MixBufferBytes, 0));
    // The first mix must leave the other buffer alone, since that is the one being played.
    EXPECT_EQ(MixBuffers[1][0], 0xAA);
    MixNextBuffer();
    EXPECT_EQ(PlayingBuffer.load(), 0);
    EXPECT_EQ(MixBuffers[1][MixBufferBytes - 1], 0);
}

// The ramp is longer than two buffers (2204 bytes), so the loop end is not reached and the second
// mix must carry on at byte 1102.
TEST_F(MixerTest, FullVolumeAtStepOneCopiesTheSample) {
    const std::vector<uint8_t> ramp = Ramp(3000);
    SetChannelSample(0, AddSample(ramp), true);
    PlayChannel(0);
    EXPECT_EQ(Mix(), std::vector<uint8_t>(ramp.begin(), ramp.begin() + MixBufferBytes));
    EXPECT_EQ(MixerChannels[0].Position, 1102u << 16);
    EXPECT_EQ(Mix(), std::vector<uint8_t>(ramp.begin() + MixBufferBytes,
                                          ramp.begin() + 2 * MixBufferBytes));
}

// Percent becomes a factor out of 256, rounded down: 80 * 256 / 100 gives 204, and 63 * 204 / 256
// gives 50. Percentages outside 0 to 100 are clipped, so 150 acts as 100 and -5 as 0.
TEST_F(MixerTest, VolumeScalesEachByte) {
    struct Case {
        int32_t Percent;
        int32_t Stored;
        uint8_t Mixed; // a byte of 63 at that volume
    };
    for (const Case c : {Case{100, 256, 63}, Case{80, 204, 50}, Case{50, 128, 31},
                         Case{150, 256, 63}, Case{-5, 0, 0}}) {
        SetUp();
        SetChannelSample(3, AddSample(std::vector<uint8_t>(2000, 63)), true);
        SetChannelVolume(3, c.Percent);
        PlayChannel(3);
        EXPECT_EQ(MixerChannels[3].Volume, c.Stored) << c.Percent;
        EXPECT_EQ(Mix()[700], c.Mixed) << c.Percent;
    }
}

// A channel stops as soon as its position reaches the length, even on the last byte of a buffer:
// 1102 bytes end within the first mix, 1103 need a second one.
TEST_F(MixerTest, OnceOnlySampleEndsInTheBufferOfItsLastByte) {
    struct Case {
        int32_t Length;
        bool PlayingAfter;
    };
    // The 1103 case must stay last: the checks after the loop go on from the channel state it
    // leaves.
    for (const Case c :
         {Case{500, false}, Case{1101, false}, Case{1102, false}, Case{1103, true}}) {
        SetUp();
        const std::vector<uint8_t> bytes(static_cast<size_t>(c.Length), 7);
        SetChannelSample(2, AddSample(bytes), false);
        PlayChannel(2);
        const std::vector<uint8_t> out = Mix();
        const int32_t heard = c.Length < MixBufferBytes ? c.Length : MixBufferBytes;
        for (int32_t i = 0; i < MixBufferBytes; ++i) {
            ASSERT_EQ(out[static_cast<size_t>(i)], i < heard ? 7 : 0) << c.Length << " at " << i;
        }
        EXPECT_EQ(IsChannelPlaying(2), c.PlayingAfter) << c.Length;
    }
    // The 1103rd byte starts the next buffer; then the ended channel adds nothing.
    const std::vector<uint8_t> last = Mix();
    EXPECT_EQ(last[0], 7);
    EXPECT_EQ(last[1], 0);
    EXPECT_FALSE(IsChannelPlaying(2));
    EXPECT_EQ(Mix(), std::vector<uint8_t>(MixBufferBytes, 0));
}

// Wrapping subtracts the length instead of jumping to 0, so the fraction survives and the pitch
// stays even across the loop. In the last case 1102 steps are 110 rounds of ten plus two, so the
// end is the position after two steps, 2.75.
TEST_F(MixerTest, LoopWrapKeepsTheFraction) {
    struct Case {
        int32_t Length;
        uint32_t Start;
        uint32_t Step;
        std::vector<int32_t> Sources; // the source bytes of the first output bytes
        uint32_t EndPosition;         // after the whole buffer
    };
    const std::vector<Case> cases = {
        // 998.5 + 2.5 = 1001.0 wraps to 1.0; after 1102 steps, 998.5 + 2755 lies at 753.5.
        {1000, Fixed(998.5), Fixed(2.5), {998, 1, 3, 6, 8}, Fixed(753.5)},
        // 9.5 wraps to 4.5; 14.0 wraps to 9.0, still past the end, so back to 0.
        {5, 0, Fixed(9.5), {0, 4, 0, 4, 0}, 0},
        // 4.75 + 1.5 = 6.25 wraps to 1.25; the positions repeat every ten steps.
        {5, Fixed(4.75), Fixed(1.5), {4, 1, 2, 4, 0}, Fixed(2.75)},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::vector<uint8_t> ramp = Ramp(c.Length);
        SetChannelSample(0, AddSample(ramp), true);
        PlayChannel(0);
        // Set after PlayChannel, which puts the position back to 0. Writing Step directly gives
        // exact fractions that a rate would not.
        MixerChannels[0].Position = c.Start;
        MixerChannels[0].Step = c.Step;
        const std::vector<uint8_t> out = Mix();
        for (size_t i = 0; i < c.Sources.size(); ++i) {
            EXPECT_EQ(out[i], ramp[static_cast<size_t>(c.Sources[i])]) << c.Length << " at " << i;
        }
        EXPECT_EQ(MixerChannels[0].Position, c.EndPosition) << c.Length;
        EXPECT_TRUE(IsChannelPlaying(0));
    }
}

// The levels are powers of two, so the sum names the channels that were mixed: 15 means the first
// four, and channel 9 would have added 16.
TEST_F(MixerTest, AtMostFourChannelsInNumberOrder) {
    const int32_t channels[] = {0, 2, 4, 6, 9};
    int32_t level = 1;
    for (const int32_t channel : channels) {
        SetChannelSample(channel,
                         AddSample(std::vector<uint8_t>(4000, static_cast<uint8_t>(level))), true);
        PlayChannel(channel);
        level *= 2;
    }
    PlayChannel(1); // playing without a sample: not mixed and not counted
    EXPECT_EQ(Mix(), std::vector<uint8_t>(MixBufferBytes, 1 + 2 + 4 + 8));
    for (const int32_t channel : {0, 2, 4, 6}) {
        EXPECT_EQ(MixerChannels[channel].Position, 1102u << 16) << channel;
    }
    // The fifth channel is skipped, not advanced in silence: it stays marked as playing, with its
    // position still at the start.
    EXPECT_EQ(MixerChannels[9].Position, 0u);
    EXPECT_TRUE(IsChannelPlaying(9));
    EXPECT_TRUE(IsChannelPlaying(1));
}

// The step is rate * 65536 / sample rate, rounded down: 15000 gives 89164. Above 32767 the
// expected values are those of a rate halved until it fits, with the quotient doubled back: 32768
// gives 2 * 97391 = 194782, where direct division would give 194783. Rate 10 expects 297, the step
// of rate 50.
TEST_F(MixerTest, RateStepsThroughTheSample) {
    struct Case {
        int32_t SampleRate;
        int32_t Rate;
        uint32_t Step;
    };
    for (const Case c :
         {Case{11025, 15000, 89164}, Case{11025, 3000, 17832}, Case{11025, 100000, 594428},
          Case{11025, 10, 297}, Case{11025, 32767, 194777}, Case{11025, 32768, 194782},
          Case{1, INT32_MAX, 0}}) {
        SetUp();
        SetChannelSample(5, AddSample({1, 2, 3}, c.SampleRate), true);
        SetChannelRate(5, c.Rate);
        EXPECT_EQ(MixerChannels[5].Step, c.Step) << c.Rate;
    }
}

TEST_F(MixerTest, BindingResetsTheChannelAndCutsLongSamples) {
    const int32_t longSample = AddSample(std::vector<uint8_t>(40000, 1), 22050);
    // Playing and volume are changed first, so the checks below show that binding resets them.
    PlayChannel(7);
    SetChannelVolume(7, 10);
    SetChannelSample(7, longSample, false);
    const MixerChannel& channel = MixerChannels[7];
    EXPECT_FALSE(channel.Playing);
    EXPECT_EQ(channel.Sample, longSample);
    EXPECT_EQ(channel.Data, WaveSamples[longSample].Data);
    EXPECT_EQ(channel.Length, 32767);
    EXPECT_EQ(channel.SampleRate, 22050);
    // -1 marks a sample that plays once; a looping one has its loop start at 0.
    EXPECT_EQ(channel.LoopStart, -1);
    EXPECT_EQ(channel.Volume, 256);
    // 65536 is a step of 1.0. Binding ignores the sample's own 22050, which counts only once a
    // rate is set.
    EXPECT_EQ(channel.Step, 65536u);
    EXPECT_EQ(channel.Position, 0u);
    SetChannelSample(8, longSample, true);
    EXPECT_EQ(MixerChannels[8].LoopStart, 0);
}

TEST_F(MixerTest, ChannelWithoutSampleIsLeftAlone) {
    SetChannelRate(0, 15000);
    EXPECT_EQ(MixerChannels[0].Step, 0u);
    PlayChannel(0);
    EXPECT_TRUE(IsChannelPlaying(0));
    EXPECT_EQ(Mix(), std::vector<uint8_t>(MixBufferBytes, 0));

    // A failed load hands over -1 (or a slot never filled): the bound sample stays.
    const int32_t slot = AddSample({9, 9, 9});
    SetChannelSample(3, slot, true);
    SetChannelVolume(3, 50);
    // These are a failed load, the first unfilled slot and a number past the table. The call asks
    // for no loop, so a partial rebind would show as LoopStart -1 or volume 256.
    for (const int32_t sample : {-1, LoadedSampleCount, 16}) {
        SetChannelSample(3, sample, false);
        EXPECT_EQ(MixerChannels[3].Sample, slot);
        EXPECT_EQ(MixerChannels[3].LoopStart, 0);
        EXPECT_EQ(MixerChannels[3].Volume, 128);
    }
}

TEST_F(MixerTest, ChannelNumbersOutsideTheTableDoNothing) {
    const int32_t slot = AddSample({1, 2, 3});
    for (const int32_t channel : {-1, 16, INT32_MAX, INT32_MIN}) {
        SetChannelSample(channel, slot, true);
        SetChannelVolume(channel, 50);
        SetChannelRate(channel, 15000);
        PlayChannel(channel);
        StopChannel(channel);
        EXPECT_FALSE(IsChannelPlaying(channel));
    }
    // No call with a bad number may have landed in a real channel either.
    for (const MixerChannel& channel : MixerChannels) {
        EXPECT_EQ(channel.Data, nullptr);
        EXPECT_FALSE(channel.Playing);
    }
}

TEST_F(MixerTest, StopKeepsThePositionAndPlayRestarts) {
    SetChannelSample(0, AddSample(Ramp(3000)), true);
    PlayChannel(0);
    Mix();
    StopChannel(0);
    EXPECT_FALSE(IsChannelPlaying(0));
    EXPECT_EQ(MixerChannels[0].Position, 1102u << 16);
    // Byte 1102 of the ramp is 78, so a 0 here means the channel was not mixed.
    EXPECT_EQ(Mix()[0], 0);
    PlayChannel(0);
    EXPECT_EQ(MixerChannels[0].Position, 0u);
    // A restart reads ramp byte 1 here; going on from the kept position would give 79.
    EXPECT_EQ(Mix()[1], 1);
}

// The game thread drives the channels and reads the playing buffer while the mixer runs; every
// copy must show one whole mix, never a buffer being written.
TEST_F(MixerTest, ChannelOperationsAndCopiesRaceNothing) {
    // A steady 5 at full volume makes a finished mix all 5. Copies taken before the first mix
    // lands are all 0, from SetUp; a blend of the two means a torn copy.
    SetChannelSample(0, AddSample(std::vector<uint8_t>(5000, 5)), true);
    PlayChannel(0);
    std::thread mixer([] {
        for (int32_t i = 0; i < 2000; ++i) {
            MixNextBuffer();
        }
    });
    bool uniform = true;
    for (int32_t i = 0; i < 2000 && uniform; ++i) {
        // These calls restart the channel and set the values it already has, so they contend with
        // the mixer without changing what is heard.
        PlayChannel(0);
        SetChannelRate(0, 11025);
        SetChannelVolume(0, 100);
        uint8_t copy[MixBufferBytes];
        CopyPlayingBuffer(copy, MixBufferBytes);
        for (const uint8_t byte : copy) {
            uniform = uniform && byte == copy[0] && (byte == 0 || byte == 5);
        }
    }
    // Join before the checks and TearDown, which clears the channels the thread is still mixing.
    mixer.join();
    EXPECT_TRUE(uniform);
    EXPECT_TRUE(IsChannelPlaying(0));
}

} // namespace
