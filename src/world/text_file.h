// The line reader shared by the course and object-list readers: one file read into memory once.
#pragma once

#include <cstdint>
#include <string>

// Longer files are read up to this many bytes; one stderr line says the rest was left out.
constexpr int32_t MaxTextFileBytes = 1 << 20;
// The most characters of one line that any reader looks at.
constexpr int32_t MaxLineChars = 255;

struct TextFile {
    char Bytes[MaxTextFileBytes];
    int32_t Length; // readable bytes: up to the first character 26, if any
    int32_t Position;
    const char* Name; // the file's own name, for the findings
    int32_t LinesRead;
};

struct TextLine {
    char Chars[MaxLineChars];
    int32_t Length;
    int32_t Number; // 1-based line of the file; 0 for the empty lines past the end of the text
};

// Folder/Name, or Name alone when Folder is empty: where a data file of a data folder lies.
std::string DataFilePath(const std::string& Folder, const char* Name);

// Reads the whole file Name of Folder into File. False when it cannot be opened or is not a regular
// file (a FIFO, a device or a folder is never waited on), with one stderr line giving its path and
// the reason. A read error after opening ends the program with a message that names the file
// and the failure. SayIfCutShort false keeps quiet about a file longer than the bound, for a
// second read of a file whose first read has said so.
bool OpenTextFile(TextFile& File, const std::string& Folder, const char* Name,
                  bool SayIfCutShort = true);

// Takes the next line: it ends at a carriage return (a line feed right after it is skipped) or
// at a lone line feed. The first LookedAt characters (at most MaxLineChars) are kept, the rest
// of the line is skipped. Past the end of the text every line is empty.
void ReadTextLine(TextFile& File, TextLine& Line, int32_t LookedAt);

// True once every readable byte has been taken.
bool TextFileEnded(const TextFile& File);
