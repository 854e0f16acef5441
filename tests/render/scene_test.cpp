// Projection, near-plane clipping, the cheap rejections and the car drawing of the scene renderer.
#include "angles/angles.h"
#include "frame_guard.h"
#include "frame_state.h"
#include "render/scene.h"

#include <initializer_list>
#include <memory>

namespace {

// Checks how world polygons become screen points and how a whole scene is painted. The Projection
// tests set the global view with SetView, pass a polygon built by Polygon to ProjectPolygon and
// compare the resulting points; the Scene tests fill the world's polygon list and the car table,
// call RenderScene through Render and count colours in the guarded frame. Both suites build the
// angle tables once, before their first test. A separate test covers the sorting of cars by
// distance, which sets their painting order.
struct Vertex {
    int32_t x, y, z;
};

// Builds a polygon from its corners, in the order given; the list must fit the coordinate arrays.
// The centre stays at 0, so a test of the view distance has to set it. With the default Extent of
// 0, vertex 0 itself must be at depth 125 or more, or the polygon is rejected as behind the
// camera.
WorldPolygon Polygon(std::initializer_list<Vertex> Vertices, int32_t Extent = 0,
                     int32_t Facing = -1) {
    WorldPolygon p{};
    p.Extent = Extent;
    p.Facing = Facing;
    p.ViewDistance = 100000;
    for (const Vertex& v : Vertices) {
        p.X[p.VertexCount] = v.x;
        p.Y[p.VertexCount] = v.y;
        p.Z[p.VertexCount] = v.z;
        ++p.VertexCount;
    }
    return p;
}

// Needed before ProjectPolygon is called directly, since the view is global and would otherwise be
// whatever an earlier test left.
void SetView(int32_t X, int32_t Y, int32_t Z, int32_t Heading) {
    ViewX = X;
    ViewY = Y;
    ViewZ = Z;
    ViewHeading = Heading;
}

// Goes by the count after clipping, which can be higher or lower than the number of corners passed
// in.
std::vector<std::pair<int, int>> Points(const ProjectedPolygonRecord& P) {
    std::vector<std::pair<int, int>> points;
    for (int32_t i = 0; i < P.VertexCount; ++i) {
        points.emplace_back(P.Points[i].x, P.Points[i].y);
    }
    return points;
}

using PointList = std::vector<std::pair<int, int>>;

class Projection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    ProjectedPolygonRecord out{};
};

TEST_F(Projection, PointsInFrontOfTheCamera) {
    SetView(0, 0, 0, 0);
    ProjectPolygon(Polygon({{250, 0, 500}, {-250, 50, 500}, {0, 0, 500}}), out);
    ASSERT_TRUE(out.Visible);
    // The screen centre is (199, 99) and the scale 125 / depth. For the second vertex, 250 * 125 /
    // 500 = 62.5 is cut to 62, giving column 199 - 62 = 137, and 50 up gives 12, so row 99 - 12 =
    // 87. Fractions are dropped towards the centre on both sides.
    EXPECT_EQ(Points(out), (PointList{{261, 99}, {137, 87}, {199, 99}}));
}

TEST_F(Projection, GroundQuadrilateralsCutByTheNearPlane) {
    // A ViewY of -100 puts the ground at y = 0 below the middle of the picture: at depth 1000 it
    // lies 100 * 125 / 1000 = 12 rows down, on row 111.
    SetView(0, -100, 0, 0);
    ProjectPolygon(Polygon({{-200, 0, 50}, {-200, 0, 1000}, {200, 0, 1000}, {200, 0, 50}}, 1031),
                   out);
    ASSERT_TRUE(out.Visible);
    // Depth keeps the vertex's own depth of 50, although the point drawn for it lies on the near
    // plane at 125.
    EXPECT_EQ(out.Depth[0], 50);
    EXPECT_EQ(out.Depth[1], 1000);
    EXPECT_EQ(Points(out), (PointList{{-1, 199}, {174, 111}, {224, 111}, {399, 199}}));

    ProjectPolygon(Polygon({{-200, 0, 1000}, {200, 0, 1000}, {200, 0, 500}, {-200, 0, 25}}, 1031),
                   out);
    ASSERT_TRUE(out.Visible);
    // The corner at depth 25 is replaced by two cuts at depth 125. The edge from (200, 500) to
    // (-200, 25) crosses there at x = -115.8, so column 199 - 115 = 84; the other edge crosses at
    // x = -200, column -1.
    EXPECT_EQ(Points(out), (PointList{{174, 111}, {224, 111}, {249, 124}, {84, 199}, {-1, 199}}));
}

TEST_F(Projection, HeadingNinetyLooksAlongX) {
    SetView(0, 0, 0, 90);
    ProjectPolygon(Polygon({{500, 0, 0}, {500, 0, 100}, {500, 40, 0}}), out);
    ASSERT_TRUE(out.Visible);
    // Facing +x, +z lies to the left: z = 100 at depth 500 moves the point 25 columns left, to
    // 174.
    EXPECT_EQ(Points(out), (PointList{{199, 99}, {174, 99}, {199, 89}}));
}

TEST_F(Projection, VerticesBehindTheNearPlaneChangeThePointCount) {
    SetView(0, 0, 0, 0);
    const struct {
        int32_t depths[4];
        bool visible;
        int32_t points;
    } cases[] = {
        {{125, 125, 125, 125}, true, 4}, // exactly on the near plane counts as in front
        {{124, 300, 300, 300}, true, 5}, {{124, 124, 300, 300}, true, 4},
        {{124, 124, 124, 300}, true, 3}, {{124, 124, 124, 124}, false, 0},
    };
    // Cutting off one corner leaves two cuts in its place, so four points become five; with two
    // neighbours behind it stays four, with three behind it becomes three. The Extent of 1000
    // keeps the early rejection out of the way, so the last case is decided by the clipping
    // itself.
    for (const auto& c : cases) {
        const WorldPolygon quad = Polygon({{-50, 0, c.depths[0]},
                                           {-50, 30, c.depths[1]},
                                           {50, 30, c.depths[2]},
                                           {50, 0, c.depths[3]}},
                                          1000);
        ProjectPolygon(quad, out);
        EXPECT_EQ(out.Visible, c.visible) << c.depths[0] << c.depths[1] << c.depths[2];
        if (c.visible) {
            EXPECT_EQ(out.VertexCount, c.points) << c.depths[0] << c.depths[1] << c.depths[2];
        }
    }
}

TEST_F(Projection, TwistedQuadrilateralCrossingTheNearPlaneFourTimesIsNotDrawn) {
    SetView(0, 0, 0, 0);
    ProjectPolygon(Polygon({{-50, 0, 300}, {-50, 30, 50}, {50, 30, 300}, {50, 0, 50}}, 1000), out);
    ASSERT_TRUE(out.Visible);
    // Two corners in front and four crossings make six points. The polygon still counts as
    // visible; it is DrawProjectedPolygon that paints nothing for it.
    EXPECT_EQ(out.VertexCount, 6);
    GuardedFrame frame;
    DrawProjectedPolygon(out, 7);
    EXPECT_EQ(frame.CountOf(7), 0);
}

TEST_F(Projection, ExtentRejectsOnVertexZeroAlone) {
    SetView(0, 0, 0, 0);
    // Vertex 0 at depth 25: with Extent 100 it is just within reach, with 99 the whole polygon
    // is taken to be behind the camera although the other vertices are in front.
    const auto quad = [](int32_t Extent) {
        return Polygon({{0, 0, 25}, {0, 0, 900}, {100, 0, 900}, {100, 0, 500}}, Extent);
    };
    // The test is depth plus Extent against the near plane: 25 + 100 reaches 125, 25 + 99 does
    // not.
    ProjectPolygon(quad(100), out);
    EXPECT_TRUE(out.Visible);
    ProjectPolygon(quad(99), out);
    EXPECT_FALSE(out.Visible);
}

TEST_F(Projection, HugeCoordinatesAreHeldToTheScreenLimit) {
    SetView(0, 0, 0, 0);
    ProjectPolygon(Polygon({{-900000, 0, 125}, {900000, -900000, 125}, {0, 900000, 50}}), out);
    ASSERT_TRUE(out.Visible);
    for (int32_t i = 0; i < out.VertexCount; ++i) {
        EXPECT_LE(std::abs(out.Points[i].x), ScreenLimit);
        EXPECT_LE(std::abs(out.Points[i].y), ScreenLimit);
    }
    // At depth 125 the scale is 1, so the column would be near -900000 without the limit.
    EXPECT_EQ(out.Points[0].x, -ScreenLimit);
}

TEST(SortCarsByDistance, FarthestFirstEqualDistancesKeepSlotOrder) {
    // Slots 1 and 3 share the distance 300, so the sort has to be stable to keep 1 before 3.
    CarSortListType list{5, {{1, 300}, {2, 900}, {3, 300}, {4, 10000}, {5, 0}}};
    SortCarsByDistance(list);
    const int32_t slots[] = {4, 2, 1, 3, 5};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Entries[i].CarIndex, slots[i]) << i;
    }
}

class Scene : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    void SetUp() override {
        for (int32_t y = 0; y < BackdropRows; ++y) {
            // Runs from 100 in row 0 to 199 in row 199. The polygon and car colours counted in
            // these tests lie outside that range, so backdrop pixels are never mistaken for them.
            World->BackdropColour[y] = 100 + y * 99 / 199;
        }
        UsePanelCarModel(*World);
    }
    void AddCar(int32_t X, int32_t Z, int32_t Heading, uint8_t Colour) {
        // Count is raised first, so the first car goes into slot 1 and slot 0 stays zeroed.
        Cars.Cars[++Cars.Count] = {X, Z, Heading, 0, Colour};
    }
    void Render(int32_t X, int32_t Y, int32_t Z, int32_t Heading) {
        RenderScene(*World, {X, Y, Z, Heading}, Cars, GhostCarState{});
    }
    SceneList& Polygons() { return World->World; }

    const std::unique_ptr<RaceWorld> World = EmptyWorld(0);
    GuardedFrame frame;
    CarTableType Cars{};
};

TEST_F(Scene, BackdropFillsEveryRow) {
    std::fill_n(frame.Pixels(), FrameBytes, uint8_t{3});
    Render(0, 4, 0, 0);
    for (int32_t y = 0; y < FrameHeight; ++y) {
        const uint8_t expected = static_cast<uint8_t>(100 + y * 99 / 199);
        EXPECT_EQ(frame.At(0, y), expected) << y;
        EXPECT_EQ(frame.At(399, y), expected) << y;
    }
    // The division drops the fraction: 100 * 99 / 199 gives 49 and 101 * 99 / 199 gives 50, so a
    // row out of place shows here.
    EXPECT_EQ(frame.At(0, 100), 149);
    EXPECT_EQ(frame.At(0, 101), 150);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(Scene, ViewDistanceIsInclusive) {
    WorldPolygon wall = Polygon({{-300, -200, 1000}, {-300, 200, 1000}, {300, 200, 1000}}, 600);
    wall.CentreX = 0;
    wall.CentreZ = 1000;
    wall.Colour = 5;
    Polygons().Count = 1;
    for (auto [reach, drawn] : {std::pair{1000, true}, std::pair{999, false}}) {
        Polygons().Polygons[0] = wall;
        // The centre is exactly 1000 from the camera, so a reach of 1000 draws the wall and 999
        // drops it. The second pass also relies on the backdrop painting over the first one's
        // wall.
        Polygons().Polygons[0].ViewDistance = reach;
        Render(0, 0, 0, 0);
        EXPECT_EQ(frame.CountOf(5) > 0, drawn) << reach;
    }
}

TEST_F(Scene, ScenerySizedToTheReadersLimitsStaysSafe) {
    // The object reader holds numbers to 100000 course units, offsets included at most 200000:
    // a million drawing units once enlarged.
    const int32_t far = 1000000;
    Polygons().Count = 4;
    Polygons().Polygons[0] =
        Polygon({{-far, 0, -far}, {-far, 0, far}, {far, 0, far}, {far, 0, -far}});
    Polygons().Polygons[1] = Polygon({{-far, -far, 130}, {far, far, 126}, {0, far, 124}});
    Polygons().Polygons[2] =
        Polygon({{far, far, far}, {-far, -far, -far}, {far, -far, 0}, {0, 0, 0}});
    Polygons().Polygons[3] = Polygon({{0, 0, 200}, {far, 0, 200}, {far, far, 200}, {0, far, 200}});
    for (int32_t i = 0; i < 4; ++i) {
        Polygons().Polygons[i].Colour = static_cast<uint8_t>(1 + i);
        // Raised above the helper's defaults so that neither the extent nor the distance check
        // drops these polygons before they reach the clipping and the fills.
        Polygons().Polygons[i].Extent = 2 * far;
        Polygons().Polygons[i].ViewDistance = 4 * far;
    }
    for (int32_t heading : {0, 45, 90, 181, 359}) {
        Render(0, 4, 0, heading);
        Render(8200, 0, -8200, heading);
        EXPECT_TRUE(frame.GuardsIntact()) << heading;
    }
    // Guards against passing because nothing was drawn; it looks at the last view only.
    EXPECT_GT(frame.CountOf(1) + frame.CountOf(2) + frame.CountOf(3) + frame.CountOf(4), 0);
}

TEST_F(Scene, ListOrderIsThePaintingOrder) {
    // A far wall listed after a near one paints over it.
    Polygons().Count = 2;
    Polygons().Polygons[0] = Polygon({{-300, -200, 500}, {-300, 200, 500}, {300, 200, 500}}, 600);
    Polygons().Polygons[1] = Polygon({{-300, -200, 900}, {-300, 200, 900}, {300, 200, 900}}, 600);
    Polygons().Polygons[0].Colour = 5;
    Polygons().Polygons[1].Colour = 6;
    Render(0, 0, 0, 0);
    // Both walls cover this pixel. The near one spans 300 * 125 / 500 = 75 columns to the left of
    // the centre and the far one 41, so some of colour 5 stays visible around it.
    EXPECT_EQ(frame.At(185, 99), 6);
    EXPECT_GT(frame.CountOf(5), 0);
}

TEST_F(Scene, CarReachAndWheelReach) {
    // Car positions are in course units, five drawing units each, so reaches step by 5.
    const struct {
        int32_t z;
        bool listed, wheels;
    } cases[] = {
        {1000, true, true}, {1001, true, false}, {2000, true, false}, {2001, false, false}};
    for (const auto& c : cases) {
        Cars.Count = 0;
        AddCar(0, c.z, 0, 21);
        std::fill_n(frame.Pixels(), FrameBytes, uint8_t{0});
        Render(0, 4, 0, 0);
        // CarSortList is filled by the render, so its count tells a car dropped for distance from
        // one that was listed but drawn without wheels.
        EXPECT_EQ(CarSortList.Count, c.listed ? 1 : 0) << c.z;
        EXPECT_EQ(frame.CountOf(24) > 0, c.wheels) << c.z;
        EXPECT_EQ(frame.CountOf(21) > 0, c.listed) << c.z;
    }
}

TEST_F(Scene, RearPanelOnlyFromBehindAndItsColourWraps) {
    const struct {
        int32_t carHeading, cameraZ, cameraHeading;
        bool rearShown;
    } cases[] = {
        {0, 0, 0, true},       // behind a car driving away
        {0, 800, 180, false},  // in front of it, looking back
        {180, 800, 180, true}, // behind a car driving towards -z
        {180, 0, 0, false},
    };
    // The same car is seen from both sides and at both headings, so the panel has to depend on the
    // two together, not on either alone.
    for (const auto& c : cases) {
        Cars.Count = 0;
        AddCar(0, 400, c.carHeading, 250);
        Render(0, 4, c.cameraZ, c.cameraHeading);
        // Parts 7 and 8 take the car's colour, the rear panel its bright one (250 + 8 wraps to
        // 2); the sides (5, 6) keep the model's own.
        EXPECT_GT(frame.CountOf(250), 0);
        EXPECT_EQ(frame.CountOf(2) > 0, c.rearShown) << c.carHeading << " " << c.cameraZ;
        EXPECT_GT(frame.CountOf(28), 0);
    }
}

TEST_F(Scene, NearerCarsPaintOverFartherOnesAndOverTheScene) {
    // A wall right in front of the camera: cars still paint over it.
    Polygons().Count = 1;
    Polygons().Polygons[0] =
        Polygon({{-3000, -900, 300}, {-3000, 900, 300}, {3000, 900, 300}}, 6000);
    Polygons().Polygons[0].Colour = 5;
    // The far car sits where its part 7 covers the near car's part 7 on the screen.
    AddCar(-225, 1600, 0, 19);
    Render(0, 20, 0, 0);
    // Shows that the far car reaches this pixel when alone; otherwise finding 17 there later would
    // not prove that the near car covered it.
    EXPECT_EQ(frame.At(176, 97), 19);
    // The cars swap slots between the passes, so the result must come from distance and not from
    // the order in the table.
    for (bool nearFirst : {true, false}) {
        Cars.Count = 0;
        if (nearFirst) {
            AddCar(0, 400, 0, 17);
        }
        AddCar(-225, 1600, 0, 19);
        if (!nearFirst) {
            AddCar(0, 400, 0, 17);
        }
        Render(0, 20, 0, 0);
        EXPECT_EQ(CarSortList.Count, 2);
        EXPECT_EQ(frame.At(176, 97), 17) << nearFirst;
        EXPECT_TRUE(frame.GuardsIntact());
    }
}

} // namespace
