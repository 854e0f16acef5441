// Reads a text file into memory once and hands it out line by line.
#include "world/text_file.h"

#include "platform/files.h"
#include "world/reader_findings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char EndOfText = 26;

// The file was opened, so this is a fault of the machine, not of the data: stop and say why.
[[noreturn]] void StopOnReadError(const char* Name, int Error) {
    std::fprintf(stderr, "Run-time error: cannot read %s: %s\n", Name, std::strerror(Error));
    std::exit(EXIT_FAILURE);
}

// Line and column of the byte at Offset, by the same line ends as ReadTextLine.
void PlaceOf(const TextFile& File, int32_t Offset, int32_t& Line, int32_t& Column) {
    Line = 1;
    Column = 1;
    for (int32_t i = 0; i < Offset; ++i) {
        const char c = File.Bytes[i];
        const bool crLf = c == '\r' && i + 1 < Offset && File.Bytes[i + 1] == '\n';
        if (crLf) {
            ++i;
        }
        if (c == '\r' || c == '\n') {
            ++Line;
            Column = 1;
        } else {
            ++Column;
        }
    }
}

// Bytes is the count read; a character 26 among them has already ended the readable text.
void ReportLeftOut(const TextFile& File, int32_t Bytes, bool CutShort) {
    if (File.Length >= Bytes && !CutShort) {
        return;
    }
    int32_t line = 0;
    int32_t column = 0;
    PlaceOf(File, File.Length, line, column);
    if (File.Length < Bytes) {
        ReportFinding(FindingKind::Problem, File.Name, line, column,
                      "character 26 ends the text: the rest of the file is ignored");
    } else {
        ReportFinding(FindingKind::Problem, File.Name, line, column,
                      "the file is longer than %d bytes: the rest is ignored", MaxTextFileBytes);
    }
}

} // namespace

std::string DataFilePath(const std::string& Folder, const char* Name) {
    return Folder.empty() ? std::string(Name) : Folder + "/" + Name;
}

bool OpenTextFile(TextFile& File, const std::string& Folder, const char* Name, bool SayIfCutShort) {
    const std::string path = DataFilePath(Folder, Name);
    std::string reason;
    std::FILE* stream = OpenRegularFile(path.c_str(), reason);
    if (stream == nullptr) {
        // The message box only says the file is not there; this says what the system answered
        // (no such file, permission denied, a FIFO, a dangling link, ...).
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    const size_t length = std::fread(File.Bytes, 1, sizeof File.Bytes, stream);
    const int readError = errno;
    const bool failed = std::ferror(stream) != 0;
    const bool cutShort = !failed && length == sizeof File.Bytes && std::fgetc(stream) != EOF;
    std::fclose(stream);
    if (failed) {
        StopOnReadError(path.c_str(), readError);
    }
    if (cutShort && SayIfCutShort) {
        std::fprintf(stderr, "%s: longer than %d bytes, the rest is left out\n", path.c_str(),
                     MaxTextFileBytes);
    }
    const char* end = std::find(File.Bytes, File.Bytes + length, EndOfText);
    File.Length = static_cast<int32_t>(end - File.Bytes);
    File.Position = 0;
    File.Name = Name;
    File.LinesRead = 0;
    if (ReaderFindingsWanted()) {
        ReportLeftOut(File, static_cast<int32_t>(length), cutShort);
    }
    return true;
}

void ReadTextLine(TextFile& File, TextLine& Line, int32_t LookedAt) {
    const int32_t keep = std::clamp(LookedAt, 0, MaxLineChars);
    Line.Length = 0;
    Line.Number = TextFileEnded(File) ? 0 : ++File.LinesRead;
    bool cut = false;
    while (File.Position < File.Length) {
        const char c = File.Bytes[File.Position++];
        if (c == '\r') {
            if (File.Position < File.Length && File.Bytes[File.Position] == '\n') {
                ++File.Position;
            }
            return;
        }
        // Files written on this system end their lines with a line feed alone.
        if (c == '\n') {
            return;
        }
        if (Line.Length < keep) {
            Line.Chars[Line.Length++] = c;
        } else if (!cut) {
            cut = true;
            ReportFinding(FindingKind::Problem, File.Name, Line.Number, keep + 1,
                          "line longer than %d characters: the rest of it is skipped", keep);
        }
    }
}

bool TextFileEnded(const TextFile& File) {
    return File.Position >= File.Length;
}
