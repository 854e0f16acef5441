// Lists the records folder as a table.
#include "shell/records_table.h"

#include "files/lap_record_file.h"
#include "sim/laps.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// Gathers one row per readable record file, sorts the rows by title and prints them in aligned
// columns. RecordFiles supplies the paths, PrintLapRecords copies what it needs from each file
// into a TableRow, and times and dates become text only while printing.
struct TableRow {
    std::string Title;
    int32_t Ticks;
    int64_t Date;
};

// The record files of Folder, in name order so the table reads the same on every run. A folder
// not made yet holds none; one that cannot be read answers Error.
std::vector<std::string> RecordFiles(const std::string& Folder, std::error_code& Error) {
    std::vector<std::string> paths;
    for (std::filesystem::directory_iterator it(Folder, Error), end; !Error && it != end;
         it.increment(Error)) {
        if (it->path().extension() == ".rec") {
            paths.push_back(it->path().string());
        }
    }
    if (Error == std::errc::no_such_file_or_directory) {
        Error.clear();
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string DateText(int64_t Seconds) {
    const auto time = static_cast<std::time_t>(Seconds);
    std::tm utc{};
    // The question mark stays when gmtime_r cannot express the date. Zero seconds gives
    // "1970-01-01 00:00".
    char text[32] = "?";
    if (gmtime_r(&time, &utc) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    }
    return text;
}

} // namespace

int PrintLapRecords(const std::string& Folder, std::FILE* Out) {
    std::vector<TableRow> rows;
    auto file = std::make_unique<LapRecordFile>();
    std::error_code error;
    const std::vector<std::string> paths = RecordFiles(Folder, error);
    if (error) {
        // Not "no records yet": what the folder holds could not be seen.
        std::fprintf(stderr, "kartloop: %s: %s\n", Folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const std::string& path : paths) {
        if (ReadLapRecordFile(path, 0, *file)) {
            rows.push_back({file->Title.empty() ? "(untitled course)" : file->Title,
                            file->Record.Ticks, file->Record.Date});
        }
    }
    if (rows.empty()) {
        std::fprintf(Out, "No lap records yet in %s\n",
                     Folder.empty() ? "(no data folder)" : Folder.c_str());
        return 0;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TableRow& A, const TableRow& B) { return A.Title < B.Title; });
    // The title column as wide as the longest title, so the times line up.
    int width = 6;
    for (const TableRow& row : rows) {
        width = std::max(width, static_cast<int>(row.Title.size()));
    }
    std::fprintf(Out, "%-*s  %-8s  %s\n", width, "Course", "Lap", "Date (UTC)");
    for (const TableRow& row : rows) {
        char time[LapTimeChars];
        FormatLapTime(row.Ticks, time);
        std::fprintf(Out, "%-*s  %.*s  %s\n", width, row.Title.c_str(), LapTimeChars, time,
                     DateText(row.Date).c_str());
    }
    return 0;
}
