// The angle tables' telling rows and the integer routines' edge values.
#include "angles/angles.h"

#include <gtest/gtest.h>

namespace {

// Pins the angle tables and the integer routines to values in whole degrees, with sines and
// cosines held as thousandths. The suite setup fills the shared tables once before the first test,
// and the tests then only read them. Rows near a rounding step or a quadrant's edge show how each
// result is rounded.
class AnglesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        BuildAngleTables();
        BuildArcSinTable();
    }
};

TEST_F(AnglesTest, SineAndCosineRows) {
    const struct {
        int angle, sine;
    } rows[] = {{1, 17},    {30, 500}, {45, 707},    {60, 866},  {89, 1000},
                {90, 1000}, {180, 0},  {270, -1000}, {359, -17}, {360, 0}};
    // Rounded to nearest, not cut: sin 89 is 0.99985, which gives 1000.
    for (const auto& r : rows) {
        EXPECT_EQ(SinTable[r.angle], r.sine) << r.angle;
    }
    for (int i = 0; i <= 90; ++i) {
        EXPECT_EQ(CosTable[i], SinTable[90 - i]) << i;
    }
    EXPECT_EQ(CosTable[180], -1000);
    EXPECT_EQ(CosTable[360], 1000);
}

TEST_F(AnglesTest, ArcTanRows) {
    // The index is the tangent times 100: 3 means 0.03, or 1.72 degrees, which rounds to 2.
    const int start[] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(ArcTanTable[i], start[i]) << i;
    }
    EXPECT_EQ(ArcTanTable[50], 27);
    EXPECT_EQ(ArcTanTable[99], 45);
    EXPECT_EQ(ArcTanTable[100], 45);
}

TEST_F(AnglesTest, ArcSinRowsAndRange) {
    const struct {
        int index, angle;
    } rows[] = {{-100, 270}, {-99, 278}, {-50, 330}, {-1, 359}, {0, 0},   {1, 1},
                {5, 3},      {10, 6},    {50, 30},   {99, 82},  {100, 90}};
    // Negative sines wrap up by a full turn: -50 is -30 degrees, held as 330.
    for (const auto& r : rows) {
        EXPECT_EQ(ArcSinTable[r.index], r.angle) << r.index;
    }
    for (int k = -100; k <= 100; ++k) {
        EXPECT_FALSE(ArcSinTable[k] > 90 && ArcSinTable[k] < 270) << k;
    }
}

TEST_F(AnglesTest, ScaledProductsTruncateTowardZero) {
    // -7 * 500 / 1000 is -3.5; rounding down would give -4.
    EXPECT_EQ(ScaledSin(-7, 30), -3);
    EXPECT_EQ(ScaledCos(1000, 60), 500);
    EXPECT_EQ(ScaledSin(12345, 0), 0);
    EXPECT_EQ(ScaledSin(12345, 360), 0);
    EXPECT_EQ(ScaledCos(-3500, 0), -3500);
}

TEST_F(AnglesTest, BearingQuadrantsAndTruncation) {
    const struct {
        int a, b, bearing;
    } rows[] = {{0, 0, 0},      {7, 0, 0},       {0, 7, 90},     {-3, 0, 180},  {0, -7, 270},
                {5, 5, 45},     {-5, 5, 135},    {-5, -5, 225},  {5, -5, 315},  {100, 1, 1},
                {1000, 1, 0},   {1000, -1, 360}, {1, 100, 89},   {-1, 100, 91}, {-1, -100, 269},
                {1, -100, 271}, {-100, 1, 179},  {-100, -1, 181}};
    // A tiny negative b gives 360, not 0, so both ends of the turn can come back.
    for (const auto& r : rows) {
        EXPECT_EQ(Bearing(r.a, r.b), r.bearing) << r.a << ", " << r.b;
    }
}

TEST_F(AnglesTest, NormaliseAngleEnds) {
    const struct {
        int in, out;
    } rows[] = {{540, 180}, {-540, -180}, {181, -179}, {-181, 179}, {-900, -180},
                {180, 180}, {-180, -180}, {0, 0},      {359, -1},   {720, 0}};
    // Both 180 and -180 stay as they are, and 540 and -540 keep their signs.
    for (const auto& r : rows) {
        EXPECT_EQ(NormaliseAngle(r.in), r.out) << r.in;
    }
}

} // namespace
