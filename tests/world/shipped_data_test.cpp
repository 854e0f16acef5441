// The shipped COURSE1.TXT and RACE.LST: they load cleanly, the fixed places are road, CRLF.
#include "world/course.h"
#include "world/world_loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks that the shipped course can be driven and that its files are intact. The fixture loads
// the whole race world afresh before each of its tests, which then question the loaded grid and
// scene. The line-end test goes to the raw bytes instead, since the text reader also accepts a
// lone line feed and would hide a change. Both ways find the files through DataFolder: data under
// KARTLOOP_SOURCE_DIR, or under the current folder when that is unset.
std::filesystem::path DataFolder() {
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "data";
}

class ShippedDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string failure;
        // The captured text is fetched before the assertions, since a failed ASSERT leaves SetUp
        // at once and stderr would stay captured. Such a failure also keeps the test body from
        // running.
        testing::internal::CaptureStderr();
        const bool loaded = LoadRaceWorld(*World, DataFolder().string(), failure);
        const std::string warnings = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << failure;
        ASSERT_EQ(warnings, "");
    }
    // Takes cell indices, while OffRoadAt takes world units, CourseCellUnits to a cell.
    bool OffRoad(int32_t Column, int32_t Row) const {
        return IsOffRoad(World->Course, Column, Row);
    }
    bool OffRoadAt(int32_t X, int32_t Z) const { return IsOffRoadAt(World->Course, X, Z); }

    const std::unique_ptr<RaceWorld> World = std::make_unique<RaceWorld>();
};

TEST_F(ShippedDataTest, StartGridFinishZoneAndCheckpointAreRoad) {
    EXPECT_FALSE(OffRoadAt(4000, 300)) << "player's start";
    // One loop covers both line-ups: race cars stand from x 3850 up to 4600 for i = 1 to 6, watch
    // cars from 4600 down to 3700 for i = 1 to 7.
    for (int32_t i = 1; i <= 7; ++i) {
        const int32_t z = i % 2 == 1 ? 250 : 350;
        if (i <= 6) {
            EXPECT_FALSE(OffRoadAt(3700 + 150 * i, z)) << "race car " << i;
        }
        EXPECT_FALSE(OffRoadAt(4750 - 150 * i, z)) << "watch car " << i;
    }
    for (int32_t column = 40; column <= 43; ++column) {
        for (int32_t row = 1; row <= 5; ++row) {
            EXPECT_FALSE(OffRoad(column, row)) << "finish zone " << column << ", " << row;
        }
    }
    EXPECT_FALSE(OffRoad(38, 65)) << "checkpoint";
    for (int32_t i = 0; i < CourseSize; ++i) {
        EXPECT_TRUE(OffRoad(i, 0) && OffRoad(i, 81) && OffRoad(0, i) && OffRoad(81, i))
            << "outer ring at " << i;
    }
}

TEST_F(ShippedDataTest, TheRoadLeadsFromTheStartToTheCheckpoint) {
    std::vector<bool> seen(CourseSize * CourseSize);
    std::vector<std::pair<int32_t, int32_t>> open = {{40, 3}};
    seen[3 * CourseSize + 40] = true;
    // Flood fill through road cells that share a side. A cell is marked when it is pushed, not
    // when popped, so none is pushed twice and the loop ends. The off-road outer ring keeps the
    // indices inside the grid.
    while (!open.empty()) {
        const auto [column, row] = open.back();
        open.pop_back();
        const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int32_t c = column + step[0];
            const int32_t r = row + step[1];
            if (!OffRoad(c, r) && !seen[static_cast<size_t>(r * CourseSize + c)]) {
                seen[static_cast<size_t>(r * CourseSize + c)] = true;
                open.push_back({c, r});
            }
        }
    }
    EXPECT_TRUE(seen[65 * CourseSize + 38]);
}

TEST_F(ShippedDataTest, SceneFitsTheListAndUsesEverySurface) {
    EXPECT_GT(World->World.Count, 0);
    EXPECT_LE(World->World.Count, MaxScenePolygons);
    std::set<int> colours;
    for (int32_t n = 0; n < World->World.Count; ++n) {
        colours.insert(World->World.Polygons[n].Colour);
        EXPECT_GT(World->World.Polygons[n].ViewDistance, 0) << "polygon " << n + 1;
    }
    // Equality works both ways: a missing surface fails, and so does a polygon in a fifth colour.
    EXPECT_EQ(colours, (std::set<int>{16, 18, 22, 31})) << "road, trees, walls, white";
}

std::string FileBytes(const char* Name) {
    // Binary mode keeps the CRs. A file that cannot be opened gives an empty string, which the
    // line counts in the test catch.
    std::ifstream in(DataFolder() / Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line ends in CR LF, so a clone that rewrote line ends would show here.
std::vector<std::string> CrLfLines(const std::string& Bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < Bytes.size(); ++i) {
        if (Bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && Bytes[i - 1] == '\r') << "line feed without CR at " << i;
            lines.push_back(Bytes.substr(start, i - 1 - start));
            start = i + 1;
        } else if (Bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < Bytes.size() && Bytes[i + 1] == '\n') << "lone CR at " << i;
        }
    }
    EXPECT_EQ(start, Bytes.size()) << "the last line has no CR LF";
    return lines;
}

TEST(ShippedFilesTest, KeepTheirCrLfLineEnds) {
    const std::vector<std::string> course = CrLfLines(FileBytes("COURSE1.TXT"));
    // The title and 82 rows. The title may have any length, while a row is a two-character label
    // and 82 cells.
    ASSERT_EQ(course.size(), 83u);
    for (size_t row = 1; row < course.size(); ++row) {
        EXPECT_EQ(course[row].size(), 84u) << "row line " << row;
    }
    EXPECT_GT(CrLfLines(FileBytes("RACE.LST")).size(), 3u);
}

} // namespace
