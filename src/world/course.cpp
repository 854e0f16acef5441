// The road grid and the two readers of COURSE1.TXT: off-road flags and sign posts.
#include "world/course.h"

#include "platform/pm.h"
#include "world/text_file.h"

#include <cstring>

CourseGrid Course;

const char* const CourseFileMissingText = "File COURSE1.TXT not in current directory !!";

namespace {

constexpr const char* CourseFileName = "COURSE1.TXT";
constexpr int32_t CourseLineChars = 100;
constexpr int32_t RowLabelChars = 2;

TextFile CourseText;

// Opens the course and drops its title line; on failure the user has been told.
bool OpenCourse(bool SayIfCutShort) {
    if (!OpenTextFile(CourseText, CourseFileName, SayIfCutShort)) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, CourseFileMissingText, "Error!", 0,
                      MB_OK | MB_MOVEABLE);
        return false;
    }
    TextLine title;
    ReadTextLine(CourseText, title, CourseLineChars);
    return true;
}

// A cell that a short line does not reach reads as a blank: road, no sign post.
char CellChar(const TextLine& Row, int32_t Column) {
    const int32_t index = RowLabelChars + Column;
    return index < Row.Length ? Row.Chars[index] : ' ';
}

// Opens the course and hands every cell, row by row and left to right, to Visit, until Visit
// answers false. False when the course cannot be opened (the user has been told).
template <typename Visitor> bool VisitCourseCells(bool SayIfCutShort, Visitor Visit) {
    if (!OpenCourse(SayIfCutShort)) {
        return false;
    }
    TextLine line;
    for (int32_t row = 0; row < CourseSize; ++row) {
        ReadTextLine(CourseText, line, CourseLineChars);
        for (int32_t column = 0; column < CourseSize; ++column) {
            if (!Visit(column, row, CellChar(line, column))) {
                return true;
            }
        }
    }
    return true;
}

void SetOffRoad(int32_t Column, int32_t Row) {
    Course.Rows[Row][Column / 8] |= static_cast<uint8_t>(1u << (Column % 8));
}

// Post and board at the centre of the cell; ">" turns the board to face along x.
bool AppendSignPost(SceneList& Scene, int32_t Column, int32_t Row, char Sign) {
    if (MaxScenePolygons - Scene.Count < 2) {
        return false;
    }
    const int32_t angle = Sign == '>' ? 90 : 0;
    for (const WorldPolygon& part : SignPostTemplate) {
        WorldPolygon placed = part;
        PlacePolygon(placed, 100 * Column + 50, 100 * Row + 50, angle);
        AppendPolygon(Scene, placed);
    }
    return true;
}

} // namespace

bool LoadCourseGrid() {
    std::memset(&Course, 0, sizeof Course);
    // The sign posts are read first from the same file, and that read has said it was cut.
    return VisitCourseCells(false, [](int32_t Column, int32_t Row, char Cell) {
        if (Cell != ' ') {
            SetOffRoad(Column, Row);
        }
        return true;
    });
}

bool LoadCourseSignPosts(SceneList& Scene) {
    return VisitCourseCells(true, [&Scene](int32_t Column, int32_t Row, char Cell) {
        if ((Cell == '>' || Cell == '^') && !AppendSignPost(Scene, Column, Row, Cell)) {
            ReportSceneFull(CourseFileName);
            return false;
        }
        return true;
    });
}

bool IsOffRoad(int32_t Column, int32_t Row) {
    if (Column < 0 || Column >= CourseSize || Row < 0 || Row >= CourseSize) {
        return true;
    }
    return (Course.Rows[Row][Column / 8] >> (Column % 8) & 1u) != 0;
}
