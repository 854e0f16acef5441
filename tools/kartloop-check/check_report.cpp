// Collecting, placing and printing the checker's findings.
#include "check_report.h"

#include "world/course.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

namespace {

// Findings from the readers and the checks meet in one ordered set, which Print walks and Problems
// counts. The readers' sink is a plain function that carries no report, so Listening names the one
// that receives; hence one ListenToReaders at a time.
constexpr const char* CourseFile = "COURSE1.TXT";
CheckReport* Listening = nullptr;

void TakeReaderFinding(const ReaderFinding& Finding) {
    Listening->Add({Finding.File, Finding.Line, Finding.Column, Finding.Kind, Finding.Text});
}

} // namespace

std::string Printed(const char* Format, ...) {
    // vsnprintf cuts the text to 255 characters and its closing zero, so a longer finding loses
    // its end.
    char text[256];
    va_list args;
    va_start(args, Format);
    std::vsnprintf(text, sizeof text, Format, args);
    va_end(args);
    return text;
}

void CheckReport::Add(CheckFinding Finding) {
    Found.insert(std::move(Finding));
}

void CheckReport::AddAtCell(FindingKind Kind, int32_t Column, int32_t Row, std::string Text) {
    Add({CourseFile, CourseLineOfRow(Row), CourseCharacterOfColumn(Column), Kind, std::move(Text)});
}

void CheckReport::AddAboutCourse(std::string Text) {
    Add({CourseFile, 0, 0, FindingKind::Note, std::move(Text)});
}

void CheckReport::Print(std::FILE* Out) const {
    for (const CheckFinding& f : Found) {
        std::fputs(f.File.c_str(), Out);
        // Editors jump to FILE:LINE:COLUMN; a finding about a whole line stands at its start.
        if (f.Line > 0) {
            std::fprintf(Out, ":%d:%d", f.Line, std::max(f.Column, 1));
        }
        std::fprintf(Out, ": %s%s\n",
                     f.Kind == FindingKind::Problem ? "" : "note: ", f.Text.c_str());
    }
    const int32_t problems = Problems();
    // Whatever is no problem counts as a note, sign posts included.
    std::fprintf(Out, "%d problem%s, %d note%s\n", problems, problems == 1 ? "" : "s",
                 static_cast<int32_t>(Found.size()) - problems,
                 static_cast<int32_t>(Found.size()) - problems == 1 ? "" : "s");
}

int32_t CheckReport::Problems() const {
    return static_cast<int32_t>(std::count_if(
        Found.begin(), Found.end(), [](const auto& f) { return f.Kind == FindingKind::Problem; }));
}

ListenToReaders::ListenToReaders(CheckReport& Report) {
    // Set before the sink, which uses it unchecked; the destructor undoes the two in reverse.
    Listening = &Report;
    SetReaderFindingSink(TakeReaderFinding);
}

ListenToReaders::~ListenToReaders() {
    SetReaderFindingSink(nullptr);
    Listening = nullptr;
}
