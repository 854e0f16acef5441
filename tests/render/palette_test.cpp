// The palette's colour set, both ramps and the black remainder.
#include "render/palette.h"

#include <gtest/gtest.h>

namespace {

// The rows take both ends of the block of 16 base colours and its copy, then points along the
// ramps at 100 to 149 and 150 to 199. Entries 198 and 199 are both expected to be 0, 160, 0.
TEST(BuildPalette, TellingEntries) {
    BuildPalette(Palette);
    const struct {
        int index, red, green, blue, options;
    } rows[] = {
        {0, 0, 0, 0, 0},         {16, 0, 0, 0, 1},        {1, 0, 0, 120, 0},
        {7, 120, 120, 120, 0},   {8, 120, 120, 120, 0},   {23, 120, 120, 120, 1},
        {24, 120, 120, 120, 1},  {20, 120, 0, 0, 1},      {26, 120, 240, 120, 1},
        {31, 240, 240, 240, 1},  {13, 240, 120, 240, 0},  {100, 0, 200, 200, 1},
        {101, 3, 200, 200, 1},   {120, 62, 212, 212, 1},  {140, 125, 225, 225, 1},
        {149, 153, 230, 230, 1}, {150, 120, 220, 120, 1}, {160, 96, 208, 96, 1},
        {175, 60, 188, 60, 1},   {190, 20, 168, 20, 1},   {198, 0, 160, 0, 1},
        {199, 0, 160, 0, 1},
    };
    for (const auto& r : rows) {
        const PaletteEntry& e = Palette[r.index];
        EXPECT_EQ(e.Red, r.red) << r.index;
        EXPECT_EQ(e.Green, r.green) << r.index;
        EXPECT_EQ(e.Blue, r.blue) << r.index;
        EXPECT_EQ(e.Options, r.options) << r.index;
    }
    // Options is left out of this comparison because it differs by design: the rows above expect 0
    // below entry 16 and 1 from there on.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Palette[i].Red, Palette[i + 16].Red) << i;
        EXPECT_EQ(Palette[i].Green, Palette[i + 16].Green) << i;
        EXPECT_EQ(Palette[i].Blue, Palette[i + 16].Blue) << i;
    }
}

TEST(BuildPalette, UnlistedEntriesAreBlackEvenAfterARebuild) {
    // Junk goes in first, so an entry that BuildPalette merely skipped would still sum to 36
    // instead of 0.
    for (PaletteEntry& e : Palette) {
        e = {9, 9, 9, 9};
    }
    BuildPalette(Palette);
    // 32, 99 and 200 sit right against the filled ranges, where a loop running one too far would
    // show.
    for (int i : {32, 64, 99, 200, 230, 255}) {
        const PaletteEntry& e = Palette[i];
        EXPECT_EQ(e.Red + e.Green + e.Blue + e.Options, 0) << i;
    }
}

} // namespace
