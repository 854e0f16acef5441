// A ring road five cells wide round the race's fixed places, for the tests that need a course
// with a way round but none of the shipped ones' detail: along rows 1..5 past the line, down
// columns 66..70, back along rows 62..66 through the checkpoint, up columns 10..14.
#pragma once

#include "world/course.h"

#include <cstring>

inline void PaveRing(CourseGrid& Course) {
    std::memset(&Course, 0xFF, sizeof Course);
    const auto pave = [&Course](int32_t Left, int32_t Right, int32_t Top, int32_t Bottom) {
        for (int32_t row = Top; row <= Bottom; ++row) {
            for (int32_t column = Left; column <= Right; ++column) {
                Course.Rows[row][column / 8] &= static_cast<uint8_t>(~(1u << (column % 8)));
            }
        }
    };
    pave(10, 70, 1, 5);
    pave(66, 70, 1, 66);
    pave(10, 70, 62, 66);
    pave(10, 14, 1, 66);
}
