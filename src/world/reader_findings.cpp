// Hands the readers' findings to the one listener, if any.
#include "world/reader_findings.h"

#include <cstdarg>
#include <cstdio>

namespace {

ReaderFindingSink Listener = nullptr;

} // namespace

void SetReaderFindingSink(ReaderFindingSink Sink) {
    Listener = Sink;
}

ShownCharacter ShowCharacter(char Character) {
    ShownCharacter shown{};
    // Unsigned, so that a byte such as 233 is shown as 233 and not as a negative number where char
    // is signed.
    const auto code = static_cast<unsigned char>(Character);
    if (code >= 32 && code < 127) {
        std::snprintf(shown.Text, sizeof shown.Text, "'%c'", Character);
    } else {
        std::snprintf(shown.Text, sizeof shown.Text, "character %u", code);
    }
    return shown;
}

bool ReaderFindingsWanted() {
    return Listener != nullptr;
}

void ReportFinding(FindingKind Kind, const char* File, int32_t Line, int32_t Column,
                   const char* Format, ...) {
    if (Listener == nullptr) {
        return;
    }
    // Lives only for this call, so a sink that keeps findings must copy them. File is just the
    // caller's pointer.
    ReaderFinding finding{File, Line, Column, Kind, {}};
    va_list args;
    va_start(args, Format);
    // Longer text is cut to 159 characters plus the terminating zero.
    std::vsnprintf(finding.Text, sizeof finding.Text, Format, args);
    va_end(args);
    Listener(finding);
}
