// Test fixture: a fresh temporary folder that the readers are given as their data folder, and
// builders for data files.
#pragma once

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class WorldFilesTest : public ::testing::Test {
  protected:
    // What the readers are handed: the scratch folder, never the current one.
    std::string Folder() const { return Scratch.Path().string(); }
    std::filesystem::path PathOf(std::string_view Name) const { return Scratch.Path() / Name; }

    void WriteFile(std::string_view Name, std::string_view Bytes) const {
        std::ofstream(PathOf(Name), std::ios::binary) << Bytes;
    }
    // The stderr line of a reader that cannot open Name of the folder, for the reason given.
    std::string Refusal(std::string_view Name,
                        std::string_view Reason = "No such file or directory") const {
        return PathOf(Name).string() + ": " + std::string(Reason) + "\n";
    }

    const ScratchFolder Scratch{"kartloop"};
};

// A course row line: the two-character label, then the cells, padded with blanks to 82.
inline std::string CourseRow(int Row, std::string_view Cells) {
    std::string line(84, ' ');
    line[0] = static_cast<char>('0' + Row / 10);
    line[1] = static_cast<char>('0' + Row % 10);
    line.replace(2, Cells.size(), Cells);
    return line;
}

// A full course file: title and 82 rows, blank unless Rows gives a row's cells (row, cells).
inline std::string CourseFile(std::initializer_list<std::pair<int, std::string_view>> Rows,
                              std::string_view LineEnd = "\r\n") {
    std::string text = "Test course" + std::string(LineEnd);
    for (int row = 0; row < 82; ++row) {
        std::string_view cells;
        for (const auto& [r, c] : Rows) {
            if (r == row) {
                cells = c;
            }
        }
        text += CourseRow(row, cells) + std::string(LineEnd);
    }
    return text;
}

// An object file: a title, OBJECTS:, the given object lines, ANIMATORS:.
inline std::string ObjectFile(std::string_view Objects) {
    return "Scene for the test loop\r\nOBJECTS:\r\n" + std::string(Objects) + "ANIMATORS:\r\n";
}
