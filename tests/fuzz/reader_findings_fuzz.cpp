// Fuzz target: the readers' findings for the course checker, on any bytes as either data file.
#include "fuzz_support.h"
#include "world/course.h"
#include "world/object_list.h"
#include "world/reader_findings.h"
#include "world/text_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

SceneList Scene;
CourseGrid Course;
size_t InputSize = 0;

// Each finding names one of the two files and a place that can be in it: a line no further than
// one past the last (or a row's line, for a course that ends early), a column no further than
// the file's length or one past the characters a line is read to, and some words.
void CheckFinding(const ReaderFinding& Finding) {
    const bool course = std::strcmp(Finding.File, "COURSE1.TXT") == 0;
    FuzzCheck(course || std::strcmp(Finding.File, "RACE.LST") == 0, "a finding names its file");
    const size_t lastLine = InputSize + CourseSize + 2;
    FuzzCheck(Finding.Line >= 1 && static_cast<size_t>(Finding.Line) <= lastLine,
              "a finding's line can be in the file");
    const size_t lastColumn = InputSize + MaxLineChars + 1;
    FuzzCheck(Finding.Column >= 0 && static_cast<size_t>(Finding.Column) <= lastColumn,
              "a finding's column can be on its line");
    FuzzCheck(std::strlen(Finding.Text) > 0, "a finding says something");
    if (Finding.Kind == FindingKind::SignPost) {
        FuzzCheck(course && Finding.Column >= 3 && Finding.Column < 3 + CourseSize &&
                      Finding.Line >= 2 && Finding.Line < 2 + CourseSize,
                  "a sign post stands on a cell of the course");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    SetReaderFindingSink(CheckFinding);
    return 0;
}

// The first byte picks the file the rest becomes; the other one is empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    const std::string_view text{reinterpret_cast<const char*>(Data) + 1, Size - 1};
    const bool asCourse = (Data[0] & 1) != 0;
    InputSize = text.size();
    WriteFuzzFile("COURSE1.TXT", asCourse ? text : std::string_view{});
    WriteFuzzFile("RACE.LST", asCourse ? std::string_view{} : text);
    FuzzCheck(LoadObjectList(Scene, ""), "an object list that exists is read");
    FuzzCheck(LoadCourseSignPosts(Scene, ""), "a course that exists is read for its sign posts");
    FuzzCheck(LoadCourseGrid(Course, ""), "a course that exists is read for its grid");
    return 0;
}
