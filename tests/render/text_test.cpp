// HUD text pixels, the 80-character cut, transparency, the font's fixed glyphs and time strings.
#include "frame_guard.h"
#include "render/text.h"

#include <string>

namespace {

// The tests draw into a GuardedFrame and compare exact pixels, or read the font table directly. A
// glyph is eight bytes at code * 8, one per row from the top, with the high bit leftmost. DrawText
// lays each text row out as one linear run of bytes in the image, which explains the wrapping and
// dropping the later tests expect. DrawTime is checked against DrawText by drawing the expected
// string into a second frame.
TEST(HudFont, IsTheSharedFontWithTheFixedGlyphs) {
    EXPECT_EQ(HudFont, BitmapFont);
    const struct {
        unsigned char code;
        uint8_t rows[8];
    } glyphs[] = {
        {'0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
        {'4', {0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x1E, 0x00}},
        {'9', {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00}},
        {':', {0x00, 0x30, 0x30, 0x00, 0x00, 0x30, 0x30, 0x00}},
        {'M', {0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0x00}},
        {'S', {0x78, 0xCC, 0xE0, 0x70, 0x1C, 0xCC, 0x78, 0x00}},
        {'T', {0xFC, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x00}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {255, {0, 0, 0, 0, 0, 0, 0, 0}},
        {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& g : glyphs) {
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(HudFont[g.code * 8 + r], g.rows[r]) << int{g.code} << " row " << r;
        }
    }
    // Every printable character and every shade, box-drawing and block glyph has ink.
    for (auto [first, last] : {std::pair{33, 126}, std::pair{176, 223}}) {
        for (int c = first; c <= last; ++c) {
            // The sum of the eight row bytes is zero only if no bit of the glyph is set.
            int ink = 0;
            for (int r = 0; r < 8; ++r) {
                ink += HudFont[c * 8 + r];
            }
            EXPECT_GT(ink, 0) << c;
        }
    }
}

// Gives the x of every pixel of that colour in one row, left to right, so a whole row can be
// compared at once.
std::vector<int> Columns(GuardedFrame& Frame, int Row, uint8_t Colour) {
    std::vector<int> columns;
    for (int x = 0; x < FrameWidth; ++x) {
        if (Frame.At(x, Row) == Colour) {
            columns.push_back(x);
        }
    }
    return columns;
}

TEST(DrawText, LapLabelPixels) {
    GuardedFrame frame;
    DrawText(10, 10, 31, "LAP:");
    EXPECT_EQ(Columns(frame, 10, 31), (std::vector<int>{11, 12, 20, 21, 26, 27, 28, 29, 30, 31}));
    // Characters are 8 columns apart, so the colon starts at 10 + 3 * 8 = 34, and its second row,
    // 0x30, lights columns 36 and 37. The glyphs cover rows 10 to 17, which is why 9 and 18 must
    // be empty.
    EXPECT_EQ(Columns(frame, 11, 31),
              (std::vector<int>{11, 12, 19, 20, 21, 22, 27, 28, 31, 32, 36, 37}));
    EXPECT_TRUE(Columns(frame, 9, 31).empty());
    EXPECT_TRUE(Columns(frame, 18, 31).empty());
}

TEST(DrawText, ZeroBitsLeaveTheBackgroundAndLongTextIsCut) {
    GuardedFrame frame;
    // A background other than 0 shows whether unset bits are skipped or written as black.
    std::fill_n(frame.Pixels(), FrameBytes, uint8_t{150});
    DrawText(0, 20, 219, std::string(81, static_cast<char>(219)).c_str());
    // Each glyph row runs on linearly for 640 bytes, into the next image row; the last one
    // ends at column 239 of row 28, where an 81st block would have gone on to 247.
    EXPECT_EQ(frame.CountOf(219), 8 * FrameWidth + 240);
    EXPECT_EQ(frame.At(239, 28), 219);
    EXPECT_EQ(frame.At(240, 28), 150);
    DrawText(100, 100, 31, "I");
    EXPECT_EQ(frame.At(100, 100), 150); // the I's leftmost column is blank
    EXPECT_EQ(frame.At(101, 100), 31);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST(DrawText, TextReachingOutsideTheImageDropsThoseRowsOnly) {
    GuardedFrame frame;
    DrawText(0, 196, 219, "\xDB");
    DrawText(-8, 0, 219, "\xDB\xDB");
    DrawText(396, 199, 219, "\xDB\xDB\xDB");
    DrawText(2147483600, 2147483600, 219, "ABC");
    // The first call keeps rows 196 to 199, 4 * 8 pixels. The second starts 8 bytes before each
    // row: row 0 would begin before the image and is dropped whole, while rows 1 to 7 begin at the
    // end of the row above and keep all 16 pixels. The third runs past the last byte, and the
    // fourth lies far outside, so neither adds any.
    EXPECT_EQ(frame.CountOf(219), 4 * 8 + 7 * 16);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST(DrawTime, Strings) {
    // There are 18.2 ticks to a second and 1092 to a minute, and fractions are cut off: 18 ticks
    // are 0.989 s, shown as 98. The tens of minutes are one character counted up from '0', so 100
    // minutes give ':' and 110 give ';'. For the largest value the tens are 196656, and '0' plus
    // that, kept to 8 bits, is 96, the backquote.
    const struct {
        int32_t ticks;
        const char* text;
    } cases[] = {{0, "00:00:00"},      {182, "00:10:00"},       {1, "00:00:05"},
                 {1092, "01:00:00"},   {18, "00:00:98"},        {109200, ":0:00:00"},
                 {120120, ";0:00:00"}, {2147483647, "`0:06:97"}};
    for (const auto& c : cases) {
        // Neither drawing function is handed a frame, so each frame is made just before the call
        // meant for it.
        GuardedFrame timeFrame;
        DrawTime(138, 10, c.ticks, 20);
        GuardedFrame textFrame;
        DrawText(138, 10, 20, c.text);
        EXPECT_TRUE(
            std::equal(timeFrame.Pixels(), timeFrame.Pixels() + FrameBytes, textFrame.Pixels()))
            << c.ticks;
        // Two frames with nothing drawn would also be equal.
        EXPECT_GT(timeFrame.CountOf(20), 0);
    }
}

} // namespace
