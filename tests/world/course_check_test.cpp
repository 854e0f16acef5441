// kartloop-check's verdicts: each kind of broken folder gives its problem at the right place, the
// shipped courses are clean, and the map has its size and colours.
#include "check_steps.h"
#include "course_map.h"
#include "world_files.h"

#include "sim/computer_cars.h"
#include "world/course.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The two files as lines, so a case can break one line of them.
struct DataFiles {
    // Index i is line i + 1 of the file, so row r stands at index r + 1 and in line r + 2.
    std::vector<std::string> Course;  // title, then rows 0..81 with their labels
    std::vector<std::string> Objects; // RACE.LST, line 1 first
};

// Turns a rectangle of cells into road; both ends of each range are included. A line begins with a
// two-character row label, so cell column c is at index c + 2, and the title line moves row r to
// index r + 1. The line must already reach that far, since characters are replaced and not added.
void Pave(std::vector<std::string>& Course, int FirstColumn, int LastColumn, int FirstRow,
          int LastRow) {
    for (int row = FirstRow; row <= LastRow; ++row) {
        for (int column = FirstColumn; column <= LastColumn; ++column) {
            Course[static_cast<size_t>(row + 1)][static_cast<size_t>(column + 2)] = ' ';
        }
    }
}

// A ring road five cells wide: the start straight along rows 1..5, down columns 66..70, back
// along rows 62..66 through the checkpoint zone, and up columns 10..14.
DataFiles RingFolder() {
    DataFiles files;
    files.Course.push_back("Ring");
    // The course starts with no road at all; the four calls of Pave then open the sides, which
    // overlap at the corners so that the ring is closed.
    for (int row = 0; row < CourseSize; ++row) {
        files.Course.push_back(CourseRow(row, std::string(CourseSize, '#')));
    }
    Pave(files.Course, 10, 70, 1, 5);
    Pave(files.Course, 66, 70, 1, 66);
    Pave(files.Course, 10, 70, 62, 66);
    Pave(files.Course, 10, 14, 1, 66);
    // The rectangle takes three lines and the triangle six. The broken cases below address these
    // lines by index, so adding or moving one shifts their expected line numbers.
    files.Objects = {"Scenery of the ring",
                     "OBJECTS:",
                     "1    \"RCTNGL\"",
                     "   point:       1000 20 100 size: 500 0 500",
                     "   surface:     15x7 tarmac",
                     "2    \"TRNGLE\"",
                     "   point:       2000 20 1000",
                     "   surface:     2x12 pine",
                     "   vertex:      0 0 0",
                     "   vertex:      40 150 0",
                     "   vertex:      80 0 0",
                     "ANIMATORS:"};
    return files;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& line : Lines) {
        text += line + "\r\n";
    }
    return text;
}

class CourseCheckTest : public WorldFilesTest {
  protected:
    // What the checker says of the files without running the cars.
    CheckReport CheckWithoutCars(const DataFiles& Files) const {
        WriteFile("COURSE1.TXT", Joined(Files.Course));
        WriteFile("RACE.LST", Joined(Files.Objects));
        CheckReport report;
        EXPECT_TRUE(ReadCourse(report, Folder()));
        CheckPlaces(report);
        return report;
    }
};

// Lists the problems as text for failure messages. Notes and sign posts are left out, and a column
// of 0 is printed as it is.
std::string Problems(const CheckReport& Report) {
    std::string text;
    for (const CheckFinding& f : Report.Findings()) {
        if (f.Kind == FindingKind::Problem) {
            text += f.File + ":" + std::to_string(f.Line) + ":" + std::to_string(f.Column) + ": " +
                    f.Text + "\n";
        }
    }
    return text;
}

TEST_F(CourseCheckTest, TheRingIsClean) {
    const CheckReport report = CheckWithoutCars(RingFolder());
    EXPECT_EQ(report.Problems(), 0) << Problems(report);
}

// One row of the table: Break damages a fresh ring, and the other fields tell which finding must
// come of it. Line and Column count from 1.
struct BrokenFolder {
    const char* Name;
    std::function<void(DataFiles&)> Break;
    const char* File;
    int32_t Line;
    int32_t Column; // 0: the finding is about the whole line
    // A part of the message is enough, as it is searched for within the finding's text.
    const char* Says;
};

// The object's number in the first four characters, so the keyword's quote is at character 6.
std::string KeywordLine(int Number, const char* Keyword) {
    char line[32];
    std::snprintf(line, sizeof line, "%-4d \"%s\"", Number, Keyword);
    return line;
}

const BrokenFolder BrokenFolders[] = {
    {"GapInTheRoad",
     [](DataFiles& f) {
         for (size_t row = 30; row <= 32; ++row) {
             f.Course[row + 1].replace(68, 5, "#####");
         }
     },
     "COURSE1.TXT", 31, 73, "no lap can be driven: the road from the finish line ends here"},
    {"StartOnTheGrass", [](DataFiles& f) { f.Course[3][40] = '#'; }, "COURSE1.TXT", 4, 41,
     "race grid: car 1 starts off the road at (3850, 250)"},
    {"ObjectCutShort", [](DataFiles& f) { f.Objects.resize(9); }, "RACE.LST", 6, 0,
     "the triangle is cut short by the end of the text: 2 of its 6 lines are missing"},
    {"ObjectLosesALine", [](DataFiles& f) { f.Objects.erase(f.Objects.begin() + 4); }, "RACE.LST",
     5, 6, "a triangle starts inside the object above, which lacks a line"},
    {"LastObjectLosesALine", [](DataFiles& f) { f.Objects.erase(f.Objects.begin() + 10); },
     "RACE.LST", 11, 0, "the list ends inside the object above, which lacks a line"},
    {"UnknownSurface", [](DataFiles& f) { f.Objects[4] = "   surface:     4x7 paint"; }, "RACE.LST",
     5, 17, "unknown surface '4x7' for a rectangle"},
    {"FiveHundredAndOnePolygons",
     [](DataFiles& f) {
         f.Objects.resize(2);
         for (int n = 1; n <= 501; ++n) {
             f.Objects.insert(f.Objects.end(),
                              {KeywordLine(n, "TRNGLE"), "   point:       2000 20 1000",
                               "   surface:     2x12 pine", "   vertex:      0 0 0",
                               "   vertex:      40 150 0", "   vertex:      80 0 0"});
         }
         // The list is closed properly, so that its length is the only thing wrong with it.
         f.Objects.push_back("ANIMATORS:");
     },
     "RACE.LST", 3003, 0, "the scene list is full (500 polygons)"},
    {"LineTooLong", [](DataFiles& f) { f.Course[11] += std::string(30, ' ') + "xxxx"; },
     "COURSE1.TXT", 12, 101, "line longer than 100 characters"},
    {"CellPastColumn81", [](DataFiles& f) { f.Course[21] += "x"; }, "COURSE1.TXT", 22, 85,
     "'x' lies past column 81"},
    {"TabPastColumn81", [](DataFiles& f) { f.Course[21] += "\t"; }, "COURSE1.TXT", 22, 85,
     "character 9 lies past column 81"},
    {"RowsPastTheCourse", [](DataFiles& f) { f.Course.push_back("82  an 83rd row"); },
     "COURSE1.TXT", 84, 1, "the course has 82 rows"},
    {"CourseEndsEarly", [](DataFiles& f) { f.Course.resize(51); }, "COURSE1.TXT", 52, 0,
     "the course ends before row 50"},
    {"NumberSaturated",
     [](DataFiles& f) { f.Objects[3] = "   point:       99999999 20 100 size: 500 0 500"; },
     "RACE.LST", 4, 17, "number saturates at 100000"},
    {"CommaStopsTheNumbers", [](DataFiles& f) { f.Objects[6] = "   point:       2000,20 1000"; },
     "RACE.LST", 7, 21, "',' stops the numbers"},
    {"KeywordOutOfPlace", [](DataFiles& f) { f.Objects[2] = "1   \"RCTNGL\""; }, "RACE.LST", 3, 5,
     "\"RCTNGL\" starts at character 5, not 6"},
    {"NoAnimatorsLine", [](DataFiles& f) { f.Objects.pop_back(); }, "RACE.LST", 12, 0,
     "the text ends without a \"ANIMATORS:\" line"},
};

class BrokenFolderTest : public CourseCheckTest,
                         public ::testing::WithParamInterface<BrokenFolder> {};

TEST_P(BrokenFolderTest, GivesItsProblemWhereItIs) {
    DataFiles files = RingFolder();
    GetParam().Break(files);
    const CheckReport report = CheckWithoutCars(files);
    // One matching finding is enough. A single break may cause more: ObjectCutShort, for example,
    // also takes away the "ANIMATORS:" line.
    bool found = false;
    for (const CheckFinding& f : report.Findings()) {
        found = found || (f.Kind == FindingKind::Problem && f.File == GetParam().File &&
                          f.Line == GetParam().Line && f.Column == GetParam().Column &&
                          f.Text.find(GetParam().Says) != std::string::npos);
    }
    EXPECT_TRUE(found) << "wanted " << GetParam().File << ":" << GetParam().Line << ":"
                       << GetParam().Column << ": " << GetParam().Says << "\ngot\n"
                       << Problems(report);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFolderTest, ::testing::ValuesIn(BrokenFolders),
                         [](const ::testing::TestParamInfo<BrokenFolder>& Info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(Info.param.Name);
                         });

TEST(CheckReportTest, PrintsEachFindingOnceInFileAndLineOrder) {
    CheckReport report;
    report.Add({"RACE.LST", 5, 17, FindingKind::Problem, "unknown surface '4x7'"});
    report.AddAtCell(FindingKind::Problem, 38, 2, "race grid: car 1 starts off the road");
    report.AddAboutCourse("a lap can be driven");
    report.Add({"RACE.LST", 5, 17, FindingKind::Problem, "unknown surface '4x7'"});
    report.Add({"RACE.LST", 12, 0, FindingKind::SignPost, "a sign post"});
    char text[512] = {};
    std::FILE* out = fmemopen(text, sizeof text - 1, "w");
    ASSERT_NE(out, nullptr);
    report.Print(out);
    std::fclose(out);
    // A finding about a whole line names its first column, so every place reads FILE:LINE:COLUMN.
    EXPECT_STREQ(text, "COURSE1.TXT: note: a lap can be driven\n"
                       "COURSE1.TXT:4:41: race grid: car 1 starts off the road\n"
                       "RACE.LST:5:17: unknown surface '4x7'\n"
                       "RACE.LST:12:1: note: a sign post\n"
                       "2 problems, 2 notes\n");
    EXPECT_EQ(report.Problems(), 2);
}

std::filesystem::path SourceFolder(const char* Relative) {
    const char* root = std::getenv("KARTLOOP_SOURCE_DIR");
    return std::filesystem::path(root != nullptr ? root : ".") / Relative;
}

// The ring cut across its back straight, four cells thick, west of the checkpoint: the computer
// cars reach the checkpoint, meet the cut, turn back and lap far too rarely. Every problem names
// the line and column it stems from, and each car's stands where its lap goes wrong: on the
// road just short of the cut.
TEST_F(CourseCheckTest, ACutRoadNamesWhereEachCarsLapGoesWrong) {
    DataFiles files = RingFolder();
    for (size_t row = 62; row <= 66; ++row) {
        files.Course[row + 1].replace(30 + 2, 4, "####");
    }
    WriteFile("COURSE1.TXT", Joined(files.Course));
    WriteFile("RACE.LST", Joined(files.Objects));
    CheckReport report;
    ASSERT_TRUE(ReadCourse(report, Folder()));
    CheckPlaces(report);
    CheckCars(report);
    int32_t rareLaps = 0;
    for (const CheckFinding& f : report.Findings()) {
        if (f.Kind != FindingKind::Problem) {
            continue;
        }
        EXPECT_GT(f.Line, 0) << f.Text;
        EXPECT_GT(f.Column, 0) << f.Text;
        if (f.Text.find("laps only") == std::string::npos) {
            continue;
        }
        ++rareLaps;
        EXPECT_NE(f.Text.find("its lap goes wrong here, where it turns back"), std::string::npos)
            << f.Text;
        const int32_t row = f.Line - CourseLineOfRow(0);
        const int32_t column = f.Column - CourseCharacterOfColumn(0);
        EXPECT_TRUE(row >= 62 && row <= 66 && column >= 34 && column <= 40)
            << "at row " << row << ", column " << column << ": " << f.Text;
    }
    EXPECT_GE(rareLaps, 7) << Problems(report);
}

class ShippedCourseCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedCourseCheck, IsClean) {
    CheckReport report;
    ASSERT_TRUE(ReadCourse(report, SourceFolder(GetParam()).string()));
    CheckPlaces(report);
    const CourseRun watch = CheckCars(report);
    EXPECT_EQ(report.Problems(), 0) << Problems(report);
    ASSERT_EQ(watch.Cars.size(), 7u);
    for (const CarRun& car : watch.Cars) {
        EXPECT_GE(car.Laps, LeastComputerLaps) << "car " << car.Slot;
        EXPECT_FALSE(car.Line.empty()) << "car " << car.Slot << " drove no whole lap";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCourse, ShippedCourseCheck,
                         ::testing::Values("data", "data/courses/downs", "data/courses/docks"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             const std::string folder = Info.param;
                             // For "data/courses/downs" this gives "downs". "data" has no slash:
                             // rfind then returns npos, adding 1 wraps it to 0, and the whole text
                             // is kept.
                             return folder.substr(folder.rfind('/') + 1);
                         });

// Pixels are stored row by row from the top. There is no range check, so X and Y must lie inside
// the map.
uint32_t PixelAt(const CourseMap& Map, int32_t X, int32_t Y) {
    return Map.Pixels[static_cast<size_t>(Y * Map.Width + X)];
}

// The map is the course seen from above: +z up, so the course file's first row is the bottom.
uint32_t PixelAtCourse(const CourseMap& Map, int32_t X, int32_t Z) {
    return PixelAt(Map, X, Map.Height - 1 - Z);
}

TEST(CourseMapTest, ShowsCellsMarksAndEveryCarsLine) {
    CheckReport report;
    ASSERT_TRUE(ReadCourse(report, SourceFolder("data").string()));
    const CourseRun watch = RunCourse(true, 2000);
    CourseRun noLines = watch;
    for (CarRun& car : noLines.Cars) {
        car.Line.clear();
    }
    const CourseMap map = DrawCourseMap(report, watch);
    const CourseMap bare = DrawCourseMap(report, noLines);
    ASSERT_EQ(map.Width, CourseSize * MapCellPixels);
    ASSERT_EQ(map.Height, CourseSize * MapCellPixels);
    ASSERT_EQ(map.Pixels.size(), static_cast<size_t>(map.Width * map.Height));

    // Outlines cross some cells; nearly every cell shows its own fill away from its edges.
    int32_t matching = 0;
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const uint32_t fill =
                IsOffRoad(CheckedWorld().Course, column, row) ? MapOffRoad : MapRoad;
            const uint32_t seen =
                PixelAtCourse(bare, column * MapCellPixels + 2, row * MapCellPixels + 2);
            matching += seen == fill || seen == MapSignPost || seen == MapFinishDark ||
                        seen == MapFinishLight;
        }
    }
    EXPECT_GT(matching, CourseSize * CourseSize * 95 / 100);
    // The sign post at the end of the start straight, its board through the cell's middle.
    EXPECT_EQ(PixelAtCourse(bare, 68 * MapCellPixels + 1, 4 * MapCellPixels + 1), MapSignPost);
    // The finish line on the start straight, chequered.
    const uint32_t line =
        PixelAtCourse(bare, 4200 * MapCellPixels / 100, 300 * MapCellPixels / 100);
    EXPECT_TRUE(line == MapFinishDark || line == MapFinishLight);

    std::map<uint32_t, int32_t> drawn; // colours the lines put down, with their pixel counts
    int32_t checkpointEdge = 0;
    for (size_t i = 0; i < map.Pixels.size(); ++i) {
        if (map.Pixels[i] != bare.Pixels[i]) {
            ++drawn[map.Pixels[i]];
        }
        checkpointEdge += bare.Pixels[i] == MapCheckpoint;
    }
    // A closed outline crosses each of the zone's rows twice; later outlines may cover a few.
    const int32_t zoneRows = 2 * 1000 * MapCellPixels / 100;
    EXPECT_GT(checkpointEdge, zoneRows) << "the checkpoint zone's edge";
    for (const CarRun& car : watch.Cars) {
        EXPECT_GT(drawn[PaletteColour(CarColours[car.Slot])], 0) << "car " << car.Slot;
    }
}

} // namespace
