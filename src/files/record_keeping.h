// Keeping a course's lap record when more than one game may keep it: each save looks at the file
// again under a lock on the records folder, and what the file holds is never lost.
#pragma once

#include "files/lap_record_file.h"
#include "sim/lap_records.h"

#include <cstdint>
#include <string>

struct RaceState;

// What became of a lap offered as the course's record.
enum class RecordKept {
    Saved,           // the file holds it now
    FileHoldsBetter, // the file already held a lap as fast or faster, which is left as it was
    NotSaved,        // nothing was written: Reason says why
};

struct RecordKeeping {
    RecordKept Kept = RecordKept::NotSaved;
    std::string Reason;
};

// Offers File (a new record of its course, with its driver and race) as the course's record in
// Folder (made when missing). Under an advisory lock on the folder (flock on records.lock there,
// given up after some seconds when another program holds it) the file there is read again: a
// record as fast as File's or faster is left in place and its lap copied into Better; a file
// that holds no record of this course (damaged, of a newer version, of another course) is first
// kept aside as NAME.bak, NAME.bak-2 … with one stderr line saying where it went. Not saved is
// said in one stderr line too. Runs on whichever thread writes files; Better is some 100 kB, so
// the caller owns it.
RecordKeeping KeepCourseRecord(const std::string& Folder, const LapRecordFile& File,
                               LapRecordType& Better);

// The file's record raced from now on, when it is faster than the one the race holds (set in
// another game meanwhile): the HUD's REC line and the ghost follow it from the next step. True
// when the race took it.
bool TakeFileRecord(RaceState& State, const LapRecordType& FileRecord);
