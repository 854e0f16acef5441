// Exact pixels of the span, triangle and quadrilateral fills, and no write outside the frame.
#include "frame_guard.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t C = 7;

ScreenPoint P(int x, int y) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

TEST(FillSpan, ClipsToTheFrame) {
    const struct {
        int y, x1, x2;
        std::vector<PixelRun> runs;
    } cases[] = {
        {10, 399, 0, {{10, 0, 399}}},
        {5, -20, 10, {{5, 0, 10}}},
        {5, 390, 500, {{5, 390, 399}}},
        {5, 7, 7, {{5, 7, 7}}},
        {5, -5, -1, {}},
        {5, 400, 420, {}},
        {-1, 0, 10, {}},
        {200, 0, 10, {}},
        {199, 3, 1, {{199, 1, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.x1 << " " << c.x2);
        GuardedFrame frame;
        FillSpan(c.y, c.x1, c.x2, C);
        ExpectRuns(frame, C, c.runs);
    }
}

TEST(PutPixel, DropsPixelsOutsideTheFrame) {
    GuardedFrame frame;
    for (auto [x, y] : {std::pair{400, 0}, {0, -1}, {-1, 0}, {0, 200}, {-100000, 100000}}) {
        PutPixel(x, y, C);
    }
    PutPixel(399, 199, C);
    PutPixel(0, 0, C);
    ExpectRuns(frame, C, {{0, 0, 0}, {199, 399, 399}});
}

TEST(FillTriangle, FlatTopApexBelow) {
    GuardedFrame frame;
    FillTriangle(P(0, 0), P(4, 0), P(0, 4), C);
    ExpectRuns(frame, C, {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}, {4, 0, 0}});
}

TEST(FillTriangle, GeneralTriangleRowByRow) {
    const std::vector<PixelRun> rows = {{1, 2, 2}, {2, 2, 4}, {3, 3, 7}, {4, 3, 9},
                                        {5, 3, 8}, {6, 3, 7}, {7, 4, 5}, {8, 4, 4}};
    // The sort makes the argument order irrelevant when no two vertices share a row.
    std::array<ScreenPoint, 3> v = {P(2, 1), P(9, 4), P(4, 8)};
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.x < b.x; });
    do {
        GuardedFrame frame;
        FillTriangle(v[0], v[1], v[2], C);
        ExpectRuns(frame, C, rows);
    } while (std::next_permutation(v.begin(), v.end(), [](auto a, auto b) { return a.x < b.x; }));
}

TEST(FillTriangle, AllOnOneRowDrawsFirstToThirdArgument) {
    GuardedFrame frame;
    FillTriangle(P(0, 5), P(9, 5), P(4, 5), C);
    ExpectRuns(frame, C, {{5, 0, 4}});
}

std::vector<PixelRun> Rectangle() {
    std::vector<PixelRun> runs;
    for (int y = 1; y <= 6; ++y) {
        runs.push_back({y, 1, 8});
    }
    return runs;
}

TEST(FillQuad, RectangleInEveryArgumentOrder) {
    std::array<int, 4> order = {0, 1, 2, 3};
    const ScreenPoint corners[] = {P(1, 1), P(8, 1), P(8, 6), P(1, 6)};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3]);
        GuardedFrame frame;
        FillQuad(corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]], C);
        ExpectRuns(frame, C, Rectangle());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FillQuad, DiamondInBothOrders) {
    std::vector<PixelRun> runs;
    for (int y = 0; y <= 10; ++y) {
        const int half = y <= 5 ? y : 10 - y;
        runs.push_back({y, 5 - half, 5 + half});
    }
    for (const auto& v : {std::array{P(5, 0), P(10, 5), P(5, 10), P(0, 5)},
                          std::array{P(5, 0), P(0, 5), P(5, 10), P(10, 5)}}) {
        GuardedFrame frame;
        FillQuad(v[0], v[1], v[2], v[3], C);
        ExpectRuns(frame, C, runs);
    }
}

TEST(FillQuad, TopRowTieBreakDecidesTheOutline) {
    GuardedFrame first;
    FillQuad(P(5, 4), P(10, 4), P(26, 5), P(8, 18), C);
    EXPECT_EQ(first.CountOf(C), 166);
    GuardedFrame swapped;
    FillQuad(P(10, 4), P(5, 4), P(26, 5), P(8, 18), C);
    EXPECT_EQ(swapped.CountOf(C), 133);
    // The missing pixels are the wedge left of the edge from (10,4) down to (8,18).
    for (int32_t i = 0; i < FrameBytes; ++i) {
        EXPECT_FALSE(swapped.Pixels()[i] == C && first.Pixels()[i] != C) << i;
    }
}

TEST(FillQuad, DegenerateRowsAndRepeatedVertices) {
    GuardedFrame allOnOneRow;
    FillQuad(P(3, 2), P(9, 2), P(-4, 2), P(6, 2), C);
    ExpectRuns(allOnOneRow, C, {{2, 0, 9}});
    GuardedFrame threeOnTop;
    FillQuad(P(0, 0), P(8, 0), P(4, 0), P(4, 4), C);
    EXPECT_EQ(threeOnTop.At(4, 4), C);
    EXPECT_EQ(threeOnTop.At(0, 0), C);
    EXPECT_EQ(threeOnTop.At(8, 0), C);
    EXPECT_TRUE(threeOnTop.GuardsIntact());
    GuardedFrame repeated;
    FillQuad(P(5, 5), P(5, 5), P(5, 5), P(5, 9), C);
    ExpectRuns(repeated, C, {{5, 5, 5}, {6, 5, 5}, {7, 5, 5}, {8, 5, 5}, {9, 5, 5}});
}

TEST(Fills, PolygonsFarOffScreenLeaveTheFrameAlone) {
    GuardedFrame frame;
    const int16_t lo = -32768, hi = 32767;
    FillTriangle(P(-500, -500), P(-10, -300), P(-300, -1), C);
    FillTriangle(P(400, 0), P(800, 100), P(500, 199), C);
    FillQuad(P(0, 200), P(399, 200), P(399, 900), P(0, 900), C);
    FillQuad(P(lo, lo), P(lo, lo + 10), P(lo + 5, lo + 5), P(lo + 1, lo), C);
    FillTriangle(P(hi, hi), P(hi - 3, hi), P(hi, hi - 3), C);
    ExpectRuns(frame, C, {});
}

// Edges with exact slopes of 1/16 that start thousands of rows above the frame: each visible
// row must show the true line rounded to the nearest pixel, whether the rows above were walked
// or skipped, and whether the skipped rows belong to one segment or to several.
TEST(Fills, EdgesFromFarAboveReachEachVisibleRowExactly) {
    const auto lineColumn = [](int y, int x0) { return x0 + (y + 2000 + 8) / 16; };
    const struct {
        const char* Name;
        void (*Draw)();
        int LeftX0;  // the left edge's column at row -2000, or -1 for the frame's left edge
        int RightX0; // the same for the right edge
    } cases[] = {
        {"parallelogram",
         [] { FillQuad(P(0, -2000), P(100, -2000), P(350, 2000), P(250, 2000), C); }, 0, 100},
        // The middle vertex lies above the frame: the long edge goes on across a whole
        // segment that never shows.
        {"triangle", [] { FillTriangle(P(0, -2000), P(-500, -1000), P(250, 2000), C); }, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GuardedFrame frame;
        c.Draw();
        std::vector<PixelRun> runs;
        for (int y = 0; y < FrameHeight; ++y) {
            const int left = c.LeftX0 < 0 ? 0 : lineColumn(y, c.LeftX0);
            runs.push_back({y, left, lineColumn(y, c.RightX0)});
        }
        ExpectRuns(frame, C, runs);
    }
}

TEST(Fills, HugePolygonsAreClippedToTheFrame) {
    GuardedFrame frame;
    FillQuad(P(-16000, -16000), P(16000, -16000), P(16000, 16000), P(-16000, 16000), C);
    EXPECT_EQ(frame.CountOf(C), FrameBytes);
    EXPECT_TRUE(frame.GuardsIntact());
    // Beyond the renderer's range the edges wrap, but the spans stay clipped.
    GuardedFrame wild;
    const int16_t lo = -32768, hi = 32767;
    FillTriangle(P(lo, lo), P(hi, 0), P(lo, hi), C);
    FillQuad(P(lo, 0), P(hi, lo), P(hi, hi), P(0, hi), 9);
    FillQuad(P(hi, 100), P(lo, 50), P(lo, 150), P(hi, 199), 11);
    EXPECT_TRUE(wild.GuardsIntact());
}

TEST(Fills, ArbitraryCoordinatesNeverWriteOutside) {
    GuardedFrame frame;
    uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int16_t>(seed >> 16);
    };
    for (int i = 0; i < 3000; ++i) {
        FillTriangle(P(next(), next()), P(next(), next()), P(next(), next()), C);
        FillQuad(P(next(), next()), P(next(), next()), P(next(), next()), P(next(), next()), C);
    }
    EXPECT_TRUE(frame.GuardsIntact());
    EXPECT_GT(frame.CountOf(C), 0);
}

} // namespace
