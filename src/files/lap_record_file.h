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
    uint16_t Version; // as read; what is written is always the newest
    uint64_t CourseHash;
    std::string Title; // printable ASCII, at most MaxCourseTitleChars
    LapRecordType Record;
    // Who drove the lap, and the race that led to it: driver slot Slot's lap number Lap, in a
    // version 2 demo from the race's start to the end of that lap, from which anyone can drive
    // the lap again. A version 1 file (set before records kept their race) has no name and no
    // race, and a record set late in a race longer than MaxKeptRaceTicks no race: Lap 0, Race
    // empty.
    std::string Driver; // printable ASCII, at most MaxDriverNameChars
    int32_t Slot;
    int32_t Lap;
    std::vector<uint8_t> Race;
};

// The file's bytes, version 2 (the title and the name kept printable and cut to their lengths): a
// magic text, the version, the title's length, the course hash, the lap's ticks, the date, the
// name's length, the driver's slot, the lap's number, the race's length; then the title, the name,
// the path (X, Z, heading as 16-bit words per tick) and the race.
std::vector<uint8_t> EncodeLapRecord(const LapRecordFile& File);

// Reads a whole file's bytes, version 1 or 2. False, with Reason, for anything but exactly one
// well-formed record: another magic or version, a truncated or overlong file, a lap outside 1 to
// MaxRecordLapTicks ticks, a title or name that is not printable, a point off the course. The
// race is taken as it is; proving it is the ghost's business.
bool DecodeLapRecord(const uint8_t* Bytes, size_t Count, LapRecordFile& File, std::string& Reason);

// Folder/<16 hex digits of the hash>.rec
std::string LapRecordFileName(const std::string& Folder, uint64_t CourseHash);

// What stands at a record file's path.
enum class LapRecordFound {
    Nothing,  // no file there
    Record,   // a record of the course
    Unusable, // anything else: unreadable, damaged, foreign, of another version or course
};

// Reads one file without a word: Unusable with Reason for anything but a well-formed record
// (of the course ExpectedHash, when that is not 0).
LapRecordFound FindLapRecordFile(const std::string& Path, uint64_t ExpectedHash,
                                 LapRecordFile& File, std::string& Reason);

// Reads one file. A missing one answers false quietly; an unreadable, damaged or foreign one
// (or one of another course, when ExpectedHash is not 0) answers false with one stderr line.
bool ReadLapRecordFile(const std::string& Path, uint64_t ExpectedHash, LapRecordFile& File);

// The course's record kept in Folder, into Record; false (Record untouched) without one. A
// course hash of 0 (a course that could not be read) or an empty folder keeps nothing.
bool LoadCourseRecord(const std::string& Folder, uint64_t CourseHash, LapRecordType& Record);

// Writes File as its course's record in Folder (made when missing), whole or not at all, over
// whatever is there; false with Reason when it cannot be saved. A course hash of 0 or an empty
// folder keeps nothing. Saving a new record goes through KeepCourseRecord
// (files/record_keeping.h), which looks at the file first.
bool SaveCourseRecord(const std::string& Folder, const LapRecordFile& File, std::string& Reason);
