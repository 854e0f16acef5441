// The checker's findings: what the game's readers say about the files and what the checks add,
// each once, in file and line order.
#pragma once

#include "world/reader_findings.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>

struct CheckFinding {
    std::string File;
    int32_t Line;   // 0 for the course as a whole
    int32_t Column; // 0 for the whole line
    FindingKind Kind;
    std::string Text;

    auto operator<=>(const CheckFinding& Other) const {
        return std::tie(File, Line, Column, Kind, Text) <=>
               std::tie(Other.File, Other.Line, Other.Column, Other.Kind, Other.Text);
    }
    bool operator==(const CheckFinding& Other) const = default;
};

class CheckReport {
  public:
    // Both course readers walk the same file, so a finding may come twice: it is kept once.
    void Add(CheckFinding Finding);
    // A finding about the course cell (Column, Row), placed at its character of COURSE1.TXT.
    void AddAtCell(FindingKind Kind, int32_t Column, int32_t Row, std::string Text);
    // A note about the course as a whole; a problem always names where it stems from.
    void AddAboutCourse(std::string Text);

    // "FILE:LINE:COLUMN: TEXT" (notes say "note:"; a finding about a whole line names its first
    // column, a note about the whole course "FILE: note:"), then a count of problems and notes.
    void Print(std::FILE* Out) const;
    int32_t Problems() const;
    const std::set<CheckFinding>& Findings() const { return Found; }

  private:
    std::set<CheckFinding> Found;
};

// printf into a string, for the texts of findings.
std::string Printed(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// While one lives, the game's readers report into Report.
class ListenToReaders {
  public:
    explicit ListenToReaders(CheckReport& Report);
    ~ListenToReaders();
    ListenToReaders(const ListenToReaders&) = delete;
    ListenToReaders& operator=(const ListenToReaders&) = delete;
};
