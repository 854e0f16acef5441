// The 82 x 82 road grid read from COURSE1.TXT and the sign posts it places in the scene.
#pragma once

#include "world/polygon.h"

#include <cstdint>
#include <string>

constexpr int32_t CourseSize = 82;
constexpr int32_t CourseRowBytes = (CourseSize + 7) / 8;
// Course units along a cell's side: the point (X, Z) stands on cell (X / 100, Z / 100).
constexpr int32_t CourseCellUnits = 100;

// One bit per cell, row after row; column c is bit (c mod 8) of byte (c div 8) of its row.
struct CourseGrid {
    uint8_t Rows[CourseSize][CourseRowBytes];
};

// Where cell (Column, Row) stands in COURSE1.TXT, both 1-based: row r on line r + 2, after the
// title line; column c at character c + 3, after the row's two-character label.
constexpr int32_t CourseLineOfRow(int32_t Row) {
    return Row + 2;
}
constexpr int32_t CourseCharacterOfColumn(int32_t Column) {
    return Column + 3;
}

// The text the caller shows (caption "Error!") when COURSE1.TXT cannot be opened.
extern const char* const CourseFileMissingText;

// Clear the grid and set the off-road flag of every non-blank cell of COURSE1.TXT in Folder
// ("" for the current folder). False when the file cannot be opened (stderr has said why). A
// file over the text bound is cut without a word here: the sign posts' read of it says so.
bool LoadCourseGrid(CourseGrid& Course, const std::string& Folder);

// Append post and board for every ">" and "^" cell of COURSE1.TXT in Folder to Scene.
// False when the file cannot be opened (stderr has said why).
bool LoadCourseSignPosts(SceneList& Scene, const std::string& Folder);

// True when the cell is off-road; a cell outside the grid counts as off-road.
bool IsOffRoad(const CourseGrid& Course, int32_t Column, int32_t Row);

// True when the cell under the point (X, Z), in course units, is off-road.
bool IsOffRoadAt(const CourseGrid& Course, int32_t X, int32_t Z);
