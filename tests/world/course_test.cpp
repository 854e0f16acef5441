// The road grid and the sign posts read from COURSE1.TXT.
#include "world/course.h"

#include "angles/angles.h"
#include "world/text_file.h"
#include "world_files.h"

#include <string>

namespace {

// Writes a course text as COURSE1.TXT and reads it back through two separate readers, one filling
// the road grid and one adding sign post polygons to a scene list. Cells are then checked with
// IsOffRoad, and polygons vertex by vertex. The grid reader starts from a cleared grid, while the
// sign post reader appends after the scene's present count, so a test that reads signs twice sets
// the count itself. Refusals and warnings are checked as the exact text on stderr.
class CourseTest : public WorldFilesTest {
  protected:
    // gtest runs this once, before the first test of the suite. Signs are turned about the middle
    // of their cell, so the tables have to stand before a sign is read.
    static void SetUpTestSuite() { BuildAngleTables(); }
    bool ReadGrid() { return LoadCourseGrid(Course, Folder()); }
    bool ReadSignPosts() { return LoadCourseSignPosts(Scene, Folder()); }
    bool OffRoad(int32_t Column, int32_t Row) const { return IsOffRoad(Course, Column, Row); }

    // Each test gets a new fixture, so both start zeroed; between two reads within one test they
    // keep what they hold.
    SceneList Scene{};
    CourseGrid Course{};
};

// The three lists must be equally long, as X alone sets the count. A wrong vertex count leaves
// only this helper, before the loop could compare vertices the polygon lacks; the calling test
// goes on.
void ExpectVertices(const WorldPolygon& P, std::vector<int32_t> X, std::vector<int32_t> Y,
                    std::vector<int32_t> Z) {
    ASSERT_EQ(P.VertexCount, static_cast<int32_t>(X.size()));
    for (size_t v = 0; v < X.size(); ++v) {
        EXPECT_EQ(P.X[v], X[v]) << "vertex " << v;
        EXPECT_EQ(P.Y[v], Y[v]) << "vertex " << v;
        EXPECT_EQ(P.Z[v], Z[v]) << "vertex " << v;
    }
}

// The example course: its first six rows, every line going on with blanks.
std::string ExampleCourse(std::string_view LineEnd) {
    return CourseFile({{0, "##########"},
                       {1, "#   >    #"},
                       {2, "# ###### #"},
                       {3, "#^#    # #"},
                       {4, "# ###### #"},
                       {5, "#        #"}},
                      LineEnd);
}

TEST_F(CourseTest, ExampleReadsTheSameWithCrLfAndWithLineFeedAlone) {
    for (const char* lineEnd : {"\r\n", "\n"}) {
        WriteFile("COURSE1.TXT", ExampleCourse(lineEnd));
        // Sign posts are appended, so without this the second line ending would find eight
        // polygons instead of four.
        Scene.Count = 0;
        ASSERT_TRUE(ReadGrid());
        ASSERT_TRUE(ReadSignPosts());
        for (int32_t column = 0; column < CourseSize; ++column) {
            EXPECT_EQ(OffRoad(column, 0), column <= 9) << column;
            // The sign at column 4 is itself off the road, as it is not a blank; it splits the
            // road of row 1 in two.
            const bool road1 = (column >= 1 && column <= 3) || (column >= 5 && column <= 8);
            EXPECT_EQ(OffRoad(column, 1), column <= 9 && !road1) << column;
        }
        EXPECT_FALSE(OffRoad(40, 60));

        // Two signs, each a post of four vertices followed by a board of three.
        ASSERT_EQ(Scene.Count, 4);
        // ">" at column 4 of row 1: turned 90 degrees about (450, 150), post before board.
        ExpectVertices(Scene.Polygons[0], {450, 450, 450, 450}, {0, 50, 50, 0},
                       {142, 142, 158, 158});
        ExpectVertices(Scene.Polygons[1], {450, 450, 450}, {50, 110, 50}, {112, 150, 188});
        // "^" at column 1 of row 3: mirrored about (150, 350).
        ExpectVertices(Scene.Polygons[2], {158, 158, 142, 142}, {0, 50, 50, 0},
                       {350, 350, 350, 350});
        ExpectVertices(Scene.Polygons[3], {188, 150, 112}, {50, 110, 50}, {350, 350, 350});
        EXPECT_EQ(Scene.Polygons[0].Colour, 22);
        EXPECT_EQ(Scene.Polygons[1].Colour, 18);
        EXPECT_EQ(Scene.Polygons[1].ViewDistance, 2000);
        EXPECT_EQ(Scene.Polygons[1].Facing, -1);
    }
}

// A cell's column is its character number less 3: characters 1 and 2 are the label, character 84
// is column 81. Of all the sign characters in row 0 only the one at column 81 counts, which gives
// two polygons about x = 81 * 100 + 50 = 8150.
TEST_F(CourseTest, OnlyCharactersThreeTo84AreCells) {
    std::string cells(82, ' ');
    cells[81] = '>';
    // The label holds sign characters and a long tail holds more; neither counts.
    std::string row0 = ">^" + cells + std::string(60, '>') + "^^";
    std::string text = "Title\r\n" + row0 + "\r\n";
    text += CourseRow(1, "") + "\r\n";
    text += "##" + std::string(78, ' ') + "##\r\n"; // row 2: columns 78 and 79 via the label shift
    WriteFile("COURSE1.TXT", text);

    ASSERT_TRUE(ReadGrid());
    ASSERT_TRUE(ReadSignPosts());
    ASSERT_EQ(Scene.Count, 2);
    ExpectVertices(Scene.Polygons[0], {8150, 8150, 8150, 8150}, {0, 50, 50, 0}, {42, 42, 58, 58});
    EXPECT_TRUE(OffRoad(81, 0));
    EXPECT_FALSE(OffRoad(0, 0));
    EXPECT_FALSE(OffRoad(0, 1)) << "the long row 0 must not spill into row 1";
    for (int32_t column = 0; column < CourseSize; ++column) {
        EXPECT_EQ(OffRoad(column, 2), column == 78 || column == 79) << column;
    }
}

// A row's bits need eleven bytes: column 80 falls in byte 80 / 8 = 10, of which only the two
// lowest bits are used here. Were rows ten bytes apart, these two cells would show up as columns 0
// and 1 of row 6.
TEST_F(CourseTest, ColumnsEightyAndEightyOneHaveTheirOwnBits) {
    std::string row5(82, ' ');
    row5[80] = row5[81] = '#';
    WriteFile("COURSE1.TXT", CourseFile({{5, row5}}));
    ASSERT_TRUE(ReadGrid());
    EXPECT_TRUE(OffRoad(80, 5));
    EXPECT_TRUE(OffRoad(81, 5));
    EXPECT_FALSE(OffRoad(79, 5));
    EXPECT_FALSE(OffRoad(0, 6));
    EXPECT_FALSE(OffRoad(1, 6));
    EXPECT_EQ(Course.Rows[5][10], 0b11);
}

TEST_F(CourseTest, EveryNonBlankIsOffRoadAndOnlyBlankIsRoad) {
    WriteFile("COURSE1.TXT", CourseFile({{7, std::string(82, '#')}, {9, "\t.a0"}}));
    ASSERT_TRUE(ReadGrid());
    int offRoad = 0;
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            offRoad += OffRoad(column, row) ? 1 : 0;
        }
    }
    // Row 7 gives 82 cells and row 9 four, the tab among them. Counting the whole grid also
    // catches a bit set anywhere else.
    EXPECT_EQ(offRoad, 82 + 4);
    for (int32_t column = 0; column < CourseSize; ++column) {
        EXPECT_TRUE(OffRoad(column, 7));
    }
    for (int32_t column = 0; column < 4; ++column) {
        EXPECT_TRUE(OffRoad(column, 9));
    }
}

TEST_F(CourseTest, ShortLinesAndMissingRowsReadAsRoad) {
    // A full line first, so that a reader reusing its buffer would show it in the short ones.
    const std::string text = "Title\r\n" + CourseRow(0, std::string(82, '>')) + "\r\n01#\r\n02";
    WriteFile("COURSE1.TXT", text);
    ASSERT_TRUE(ReadGrid());
    ASSERT_TRUE(ReadSignPosts());
    // Only the full row 0 gives signs, two polygons for each of its 82 cells; signs left over from
    // it in the short rows would raise the count.
    EXPECT_EQ(Scene.Count, 2 * 82);
    EXPECT_TRUE(OffRoad(0, 1));
    for (int32_t row = 1; row < CourseSize; ++row) {
        // Row 1 has its one '#' in column 0, checked above, so its road starts at column 1. Row 2
        // ends right after its label, and the rows after it are not in the file at all.
        for (int32_t column = row == 1 ? 1 : 0; column < CourseSize; ++column) {
            ASSERT_FALSE(OffRoad(column, row)) << column << ", " << row;
        }
    }
}

TEST_F(CourseTest, GridIsClearedBeforeEachRead) {
    WriteFile("COURSE1.TXT", CourseFile({{3, "#"}}));
    ASSERT_TRUE(ReadGrid());
    WriteFile("COURSE1.TXT", CourseFile({}));
    ASSERT_TRUE(ReadGrid());
    EXPECT_FALSE(OffRoad(0, 3));
}

TEST_F(CourseTest, OutsideTheGridIsOffRoad) {
    WriteFile("COURSE1.TXT", CourseFile({}));
    ASSERT_TRUE(ReadGrid());
    // One step past each edge, then a cell far out on both axes.
    const int32_t outside[][2] = {{-1, 0}, {82, 0}, {0, -1}, {0, 82}, {-100000, 100000}};
    for (const auto& cell : outside) {
        EXPECT_TRUE(OffRoad(cell[0], cell[1])) << cell[0] << ", " << cell[1];
    }
    EXPECT_FALSE(OffRoad(81, 81));
}

TEST_F(CourseTest, MissingFileIsRefusedByBothReadersNamingItsPath) {
    for (bool signs : {false, true}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(signs ? ReadSignPosts() : ReadGrid());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), Refusal("COURSE1.TXT"));
    }
    EXPECT_EQ(Scene.Count, 0);
}

// The game reads the course twice (sign posts, then the grid); the cut is one fact, said once.
TEST_F(CourseTest, AnOversizedCourseIsSaidToBeCutOnce) {
    // One byte over the limit is enough for the message.
    WriteFile("COURSE1.TXT", std::string(MaxTextFileBytes + 1, '^'));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadSignPosts());
    ASSERT_TRUE(ReadGrid());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              PathOf("COURSE1.TXT").string() +
                  ": longer than 1048576 bytes, the rest is left out\n");
}

TEST_F(CourseTest, SignPostsStopWholeAtAFullSceneList) {
    // Three signs need six places. From 494 they just fit; from 496 two fit and the third is left
    // out. From 497 two signs bring the count to 499, and the one free place stays empty, since a
    // post is not added without its board.
    WriteFile("COURSE1.TXT", CourseFile({{2, "^ ^ ^"}}));
    const struct {
        int32_t before, after;
        bool warned;
    } cases[] = {{494, 500, false}, {496, 500, true}, {497, 499, true}, {500, 500, true}};
    for (const auto& c : cases) {
        Scene.Count = c.before;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ReadSignPosts());
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Scene.Count, c.after) << c.before;
        EXPECT_EQ(warning, c.warned ? "COURSE1.TXT: more than 500 scene polygons, the rest is "
                                      "left out\n"
                                    : "")
            << c.before;
    }
}

} // namespace
