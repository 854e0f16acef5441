// The lap record file of one course: a small versioned little-endian binary file in the records
// folder, named after the course's hash.
#pragma once

#include "sim/lap_records.h"
#include "world/course_title.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What one file holds.
struct LapRecordFile {
    uint64_t CourseHash;
    std::string Title; // printable ASCII, at most MaxCourseTitleChars
    LapRecordType Record;
};

// The file's bytes: a magic text, the version, the title's length, the course hash, the lap's
// ticks, the date, the title and the path (X, Z, heading as 16-bit words per tick).
std::vector<uint8_t> EncodeLapRecord(const LapRecordFile& File);

// Reads a whole file's bytes. False, with Reason, for anything but exactly one well-formed
// record: another magic or version, a truncated or overlong file, a lap outside 1 to
// MaxRecordLapTicks ticks, a title that is not printable, a point off the course.
bool DecodeLapRecord(const uint8_t* Bytes, size_t Count, LapRecordFile& File, std::string& Reason);

// Folder/<16 hex digits of the hash>.rec
std::string LapRecordFileName(const std::string& Folder, uint64_t CourseHash);

// Reads one file. A missing one answers false quietly; an unreadable, damaged or foreign one
// (or one of another course, when ExpectedHash is not 0) answers false with one stderr line.
bool ReadLapRecordFile(const std::string& Path, uint64_t ExpectedHash, LapRecordFile& File);

// The course's record kept in Folder, into Record; false (Record untouched) without one. A
// course hash of 0 (a course that could not be read) or an empty folder keeps nothing.
bool LoadCourseRecord(const std::string& Folder, uint64_t CourseHash, LapRecordType& Record);

// Saves Record as the course's record in Folder (made when missing), written whole or not at
// all; false with one stderr line when it cannot be saved. Title is kept with it, printable. A
// course hash of 0 or an empty folder keeps nothing, quietly.
bool SaveCourseRecord(const std::string& Folder, uint64_t CourseHash, const std::string& Title,
                      const LapRecordType& Record);
