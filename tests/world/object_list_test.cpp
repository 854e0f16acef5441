// The RACE.LST reader: the example, the number rule, keywords, surfaces and damaged files.
#include "world/object_list.h"

#include "world_files.h"

#include <string>
#include <vector>

namespace {

// Writes an object list as RACE.LST, reads it into a scene list and compares the polygons'
// vertices, colours and view distances with values worked out by hand. ObjectFile puts the objects
// between the "OBJECTS:" and "ANIMATORS:" lines; tests of damaged lists write the whole text
// themselves. Unlike the sign post reader, this one empties the scene first, even when the file is
// missing, so in a shared scene list it has to run before sign posts are added.
class ObjectListTest : public WorldFilesTest {
  protected:
    bool Read() { return LoadObjectList(Scene, Folder()); }
    SceneList Scene{};
};

// The defaulted comparison lets whole vertex lists be compared in one EXPECT_EQ.
struct Point {
    int32_t X, Y, Z;
    bool operator==(const Point&) const = default;
};

// Takes only the vertices in use, so a triangle gives three points and a wrong count fails the
// comparison as well.
std::vector<Point> VerticesOf(const WorldPolygon& P) {
    std::vector<Point> points;
    for (int32_t v = 0; v < P.VertexCount; ++v) {
        points.push_back({P.X[v], P.Y[v], P.Z[v]});
    }
    return points;
}

// gtest finds this by its name and the argument's namespace, and prints coordinates instead of raw
// bytes when a comparison fails.
void PrintTo(const Point& P, std::ostream* Out) {
    *Out << "(" << P.X << ", " << P.Y << ", " << P.Z << ")";
}

// The columns matter: the keyword's quote stands at character 6 and numbers start at character 17.
// " size:" is exactly the six characters skipped between a point's third number and the sizes.
const char* const ExampleObjects = " 1   \"RCTNGL\"\r\n"
                                   "   point:       100 40 300 size: 0 50 200\r\n"
                                   "   surface:     4x8\r\n"
                                   " 2   \"TRNGLE\"\r\n"
                                   "   point:       500 20 500\r\n"
                                   "   surface:     2x12\r\n"
                                   "   vertex:      0 0 0\r\n"
                                   "   vertex:      30 60 0\r\n"
                                   "   vertex:      60 0 0\r\n";

TEST_F(ObjectListTest, ExampleGivesAnUprightRectangleAndATriangle) {
    WriteFile("RACE.LST", ObjectFile(ExampleObjects));
    // A count left from before must be replaced: 2 is expected, not 11.
    Scene.Count = 9;
    Scene.Polygons[0].Extent = 77; // a reader leaves every field it does not set at 0
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(Scene.Count, 2);

    // Heights are stored 20 lower than written, so 40 becomes 20. The first two corners keep the
    // point's x and y, the last two add the x and y sizes, and the middle two add the z size; an x
    // size of 0 makes the rectangle upright.
    const WorldPolygon& rectangle = Scene.Polygons[0];
    EXPECT_EQ(VerticesOf(rectangle),
              (std::vector<Point>{{100, 20, 300}, {100, 20, 500}, {100, 70, 500}, {100, 70, 300}}));
    EXPECT_EQ(rectangle.Colour, 31);
    EXPECT_EQ(rectangle.ViewDistance, 1000);
    EXPECT_EQ(rectangle.Extent, 0);
    EXPECT_EQ(rectangle.Facing, 0);
    EXPECT_EQ(rectangle.CentreX, 0);

    // Vertex lines are offsets from the point after its height is lowered: 500 20 500 with 30 60 0
    // gives (530, 60, 500).
    const WorldPolygon& triangle = Scene.Polygons[1];
    EXPECT_EQ(VerticesOf(triangle),
              (std::vector<Point>{{500, 0, 500}, {530, 60, 500}, {560, 0, 500}}));
    EXPECT_EQ(triangle.Colour, 18);
    EXPECT_EQ(triangle.ViewDistance, 2000);
}

// One object section each; the first polygon read is compared when Count is not 0.
TEST_F(ObjectListTest, EdgeLines) {
    const std::string rectangle = " 1   \"RCTNGL\"\r\n";
    // Numbers that can't be read count as 0, and a height of 0 becomes -20. In "100 40 300 0 50
    // 200" the six skipped characters are " 0 50 ", so 200 is taken as the x size and two corners
    // move to x = 300. In "5 -40 300" reading stops at the minus: x is 5, and everything after it
    // is 0.
    const struct {
        const char* name;
        std::string objects;
        int32_t count;
        std::vector<Point> vertices;
    } cases[] = {
        {"quote at character 5",
         "1   \"RCTNGL\"\r\n   point:       1 2 3 size: 4 5 6\r\n\r\n",
         0,
         {}},
        {"quote at character 7",
         " 1    \"RCTNGL\"\r\n   point:       1 2 3 size: 4 5 6\r\n\r\n",
         0,
         {}},
        {"comment with a quote, then an object",
         "a \"quoted\" remark\r\n" + rectangle + "   point:       1 22 3 size: 0 0 0\r\n\r\n",
         1,
         {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"ANIMATORS: inside a sentence ends the list",
         "see the ANIMATORS: section below\r\n" + rectangle + "\r\n\r\n",
         0,
         {}},
        {"free text with the keyword at character 6 is an object",
         "Note \"RCTNGL is read as an object\r\n   point:       10 20 30 size: 1 2 3\r\n4x8\r\n",
         1,
         {{10, 0, 30}, {10, 0, 33}, {11, 2, 33}, {11, 2, 30}}},
        {"sizes after one blank lose six characters",
         rectangle + "   point:       100 40 300 0 50 200\r\n\r\n",
         1,
         {{100, 20, 300}, {100, 20, 300}, {300, 20, 300}, {300, 20, 300}}},
        {"line ending after the third number",
         rectangle + "   point:       100 40 300\r\n\r\n",
         1,
         {{100, 20, 300}, {100, 20, 300}, {100, 20, 300}, {100, 20, 300}}},
        {"a comma stops the numbers",
         rectangle + "   point:       100,40 300 size: 1 1 1\r\n\r\n",
         1,
         {{100, -20, 0}, {100, -20, 0}, {100, -20, 0}, {100, -20, 0}}},
        {"a minus stops the numbers",
         rectangle + "   point:       5 -40 300 size: 1 1 1\r\n\r\n",
         1,
         {{5, -20, 0}, {5, -20, 0}, {5, -20, 0}, {5, -20, 0}}},
        {"a line of 16 characters holds no numbers",
         rectangle + "   point:      1\r\n\r\n",
         1,
         {{0, -20, 0}, {0, -20, 0}, {0, -20, 0}, {0, -20, 0}}},
        {"six skipped characters are any characters",
         rectangle + "   point:       7 27 7xxxxxx1 2 3\r\n\r\n",
         1,
         {{7, 7, 7}, {7, 7, 10}, {8, 9, 10}, {8, 9, 7}}},
        {"quadrilateral offsets from its point",
         " 1   \"QUAD\"\r\n   point:       100 20 100\r\n\r\n"
         "   v:           0 0 0\r\n   v:           0 5 10\r\n"
         "   v:           10 5 10\r\n   v:           10 0 0\r\n",
         1,
         {{100, 0, 100}, {100, 5, 110}, {110, 5, 110}, {110, 0, 100}}},
        {"an object's own lines are not examined",
         rectangle + "   point:       1 22 3 size: 0 0 0\r\n   surface: ANIMATORS: 4x8\r\n" +
             rectangle + "\r\n\r\n",
         2,
         {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"empty object section", "", 0, {}},
    };
    for (const auto& c : cases) {
        WriteFile("RACE.LST", ObjectFile(c.objects));
        ASSERT_TRUE(Read()) << c.name;
        ASSERT_EQ(Scene.Count, c.count) << c.name;
        // With no object read there is no polygon to compare; the count has already said all.
        if (c.count > 0) {
            EXPECT_EQ(VerticesOf(Scene.Polygons[0]), c.vertices) << c.name;
        }
    }
}

// The size is looked for anywhere in the surface text. When a rectangle names two, 15x7 goes
// before 4x8, and 4x8 before 8x5. What counts depends on the kind: 2x12 changes only triangles and
// 8x5 does nothing for a quadrilateral, and an unmatched text leaves colour 31 and view distance
// 2000.
TEST_F(ObjectListTest, SurfaceTextsPickColourAndViewDistance) {
    const char* const heads[] = {" 1   \"RCTNGL\"\r\n   point:       1 1 1 size: 1 1 1\r\n",
                                 " 1   \"QUAD\"\r\n   point:       1 1 1\r\n",
                                 " 1   \"TRNGLE\"\r\n   point:       1 1 1\r\n"};
    // Indexes heads, so both must keep the same order.
    enum { Rectangle, Quad, Triangle };
    const struct {
        int kind;
        const char* surface;
        int colour, viewDistance;
    } cases[] = {
        {Rectangle, "road 15x7", 16, 2000},
        {Rectangle, "4x8 paint", 31, 1000},
        {Rectangle, "8x5", 22, 2000},
        {Rectangle, "15,15", 22, 2000},
        {Rectangle, "plain", 31, 2000},
        {Rectangle, "4x8 and 15x7", 16, 2000},
        {Rectangle, "8x5 and 4x8", 31, 1000},
        {Rectangle, "2x12", 31, 2000},
        {Quad, "15x7", 16, 2000},
        {Quad, "4x8", 31, 1000},
        {Quad, "8x5", 31, 2000},
        {Quad, "", 31, 2000},
        {Triangle, "tree 2x12", 18, 2000},
        {Triangle, "15x7", 31, 2000},
    };
    for (const auto& c : cases) {
        std::string object = std::string(heads[c.kind]) + "   surface:     " + c.surface + "\r\n";
        // A rectangle gets its corners from its sizes and has no vertex lines. The other kinds
        // always take theirs, so with too few here they would swallow the "ANIMATORS:" line.
        const int vertices = c.kind == Rectangle ? 0 : c.kind == Quad ? 4 : 3;
        for (int v = 0; v < vertices; ++v) {
            object += "   vertex:      1 2 3\r\n";
        }
        WriteFile("RACE.LST", ObjectFile(object));
        ASSERT_TRUE(Read());
        ASSERT_EQ(Scene.Count, 1) << c.surface;
        EXPECT_EQ(Scene.Polygons[0].VertexCount, c.kind == Triangle ? 3 : 4) << c.surface;
        EXPECT_EQ(Scene.Polygons[0].Colour, c.colour) << c.kind << " " << c.surface;
        EXPECT_EQ(Scene.Polygons[0].ViewDistance, c.viewDistance) << c.kind << " " << c.surface;
    }
}

// The limit holds for each number as it is read, not for sums: a point at 100000 plus an offset
// cut to 100000 gives 200000. 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits. The two
// empty vertex lines are offsets of 0 and repeat the point.
TEST_F(ObjectListTest, NumbersSaturateAsTheyAreRead) {
    WriteFile("RACE.LST",
              ObjectFile(" 1   \"TRNGLE\"\r\n   point:       99999999999999 0 100000\r\n\r\n"
                         "   v:           100001 4294967296 7\r\n\r\n\r\n"));
    ASSERT_TRUE(Read());
    ASSERT_EQ(Scene.Count, 1);
    EXPECT_EQ(VerticesOf(Scene.Polygons[0]),
              (std::vector<Point>{{200000, 100000 - 20, 100007},
                                  {MaxObjectNumber, -20, MaxObjectNumber},
                                  {MaxObjectNumber, -20, MaxObjectNumber}}));
}

// Damage is no refusal: the read still succeeds. Without "OBJECTS:" no object is ever reached,
// though two stand in the text; without "ANIMATORS:" both are kept. An empty file lacks both lines
// but gives only the first warning.
TEST_F(ObjectListTest, DamagedFilesKeepWhatWasReadAndSayWhichFile) {
    const struct {
        const char* name;
        std::string text;
        int32_t count;
        const char* warning;
    } cases[] = {
        {"no OBJECTS:", "just a title\r\n" + std::string(ExampleObjects), 0,
         "RACE.LST: no \"OBJECTS:\" line, the objects read so far are kept\n"},
        {"no ANIMATORS:", "OBJECTS:\r\n" + std::string(ExampleObjects), 2,
         "RACE.LST: no \"ANIMATORS:\" line, the objects read so far are kept\n"},
        {"empty file", "", 0, "RACE.LST: no \"OBJECTS:\" line, the objects read so far are kept\n"},
    };
    for (const auto& c : cases) {
        WriteFile("RACE.LST", c.text);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Read()) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.name;
        EXPECT_EQ(Scene.Count, c.count) << c.name;
    }
}

TEST_F(ObjectListTest, ObjectCutShortTakesEmptyLines) {
    // Written without ObjectFile, whose closing line would be taken as the surface line. The
    // surface and all three vertices are missing, so each corner falls on the point, 25 - 20 = 5
    // high, with the default colour.
    WriteFile("RACE.LST", "OBJECTS:\r\n 1   \"TRNGLE\"\r\n   point:       5 25 5\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read());
    // Ends the capture; the warning about the missing "ANIMATORS:" line is not compared here.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Scene.Count, 1);
    EXPECT_EQ(VerticesOf(Scene.Polygons[0]), (std::vector<Point>{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}));
    EXPECT_EQ(Scene.Polygons[0].Colour, 31);
}

TEST_F(ObjectListTest, MoreThan500ObjectsStopAt500WithOneWarning) {
    std::string objects;
    // Two objects too many must still give a single warning. Each has its own number as x, so 499
    // in the last polygon shows that the first 500 were kept in order.
    for (int i = 0; i < 502; ++i) {
        objects += " 1   \"RCTNGL\"\r\n   point:       " + std::to_string(i) +
                   " 20 0 size: 1 0 1\r\n   surface:     15x7\r\n";
    }
    WriteFile("RACE.LST", ObjectFile(objects));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RACE.LST: more than 500 scene polygons, the rest is left out\n");
    ASSERT_EQ(Scene.Count, MaxScenePolygons);
    EXPECT_EQ(Scene.Polygons[499].X[0], 499);
}

TEST_F(ObjectListTest, MissingFileEmptiesTheSceneAndNamesItsPath) {
    // A failed read must not leave the former scene standing.
    Scene.Count = 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Refusal("RACE.LST"));
    EXPECT_EQ(Scene.Count, 0);
}

} // namespace
