// The audio output's DC blocker: every level comes out on the centre, notes keep their swing.
#include "platform/media/steady_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Feeds 8-bit samples to the offset remover and checks that any steady level ends on the centre
// while a note around it keeps its shape. The remover changes the buffer in place and carries what
// it has learnt in a SteadyOffset from call to call, so each test keeps one object for the whole
// of a sound. The time limit is counted in samples: 1102 of them last a tenth of a second at 11025
// samples a second.
constexpr int32_t TenthOfASecond = 1102;

// A square wave of Swing either side of Level, Period samples long, for Count samples.
std::vector<uint8_t> Square(int32_t Level, int32_t Swing, int32_t Period, int32_t Count) {
    std::vector<uint8_t> samples(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i) {
        const bool high = i % Period < Period / 2;
        // Level plus and minus Swing must stay within 0 to 255 or the cast wraps round; 31 with a
        // swing of 20 gives 51 and 11.
        samples[static_cast<size_t>(i)] = static_cast<uint8_t>(Level + (high ? Swing : -Swing));
    }
    return samples;
}

double Mean(const uint8_t* Samples, int32_t Count) {
    // The start value 0.0 makes the sum a double, so the division keeps its fraction. Count must
    // not be zero.
    return std::accumulate(Samples, Samples + Count, 0.0) / Count;
}

TEST(SteadyOffset, AStartOnAnyLevelComesOutOnTheCentreFromTheFirstSample) {
    for (const int32_t level : {0, 31, 128, 200, 255}) {
        SteadyOffset offset;
        std::vector<uint8_t> samples(256, static_cast<uint8_t>(level));
        RemoveSteadyOffset(offset, samples.data(), 256);
        EXPECT_EQ(std::count(samples.begin(), samples.end(), OutputCentre), 256) << level;
    }
}

TEST(SteadyOffset, AChangeOfLevelSettlesOnTheCentreWithinATenthOfASecond) {
    struct Case {
        int32_t From;
        int32_t To;
    };
    for (const Case c : {Case{31, 0}, Case{0, 31}, Case{31, 128}, Case{128, 0}}) {
        SteadyOffset offset;
        std::vector<uint8_t> before(512, static_cast<uint8_t>(c.From));
        RemoveSteadyOffset(offset, before.data(), 512);
        // Of these 2204 samples the one at index 1102 may still be one step off the centre, but
        // the last must sit exactly on it.
        std::vector<uint8_t> after(2 * TenthOfASecond, static_cast<uint8_t>(c.To));
        RemoveSteadyOffset(offset, after.data(), static_cast<int32_t>(after.size()));
        const uint8_t settled = after[TenthOfASecond];
        EXPECT_GE(settled, OutputCentre - 1) << c.From << " to " << c.To;
        EXPECT_LE(settled, OutputCentre + 1) << c.From << " to " << c.To;
        EXPECT_EQ(after.back(), OutputCentre) << c.From << " to " << c.To;
    }
}

TEST(SteadyOffset, TheEngineNoteKeepsItsSwingAroundTheCentre) {
    // The engine at rest: about 50 Hz, one revolution in 220 samples, around the mix's 31.
    SteadyOffset offset;
    std::vector<uint8_t> note = Square(31, 20, 220, 20 * 220);
    RemoveSteadyOffset(offset, note.data(), static_cast<int32_t>(note.size()));
    // Starts at sample 4180, the last of 20 periods, so the filter has had 19 of them to settle.
    const uint8_t* last = note.data() + 19 * 220;
    const auto [low, high] = std::minmax_element(last, last + 220);
    // The input swings from 11 to 51, which is 40; the filter may take at most 4 of that.
    EXPECT_GE(*high - *low, 36) << "of the 40 that went in";
    EXPECT_NEAR(Mean(last, 220), OutputCentre, 1.0);
}

TEST(SteadyOffset, APauseInBetweenKeepsTheMeanForTheResume) {
    SteadyOffset offset;
    std::vector<uint8_t> first(1000, 31);
    RemoveSteadyOffset(offset, first.data(), 1000);
    RemoveSteadyOffset(offset, first.data(), 0); // a callback while paused plays nothing
    // The first buffer was changed in place and now holds the output, so the resume needs fresh
    // samples at 31.
    std::vector<uint8_t> resumed(10, 31);
    RemoveSteadyOffset(offset, resumed.data(), 10);
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), OutputCentre), 10);
}

} // namespace
