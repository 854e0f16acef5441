// Loading wave files into the sample slots.
#include "sound/wave_samples.h"

#include "../platform/wave_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace wave_bytes;

// Loads wave files through LoadWave and checks what arrives in the global table WaveSamples and
// its counter LoadedSampleCount. A load that succeeds takes the next slot and puts its number in
// the caller's variable; one that fails puts -1 there. The slots outlive a test, so the fixture
// empties them before and after each one, and the expected slot numbers count from 0. The last
// test reads the game's own sounds and needs KARTLOOP_SOURCE_DIR to find them.
class WaveSamplesTest : public ::testing::Test {
  protected:
    // The game keeps its samples for the whole run; the tests start each case with empty slots.
    void SetUp() override {
        // The count says which slots own an array, so it may only go to 0 after the loop.
        // FileName, Length and SampleRate keep their old values.
        for (int32_t i = 0; i < LoadedSampleCount; ++i) {
            delete[] WaveSamples[i].Data;
            WaveSamples[i].Data = nullptr;
        }
        LoadedSampleCount = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(WaveSamplesTest, BytesAreQuarteredIntoTheNextSlot) {
    // The length 5 is given because the text holds a zero byte, which would otherwise end it. Each
    // byte is divided by 4, rounding down: 255 gives 63 (0x3F), 128 gives 32 (0x20), 3 gives 0 and
    // 4 gives 1.
    const TempFile path("load_plain.wav", Wave(11025, std::string("\xFF\x80\x03\x00\x04", 5)));
    int32_t sample = 99;
    LoadWave(path.c_str(), sample);
    ASSERT_EQ(sample, 0);
    EXPECT_EQ(LoadedSampleCount, 1);
    const WaveSample& slot = WaveSamples[0];
    EXPECT_STREQ(slot.FileName, path.c_str());
    EXPECT_EQ(slot.Length, 5);
    EXPECT_EQ(slot.SampleRate, 11025);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(slot.Data), 5),
              std::string("\x3F\x20\x00\x00\x01", 5));
}

TEST_F(WaveSamplesTest, AnyFormatLoadsAsBytes) {
    // The header's channels and sample width change nothing: four data bytes stay four samples, so
    // 0xFC becomes 0x3F and 0x7F becomes 0x1F.
    const TempFile path(
        "load_stereo16.wav",
        Riff(Format(44100, 2, 16) + Chunk("data", std::string("\x00\x80\xFC\x7F", 4))));
    int32_t sample = -1;
    LoadWave(path.c_str(), sample);
    ASSERT_EQ(sample, 0);
    EXPECT_EQ(WaveSamples[0].SampleRate, 44100);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(WaveSamples[0].Data), 4),
              std::string("\x00\x20\x3F\x1F", 4));
}

TEST_F(WaveSamplesTest, FailedLoadGivesItsSlotBack) {
    const TempFile impact("load_impact.wav", Wave(11025, "\x40\x40"));
    const TempFile notWave("load_not_wave.wav", "just some text");
    for (const std::string& failing : {::testing::TempDir() + "missing_car.wav", notWave.Path}) {
        // Both rounds run inside one test, so the slots must be emptied by hand for the impact
        // sound to be due in slot 0 again.
        SetUp();
        LoadWave(failing.c_str(), CarSample);
        LoadWave(impact.c_str(), ImpactSample);
        EXPECT_EQ(CarSample, -1) << failing;
        EXPECT_EQ(ImpactSample, 0) << failing;
        EXPECT_EQ(LoadedSampleCount, 1) << failing;
        EXPECT_EQ(WaveSamples[0].Data[0], 0x10) << failing;
    }
}

TEST_F(WaveSamplesTest, LoadsBeyondTheSlotsAreRefused) {
    const TempFile path("load_many.wav", Wave(8000, "\x08"));
    int32_t sample = -1;
    for (int32_t i = 0; i < WaveSampleSlots; ++i) {
        LoadWave(path.c_str(), sample);
        ASSERT_EQ(sample, i);
    }
    LoadWave(path.c_str(), sample);
    EXPECT_EQ(sample, -1);
    EXPECT_EQ(LoadedSampleCount, WaveSampleSlots);
}

// A 2 GiB data chunk (sparse on disk) is read only as far as the mixer can play it: the slot
// holds the first MaxSampleBytes bytes, never an allocation of the declared size.
TEST_F(WaveSamplesTest, AHugeWaveKeepsOnlyWhatCanBePlayed) {
    // One more than the largest int32_t, so the declared size does not fit a signed 32-bit length.
    constexpr uint32_t huge = 0x80000000u;
    // The first 44 bytes are the headers: 12 for RIFF, 24 for the format chunk and 8 for the data
    // chunk's name and size.
    const std::string head = Riff(Format(11025) + Chunk("data", "", huge)).substr(0, 44);
    const TempFile path("load_huge.wav", head + std::string(MaxSampleBytes + 1, '\xFF'));
    // Truncate lengthens the file here; the added part reads as zeros. Only the bytes written
    // before it can give 0x3F in the count below.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(head.size() + huge)), 0);
    int32_t sample = -1;
    LoadWave(path.c_str(), sample);
    ASSERT_EQ(sample, 0);
    ASSERT_EQ(WaveSamples[0].Length, MaxSampleBytes);
    EXPECT_EQ(std::count(WaveSamples[0].Data, WaveSamples[0].Data + MaxSampleBytes, 0x3F),
              MaxSampleBytes);
}

// The files the game ships: they load, fit the mixer, and the engine loops without a click.
TEST_F(WaveSamplesTest, ShippedSoundsSuitTheMixer) {
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "KARTLOOP_SOURCE_DIR names the repository";
    const std::string data = std::string(source) + "/data/";
    LoadWave((data + "car.wav").c_str(), CarSample);
    LoadWave((data + "impact.wav").c_str(), ImpactSample);
    ASSERT_EQ(CarSample, 0);
    ASSERT_EQ(ImpactSample, 1);
    for (const WaveSample& sound : {WaveSamples[0], WaveSamples[1]}) {
        EXPECT_EQ(sound.SampleRate, 11025) << sound.FileName;
        EXPECT_LE(sound.Length, MaxSampleBytes) << sound.FileName;
        EXPECT_GT(sound.Length, 1102) << sound.FileName;
    }
    const WaveSample& car = WaveSamples[0];
    EXPECT_EQ(car.Length % 160, 0) << "a whole number of engine revolutions";
    int32_t largestStep = 0;
    for (int32_t i = 1; i < car.Length; ++i) {
        largestStep = std::max(largestStep, std::abs(car.Data[i] - car.Data[i - 1]));
    }
    // In a loop the last sample is followed by the first, so this pair is the joint that would
    // click.
    EXPECT_LE(std::abs(car.Data[0] - car.Data[car.Length - 1]), 1);
    EXPECT_GE(largestStep, 4) << "a note, not a flat line";
    // The crash dies away to the centre level.
    const WaveSample& impact = WaveSamples[1];
    // 32 is the middle byte value 128 divided by 4.
    for (int32_t i = impact.Length - 200; i < impact.Length; ++i) {
        ASSERT_NEAR(impact.Data[i], 32, 1) << i;
    }
}

} // namespace
