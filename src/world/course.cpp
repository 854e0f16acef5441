// The road grid and the two readers of COURSE1.TXT: off-road flags and sign posts.
#include "world/course.h"

#include "world/reader_findings.h"
#include "world/text_file.h"

#include <cstring>

const char* const CourseFileMissingText = "File COURSE1.TXT not in current directory !!";

namespace {

constexpr const char* CourseFileName = "COURSE1.TXT";
constexpr int32_t CourseLineChars = 100;

TextFile CourseText;

// Opens the course and drops its title line; on failure stderr has said why.
bool OpenCourse(const std::string& Folder, bool SayIfCutShort) {
    if (!OpenTextFile(CourseText, Folder, CourseFileName, SayIfCutShort)) {
        return false;
    }
    TextLine title;
    ReadTextLine(CourseText, title, CourseLineChars);
    return true;
}

// A cell that a short line does not reach reads as a blank: road, no sign post.
char CellChar(const TextLine& Row, int32_t Column) {
    const int32_t index = CourseCharacterOfColumn(Column) - 1;
    return index < Row.Length ? Row.Chars[index] : ' ';
}

// What the grid does not take from a row line: characters past its 82 columns, or the whole
// row when the text has ended. Returns false once the text has ended, so that is said once.
bool ReportRowLine(const TextLine& Line, int32_t Row) {
    if (Line.Number == 0) {
        ReportFinding(FindingKind::Problem, CourseFileName, CourseLineOfRow(Row), 0,
                      "the course ends before row %d: rows %d to %d read as road", Row, Row,
                      CourseSize - 1);
        return false;
    }
    for (int32_t i = CourseCharacterOfColumn(CourseSize) - 1; i < Line.Length; ++i) {
        if (Line.Chars[i] != ' ') {
            ReportFinding(FindingKind::Problem, CourseFileName, Line.Number, i + 1,
                          "%s lies past column %d: it is ignored",
                          ShowCharacter(Line.Chars[i]).Text, CourseSize - 1);
            return true;
        }
    }
    return true;
}

// Lines after the last row are never read into the course.
void ReportLinesAfterRows() {
    TextLine line;
    while (!TextFileEnded(CourseText)) {
        ReadTextLine(CourseText, line, CourseLineChars);
        for (int32_t i = 0; i < line.Length; ++i) {
            if (line.Chars[i] != ' ') {
                ReportFinding(FindingKind::Problem, CourseFileName, line.Number, i + 1,
                              "the course has %d rows: this line and those after it are ignored",
                              CourseSize);
                return;
            }
        }
    }
}

// Opens the course and hands every cell, row by row and left to right, to Visit, until Visit
// answers false. False when the course cannot be opened (stderr has said why).
template <typename Visitor>
bool VisitCourseCells(const std::string& Folder, bool SayIfCutShort, Visitor Visit) {
    if (!OpenCourse(Folder, SayIfCutShort)) {
        return false;
    }
    TextLine line;
    bool reportRows = ReaderFindingsWanted();
    for (int32_t row = 0; row < CourseSize; ++row) {
        ReadTextLine(CourseText, line, CourseLineChars);
        reportRows = reportRows && ReportRowLine(line, row);
        for (int32_t column = 0; column < CourseSize; ++column) {
            if (!Visit(column, row, CellChar(line, column))) {
                return true;
            }
        }
    }
    if (reportRows) {
        ReportLinesAfterRows();
    }
    return true;
}

void SetOffRoad(CourseGrid& Course, int32_t Column, int32_t Row) {
    Course.Rows[Row][Column / 8] |= static_cast<uint8_t>(1u << (Column % 8));
}

// Post and board at the centre of the cell; ">" turns the board to face along x.
bool AppendSignPost(SceneList& Scene, int32_t Column, int32_t Row, char Sign) {
    if (MaxScenePolygons - Scene.Count < 2) {
        return false;
    }
    const int32_t angle = Sign == '>' ? 90 : 0;
    ReportFinding(FindingKind::SignPost, CourseFileName, CourseLineOfRow(Row),
                  CourseCharacterOfColumn(Column),
                  "sign post '%c' at (%d, %d) faces drivers travelling along %c", Sign,
                  100 * Column + 50, 100 * Row + 50, Sign == '>' ? 'x' : 'z');
    for (const WorldPolygon& part : SignPostTemplate) {
        WorldPolygon placed = part;
        PlacePolygon(placed, 100 * Column + 50, 100 * Row + 50, angle);
        AppendPolygon(Scene, placed);
    }
    return true;
}

} // namespace

bool LoadCourseGrid(CourseGrid& Course, const std::string& Folder) {
    std::memset(&Course, 0, sizeof Course);
    // The sign posts are read first from the same file, and that read has said it was cut.
    return VisitCourseCells(Folder, false, [&Course](int32_t Column, int32_t Row, char Cell) {
        if (Cell != ' ') {
            SetOffRoad(Course, Column, Row);
        }
        return true;
    });
}

bool LoadCourseSignPosts(SceneList& Scene, const std::string& Folder) {
    return VisitCourseCells(Folder, true, [&Scene](int32_t Column, int32_t Row, char Cell) {
        if ((Cell == '>' || Cell == '^') && !AppendSignPost(Scene, Column, Row, Cell)) {
            ReportSceneFull(CourseFileName);
            ReportFinding(FindingKind::Problem, CourseFileName, CourseLineOfRow(Row),
                          CourseCharacterOfColumn(Column),
                          "the scene list is full (%d polygons): this sign post and those after "
                          "it are left out",
                          MaxScenePolygons);
            return false;
        }
        return true;
    });
}

bool IsOffRoad(const CourseGrid& Course, int32_t Column, int32_t Row) {
    if (Column < 0 || Column >= CourseSize || Row < 0 || Row >= CourseSize) {
        return true;
    }
    return (Course.Rows[Row][Column / 8] >> (Column % 8) & 1u) != 0;
}

bool IsOffRoadAt(const CourseGrid& Course, int32_t X, int32_t Z) {
    return IsOffRoad(Course, X / CourseCellUnits, Z / CourseCellUnits);
}
