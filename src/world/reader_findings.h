// What the data-file readers cut, skip, saturate or drop, told to whoever listens (the course
// checker); the game listens to nothing, so its reading is unchanged.
#pragma once

#include <cstdint>

enum class FindingKind : uint8_t {
    Problem,  // the file does not give what its author most likely meant
    Note,     // how the reader took something that is fine
    SignPost, // a note that places a sign post at the finding's line and column
};

constexpr int32_t FindingTextChars = 160;

struct ReaderFinding {
    const char* File;
    int32_t Line;   // 1-based
    int32_t Column; // 1-based; 0 when the finding is about the whole line
    FindingKind Kind;
    char Text[FindingTextChars];
};

using ReaderFindingSink = void (*)(const ReaderFinding& Finding);

// Main thread, around the readers' calls; nullptr (the default) stops the reporting.
void SetReaderFindingSink(ReaderFindingSink Sink);

// True while a sink listens: a reader may skip work that only serves the report.
bool ReaderFindingsWanted();

// A character of a data file as a finding shows it: 'x', or its code when it does not print.
struct ShownCharacter {
    char Text[16];
};
ShownCharacter ShowCharacter(char Character);

// Formats the text and hands the finding to the sink; does nothing without one.
void ReportFinding(FindingKind Kind, const char* File, int32_t Line, int32_t Column,
                   const char* Format, ...) __attribute__((format(printf, 5, 6)));
