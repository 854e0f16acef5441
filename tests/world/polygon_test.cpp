// PlacePolygon's turn-and-mirror map.
#include "world/polygon.h"

#include "angles/angles.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacePolygonTest, TurnsAndMirrorsAboutTheVerticalAxis) {
    BuildAngleTables();
    const struct {
        int32_t angle, x, z, placedX, placedZ;
    } cases[] = {
        {0, 30, 40, 970, 2040},   // (X - x, Z + z)
        {90, 30, 40, 1040, 2030}, // (X + z, Z + x): each result from the old x and z
        {180, 30, 40, 1030, 1960}, {270, 30, 40, 960, 1970},  {360, 30, 40, 970, 2040},
        {45, 30, 40, 1007, 2049},  {45, -30, 40, 1049, 2007}, // -30 x 707 div 1000 truncates to
                                                              // -21, not -22
    };
    for (const auto& c : cases) {
        WorldPolygon p{};
        p.VertexCount = 3;
        p.X[0] = c.x;
        p.Z[0] = c.z;
        p.Y[0] = 17;
        p.X[3] = p.Z[3] = 5; // a triangle's unused vertex stays as it is
        p.CentreX = p.Extent = 9;
        PlacePolygon(p, 1000, 2000, c.angle);
        EXPECT_EQ(p.X[0], c.placedX) << c.angle << " " << c.x;
        EXPECT_EQ(p.Z[0], c.placedZ) << c.angle << " " << c.x;
        EXPECT_EQ(p.Y[0], 17);
        EXPECT_EQ(p.X[1], 1000); // the origin lands on the placing point
        EXPECT_EQ(p.Z[1], 2000);
        EXPECT_EQ(p.X[3], 5);
        EXPECT_EQ(p.Z[3], 5);
        EXPECT_EQ(p.CentreX, 9);
        EXPECT_EQ(p.Extent, 9);
    }
}

} // namespace
