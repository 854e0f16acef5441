// The tools' records: the game's own loading and saving, aimed at the tool's folder.
#include "tool_records.h"

#include "sim/lap_record_file.h"
#include "sim/lap_records.h"
#include "world/course_hash.h"
#include "world/course_title.h"

#include <cstdio>

namespace {

// Loads lap records from a tool's folder and chooses through LapRecordSink what becomes of a new
// one. KeepToolRecordsIn puts printing in front of the sink already installed, while
// RaceToolRecordsFrom leaves none.
void (*SaveRecord)(LapRecordType&) = nullptr;

void PrintAndSaveRecord(LapRecordType& Record) {
    std::printf("record %d\n", Record.Ticks);
    if (SaveRecord != nullptr) {
        SaveRecord(Record);
    }
}

void LoadToolRecords(const std::string& Folder) {
    LapRecordsEnabled = true;
    KeepLapRecordsIn(Folder, CourseHash(), CourseTitle());
}

} // namespace

void KeepToolRecordsIn(const std::string& Folder) {
    LoadToolRecords(Folder);
    // Must be read before the sink is replaced, or PrintAndSaveRecord would call itself without
    // end.
    SaveRecord = LapRecordSink;
    LapRecordSink = PrintAndSaveRecord;
}

void RaceToolRecordsFrom(const std::string& Folder, bool Replaying) {
    LoadToolRecords(Folder);
    // Overrides the true set by LoadToolRecords, so it has to follow that call.
    LapRecordsEnabled = !Replaying;
    LapRecordSink = nullptr;
}
