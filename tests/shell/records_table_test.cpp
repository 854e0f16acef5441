// The table of `kartloop --records`: every good file one line in title order, a bad one left out.
#include "shell/records_table.h"

#include "files/lap_record_file.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes lap record files into a scratch folder, prints the table from them and compares the whole
// text, including what goes to stderr. WriteRecord makes the good files through the real encoder
// and file naming, while bad ones are written as plain text. Table collects the output of a
// successful print; the failure test calls PrintLapRecords itself, since it expects exit code 1.
void WriteRecord(const fs::path& Folder, uint64_t Hash, const char* Title, int32_t Ticks,
                 int64_t Date) {
    auto file = std::make_unique<LapRecordFile>();
    file->CourseHash = Hash;
    file->Title = Title;
    file->Record.Ticks = file->Record.Path.Ticks = Ticks;
    file->Record.Date = Date;
    const std::vector<uint8_t> bytes = EncodeLapRecord(*file);
    std::ofstream(LapRecordFileName(Folder, Hash), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Only for folders that should print with exit code 0, which includes a folder that does not
// exist. The text goes through a temporary file because PrintLapRecords writes to a FILE*.
std::string Table(const fs::path& Folder) {
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(PrintLapRecords(Folder, out), 0);
    std::rewind(out);
    std::string text;
    // c stays an int so that EOF differs from a byte of 0xFF.
    for (int c = 0; (c = std::fgetc(out)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(out);
    return text;
}

TEST(RecordsTable, OneLinePerCourseInTitleOrderWithTheDamagedLeftOut) {
    const ScratchFolder scratch("kartloop-table");
    const fs::path folder = scratch.Path() / "records"; // not made yet
    EXPECT_EQ(Table(folder), "No lap records yet in " + folder.string() + "\n");
    fs::create_directories(folder);
    // The hashes run against the title order, so sorting by file name would fail. 1092 ticks are
    // one minute, 18.2 a second; 529 ticks are 29.066 seconds, shown as 29:06 with the rest cut
    // off. Dates are seconds since 1970, so 0 is a valid one.
    WriteRecord(folder, 1, "Second course", 1092, 1798000000);
    WriteRecord(folder, 2, "A longer first course", 529, 0);
    // The .rec name makes this one a candidate, so it is reported on stderr; notes.txt is passed
    // over silently.
    std::ofstream(folder / "0000000000000003.rec") << "not a record";
    std::ofstream(folder / "notes.txt") << "not a record file at all";
    ::testing::internal::CaptureStderr();
    const std::string table = Table(folder);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(table, "Course                 Lap       Date (UTC)\n"
                     "A longer first course  00:29:06  1970-01-01 00:00\n"
                     "Second course          01:00:00  2026-12-23 04:26\n");
    EXPECT_EQ(said, (folder / "0000000000000003.rec").string() +
                        ": lap record ignored: not a lap record file\n");
}

// A folder that is there but cannot be listed is not an empty one: it is said, and the exit code
// tells a script so.
TEST(RecordsTable, AFolderThatCannotBeReadIsSaidWithExitCodeOne) {
    const ScratchFolder scratch("kartloop-table");
    std::ofstream(scratch.Path() / "file") << "x";
    std::vector<std::pair<fs::path, std::string>> cases = {
        {scratch.Path() / "file", "Not a directory"}};
    const fs::path locked = scratch.Path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    if (::geteuid() != 0) { // root lists any folder
        cases.emplace_back(locked, "Permission denied");
    }
    for (const auto& [folder, reason] : cases) {
        std::FILE* out = std::tmpfile();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PrintLapRecords(folder.string(), out), 1) << folder;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "kartloop: " + folder.string() + ": " + reason + "\n");
        // The position is still 0 only if not even the heading was written.
        EXPECT_EQ(std::ftell(out), 0) << "nothing on stdout";
        std::fclose(out);
    }
    // Gives the owner access again, since a folder without it cannot be listed when the scratch
    // tree is deleted.
    fs::permissions(locked, fs::perms::owner_all);
}

} // namespace
