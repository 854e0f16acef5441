// World loading: enlargement with centres and extents, the car model, the call order, the
// backdrop, and the failure handed back.
#include "world/world_loading.h"

#include "world/course.h"
#include "world/course_hash.h"
#include "world/object_list.h"
#include "world_files.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Tests the path from data files to a loaded race world. The scaling tests use hand-built polygons
// and the constant car shape, with results that can be worked out on paper; Polygon sets x, z and
// the view distance and leaves heights and unnamed vertices zero. The fixture tests first write
// RACE.LST and COURSE1.TXT into a scratch folder and then load it, so their values show reading
// and enlarging joined up. The last test takes files away and checks which failure comes back.
WorldPolygon Polygon(int32_t VertexCount, std::initializer_list<int32_t> X,
                     std::initializer_list<int32_t> Z, int32_t ViewDistance = 2000) {
    WorldPolygon p{};
    p.VertexCount = VertexCount;
    std::copy(X.begin(), X.end(), p.X);
    std::copy(Z.begin(), Z.end(), p.Z);
    p.ViewDistance = ViewDistance;
    return p;
}

TEST(ScaleWorldTest, EnlargesScenePolygonsAndWorksOutCentresAndExtents) {
    static SceneList scene;
    scene.Count = 3;
    scene.Polygons[0] = Polygon(3, {0, 30, 30}, {0, 40, 0});
    scene.Polygons[0].Y[1] = 4;
    // Extent of a quadrilateral is its 0-2 diagonal: sqrt(400^2 + 950^2) = 1030.8.
    scene.Polygons[1] = Polygon(4, {-40, -40, 40, 40}, {10, 200, 200, 10}, 1000);
    // Saturated scenery: the squares need 64 bits, the extent does not.
    scene.Polygons[2] = Polygon(4, {0, 0, 200000, 200000}, {0, 200000, 200000, 0});
    scene.Polygons[3].X[0] = 123; // beyond Count: left alone

    // Centres and extents come from the enlarged corners. The triangle becomes (0, 0), (150, 200),
    // (150, 0) in x and z, with a longest edge of sqrt(150^2 + 200^2) = 250. Its height sum 20 / 3
    // is cut to 6 and its z sum 200 / 3 to 66.
    ScaleWorld(scene, 5);
    const WorldPolygon& t = scene.Polygons[0];
    EXPECT_EQ(t.X[1], 150);
    EXPECT_EQ(t.Y[1], 20);
    EXPECT_EQ(t.Z[1], 200);
    EXPECT_EQ(t.X[2], 150);
    EXPECT_EQ(t.Z[2], 0);
    EXPECT_EQ(t.Extent, 250);
    EXPECT_EQ(t.CentreX, 100);
    EXPECT_EQ(t.CentreY, 6);
    EXPECT_EQ(t.CentreZ, 66);
    EXPECT_EQ(t.ViewDistance, 10000);
    // Extents are rounded where centres are cut: 1030.8 gives 1031, and 1414213.6 below gives
    // 1414214.
    EXPECT_EQ(scene.Polygons[1].Extent, 1031);
    EXPECT_EQ(scene.Polygons[1].ViewDistance, 5000);
    EXPECT_EQ(scene.Polygons[2].Extent, 1414214);
    EXPECT_EQ(scene.Polygons[2].CentreX, 500000);
    EXPECT_EQ(scene.Polygons[3].X[0], 123);
}

TEST(ScaleWorldTest, NegativeCentreSumsDivideTowardZero) {
    // -7 / 4 gives -1 where rounding down would give -2. With factor 5 the sum is -35 and the
    // centre -8; averaging before enlarging would give -5.
    const struct {
        int32_t factor, x0, centre;
    } cases[] = {{1, -7, -1}, {5, -7, -8}, {1, -3, 0}, {1, 7, 1}};
    for (const auto& c : cases) {
        static SceneList scene;
        scene.Count = 1;
        // The static scene is the same object in every pass, so a whole new polygon is needed to
        // clear the last pass's enlarged values.
        scene.Polygons[0] = Polygon(4, {c.x0, 0, 0, 0}, {0, 0, 0, 0});
        ScaleWorld(scene, c.factor);
        EXPECT_EQ(scene.Polygons[0].CentreX, c.centre) << c.factor << " " << c.x0;
    }
}

// The model is made from the constant shape each time: a world loaded twice, or two worlds, never
// enlarge it again.
TEST(ScaleCarModelTest, MakesTheModelFromTheShapeSoTwoCallsGiveTheSameModel) {
    // Zeroed, so that the bytes between the fields compare too.
    WorldPolygon model[CarModelParts]{};
    ScaleCarModel(5, model);
    EXPECT_EQ(model[0].ViewDistance, 5000);
    EXPECT_EQ(model[0].Z[2], -160);
    EXPECT_EQ(model[0].Extent, 60);  // diagonal 0-2 of a wheel: only z changes
    EXPECT_EQ(model[4].Extent, 522); // longest edge: (0, 250) to (-150, -250)
    EXPECT_EQ(model[4].ViewDistance, 10000);
    EXPECT_EQ(model[8].CentreX, 0);
    EXPECT_EQ(model[8].CentreY, 65);
    EXPECT_EQ(model[8].CentreZ, -250);
    EXPECT_EQ(model[7].CentreY, 0);
    EXPECT_EQ(model[8].Facing, 0);

    WorldPolygon again[CarModelParts]{};
    ScaleCarModel(5, again);
    // Enlarging in place would show here: the view distance of part 1 would go from 5000 to 25000.
    ScaleCarModel(5, model); // over a model already enlarged
    for (int32_t m = 0; m < CarModelParts; ++m) {
        EXPECT_EQ(std::memcmp(&model[m], &again[m], sizeof model[m]), 0) << "part " << m + 1;
    }
}

// Loading is left to each test instead of SetUp, because the files must be written first.
class WorldLoadingTest : public WorldFilesTest {
  protected:
    bool Load(std::string& Failure) { return LoadWorld(*World, Folder(), Failure); }
    const std::unique_ptr<RaceWorld> World = std::make_unique<RaceWorld>();
};

TEST_F(WorldLoadingTest, LoadsScenerySignPostsEnlargedCarModelAndBackdrop) {
    WriteFile("RACE.LST",
              ObjectFile(" 1   \"TRNGLE\"\r\n   point:       0 20 0\r\n"
                         "   surface:     2x12\r\n   v:               0 0 0\r\n"
                         "   v:               30 0 40\r\n   v:               30 0 0\r\n"));
    WriteFile("COURSE1.TXT", CourseFile({{0, "^"}}));
    std::string failure;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(failure));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(failure, "");

    const SceneList& scene = World->World;
    // One triangle from the object list comes first, then the two polygons that the ^ in the first
    // cell of row 0 adds.
    ASSERT_EQ(scene.Count, 3);
    EXPECT_EQ(scene.Polygons[0].Extent, 250);
    EXPECT_EQ(scene.Polygons[0].ViewDistance, 10000);
    const WorldPolygon& post = scene.Polygons[1];
    // The post spans x 210 to 290 about 250, which is 42 to 58 about 50 before the enlargement by
    // 5.
    EXPECT_EQ(post.X[0], 290);
    EXPECT_EQ(post.X[2], 210);
    EXPECT_EQ(post.Z[0], 250);
    EXPECT_EQ(post.Y[1], 250);
    EXPECT_EQ(post.CentreX, 250);
    EXPECT_EQ(scene.Polygons[2].Y[1], 550);
    EXPECT_EQ(World->CarModel[8].CentreY, 65);

    // Pairs of index and colour. They fit 100 + (n - 1) / 2 with division toward zero: 0 gives 100
    // because -1 / 2 is 0, 3 gives 101 and 198 gives 198.
    const int32_t rows[][2] = {{0, 100}, {1, 100}, {2, 100}, {3, 101}, {198, 198}, {199, 199}};
    for (const auto& row : rows) {
        EXPECT_EQ(World->BackdropColour[row[0]], row[1]) << row[0];
    }
}

// LoadRaceWorld adds the grid, the hash and the title of the same folder.
TEST_F(WorldLoadingTest, ARaceWorldHoldsTheGridTheHashAndTheTitleOfItsFolder) {
    WriteFile("RACE.LST", ObjectFile(""));
    // The two blanks put the # in column 2, so column 1 beside it must still read as road.
    WriteFile("COURSE1.TXT", CourseFile({{4, "  #"}}));
    std::string failure;
    ASSERT_TRUE(LoadRaceWorld(*World, Folder(), failure)) << failure;
    EXPECT_TRUE(IsOffRoad(World->Course, 2, 4));
    EXPECT_FALSE(IsOffRoad(World->Course, 1, 4));
    EXPECT_EQ(World->CourseHash, CourseHash(Folder()));
    // The equality above would also hold if both hashes were 0.
    EXPECT_NE(World->CourseHash, 0u);
    EXPECT_STREQ(World->CourseTitle, "Test course");
}

// The readers no longer tell the user: the failure comes back for the caller's "Error!" box.
TEST_F(WorldLoadingTest, ObjectListIsCheckedBeforeTheCourseAndTheFailureIsReturned) {
    // The first case fixes the order of the readers: with both files missing, RACE.LST is the one
    // reported.
    const struct {
        bool objects, course;
        const char* missing;
        const char* failure;
    } cases[] = {
        {false, false, "RACE.LST", ObjectFileMissingText},
        {false, true, "RACE.LST", ObjectFileMissingText},
        {true, false, "COURSE1.TXT", CourseFileMissingText},
    };
    for (const auto& c : cases) {
        // Removing an absent file is no error, so each case starts without either file, whatever
        // the last one wrote.
        std::filesystem::remove(PathOf("RACE.LST"));
        std::filesystem::remove(PathOf("COURSE1.TXT"));
        if (c.objects) {
            WriteFile("RACE.LST", ObjectFile(""));
        }
        if (c.course) {
            WriteFile("COURSE1.TXT", CourseFile({}));
        }
        for (const bool race : {false, true}) {
            std::string failure;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(race ? LoadRaceWorld(*World, Folder(), failure) : Load(failure));
            // The match is exact, so a second line, from a reader that went on after the first
            // missing file, would fail.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), Refusal(c.missing)) << race;
            EXPECT_EQ(failure, c.failure) << race;
        }
    }
}

} // namespace
