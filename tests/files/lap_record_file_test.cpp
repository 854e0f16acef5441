// The lap record file: what it keeps, and that a damaged, foreign or unreadable one is ignored.
#include "files/lap_record_file.h"
#include "files/record_keeping.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Tests the lap record format in memory and then on disk. SampleFile builds one valid record; the
// format tests encode it, patch single bytes of the result and decode it again, expecting either
// the same fields or an exact refusal reason. The RecordsFolder tests go through the load, save
// and keep calls on a scratch folder, and also check what is printed to stderr and what is left in
// the caller's record. The offsets in the tests are literal numbers, so a change of the header
// layout must be followed here by hand. This hash has eight different bytes, so a swapped byte
// order shows.
constexpr uint64_t Hash = 0x0123456789abcdefull;

// A record of Ticks ticks whose path winds through the course, set by a named driver in a race
// that it keeps, filled into a heap copy (the record is large for a stack).
std::unique_ptr<LapRecordFile> SampleFile(int32_t Ticks) {
    auto file = std::make_unique<LapRecordFile>();
    file->Version = 2;
    file->CourseHash = Hash;
    file->Title = "Test course 1";
    file->Driver = "alice";
    file->Slot = 1;
    // Lap and Race must be set together: the decoder refuses a file that has one without the other
    // as a damaged header.
    file->Lap = 3;
    file->Race = {'K', 'A', 'R', 'T', 'D', 'E', 'M', 'O', 2, 0};
    file->Record.Ticks = Ticks;
    file->Record.Date = 1798000000;
    file->Record.Path.Ticks = Ticks;
    // A lap of N ticks has N + 1 points, because both tick 0 and tick N are stored; hence the <=
    // here and the 530 points for 529 ticks further down.
    for (int32_t t = 0; t <= Ticks; ++t) {
        // The remainders keep each point within what the decoder accepts: coordinates 0 to 8100
        // and headings 0 to 359. At t = 300 the point is 11100 % 8101 = 2999, 8100 - 3300 = 4800,
        // heading 300.
        file->Record.Path.Points[t] = {static_cast<uint16_t>(t * 37 % 8101),
                                       static_cast<uint16_t>(8100 - t * 11 % 8101),
                                       static_cast<uint16_t>(t % 360)};
    }
    return file;
}

// The bytes a version 1 file had: no name, no race.
std::vector<uint8_t> VersionOneBytes(const LapRecordFile& File) {
    // Cuts the old form out of the current encoding instead of building it by hand, so it relies
    // on version 2 having only added to version 1: bytes 40 to 51 of the header, the name after
    // the title, and the race after the path.
    const std::vector<uint8_t> now = EncodeLapRecord(File);
    std::vector<uint8_t> old(now.begin(), now.begin() + 40);
    // Only the low byte of the version needs changing, as the high byte at 17 is already 0.
    old[16] = 1;
    const auto title = now.begin() + 52;
    old.insert(old.end(), title, title + static_cast<std::ptrdiff_t>(File.Title.size()));
    // Steps over the driver's name, which lies between title and path. The copy ends after 6 bytes
    // for each of the Ticks + 1 points, which leaves the race out.
    const auto path = title + static_cast<std::ptrdiff_t>(File.Title.size() + File.Driver.size());
    old.insert(old.end(), path, path + 6 * (File.Record.Ticks + 1));
    return old;
}

// Version is not compared, so a record read from an old file can be matched with a new one; tests
// that care check it themselves.
void ExpectSameFile(const LapRecordFile& A, const LapRecordFile& B) {
    EXPECT_EQ(A.CourseHash, B.CourseHash);
    EXPECT_EQ(A.Title, B.Title);
    EXPECT_EQ(A.Driver, B.Driver);
    EXPECT_EQ(A.Slot, B.Slot);
    EXPECT_EQ(A.Lap, B.Lap);
    EXPECT_EQ(A.Race, B.Race);
    EXPECT_EQ(A.Record.Ticks, B.Record.Ticks);
    EXPECT_EQ(A.Record.Date, B.Record.Date);
    // This one is fatal because the count sets how many points are compared below. It ends only
    // this helper, and the calling test runs on.
    ASSERT_EQ(A.Record.Path.Ticks, B.Record.Path.Ticks);
    const size_t points = static_cast<size_t>(A.Record.Path.Ticks + 1);
    EXPECT_EQ(
        std::memcmp(A.Record.Path.Points, B.Record.Path.Points, points * sizeof(LapPathPoint)), 0);
}

// GoogleTest builds a new fixture object for each test, so no test sees the Loaded of another.
class RecordsFolder : public ::testing::Test {
  protected:
    void WriteBytes(const std::vector<uint8_t>& Bytes) const {
        fs::create_directories(Folder);
        // The name comes from Hash whatever course the bytes themselves name, which is how a
        // foreign file gets into place. Opening truncates an earlier file, and the temporary
        // stream is closed at the end of the statement, so the bytes are there for the next load.
        std::ofstream(LapRecordFileName(Folder, Hash), std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()),
                   static_cast<std::streamsize>(Bytes.size()));
    }

    // Must stay declared before Folder, which is initialised from its path; members are
    // initialised in order of declaration.
    const ScratchFolder Scratch{"kartloop-records"};
    // Not made yet: the tests see who makes it, and that nothing does when nothing is kept.
    const fs::path Folder = Scratch.Path() / "records";
    // What the race loads the record into, and what it leaves there without one.
    const std::unique_ptr<LapRecordType> Loaded = std::make_unique<LapRecordType>();
};

TEST(LapRecordFile, EncodesTheHeaderLittleEndianAndRoundTrips) {
    const auto file = SampleFile(529);
    const std::vector<uint8_t> bytes = EncodeLapRecord(*file);
    // The fixed header is 52 bytes, then come title, name, path and race: 52 + 13 + 5 + 3180 + 10
    // = 3260 bytes here.
    ASSERT_EQ(bytes.size(),
              52u + file->Title.size() + file->Driver.size() + 6u * 530u + file->Race.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "KARTLOOP LAPREC\n");
    EXPECT_EQ(bytes[16], 2);    // version
    EXPECT_EQ(bytes[18], 13);   // title length
    EXPECT_EQ(bytes[20], 0xef); // hash, lowest byte first
    EXPECT_EQ(bytes[27], 0x01);
    // 529 is 0x0211, so byte 28 holds 0x11 and byte 29 holds 0x02. A count above 255 is needed to
    // show the order of the two.
    EXPECT_EQ(bytes[28] | bytes[29] << 8, 529);
    EXPECT_EQ(bytes[40], 5);  // the name's length
    EXPECT_EQ(bytes[41], 1);  // the driver's slot
    EXPECT_EQ(bytes[44], 3);  // the lap's number
    EXPECT_EQ(bytes[48], 10); // the race's length
    EXPECT_EQ(std::string(bytes.begin() + 52 + 13, bytes.begin() + 52 + 18), "alice");
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 10, bytes.end()), file->Race);
    auto decoded = std::make_unique<LapRecordFile>();
    std::string reason;
    ASSERT_TRUE(DecodeLapRecord(bytes.data(), bytes.size(), *decoded, reason)) << reason;
    EXPECT_EQ(decoded->Version, 2);
    ExpectSameFile(*decoded, *file);
}

// A record kept before records kept their race still shows its time and drives its ghost, and
// is written back in the new form.
TEST(LapRecordFile, AVersionOneFileReadsWithoutNameOrRace) {
    auto file = SampleFile(300);
    const std::vector<uint8_t> old = VersionOneBytes(*file);
    auto decoded = std::make_unique<LapRecordFile>();
    std::string reason;
    ASSERT_TRUE(DecodeLapRecord(old.data(), old.size(), *decoded, reason)) << reason;
    EXPECT_EQ(decoded->Version, 1);
    // These are the values the decoder must give for what version 1 does not hold. No lap together
    // with no race is valid, unlike one without the other.
    file->Driver = "";
    file->Slot = 0;
    file->Lap = 0;
    file->Race.clear();
    ExpectSameFile(*decoded, *file);
    const std::vector<uint8_t> again = EncodeLapRecord(*decoded);
    // The encoder writes version 2 even though decoded->Version is still 1.
    EXPECT_EQ(again[16], 2);
    auto reread = std::make_unique<LapRecordFile>();
    ASSERT_TRUE(DecodeLapRecord(again.data(), again.size(), *reread, reason)) << reason;
    ExpectSameFile(*reread, *file);
}

TEST(LapRecordFile, AnythingButOneWellFormedRecordIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = EncodeLapRecord(*SampleFile(20));
    // Both helpers take the bytes by value, so each case damages its own copy and good stays
    // whole. setWord writes only two bytes, low one first; in a four-byte field the upper two keep
    // their zeros.
    const auto setWord = [](std::vector<uint8_t> b, size_t at, uint32_t value) {
        b[at] = static_cast<uint8_t>(value);
        b[at + 1] = static_cast<uint8_t>(value >> 8);
        return b;
    };
    const auto setByte = [](std::vector<uint8_t> b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    std::vector<uint8_t> foreignMagic = good;
    foreignMagic[3] = 'X';
    const size_t title = 52;
    const size_t name = title + 13;
    // 52 + 13 + 5 = 70. Each point takes 6 bytes, two each for the two coordinates and the
    // heading, so the heading of point 20, the last one, is at 70 + 120 + 4 = 194.
    const size_t firstPoint = name + 5;
    // The reasons also fix the order of the checks. A race length with byte 51 set to 1 is
    // 16777226, far more than the bytes present, yet it must be called a damaged header and not
    // truncated.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a lap record file"},
        {"another magic", foreignMagic, "not a lap record file"},
        {"the magic alone", std::vector<uint8_t>(good.begin(), good.begin() + 20), "truncated"},
        {"a version 2 header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 45),
         "truncated"},
        {"version 3", setWord(good, 16, 3), "version 3 is not known"},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"},
        {"one byte more",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "longer than its record"},
        {"a lap of 0 ticks", setWord(good, 28, 0), "damaged header"},
        {"a lap too long for a path", setWord(good, 28, MaxRecordLapTicks + 1), "damaged header"},
        {"an overlong title", setWord(good, 18, 80), "damaged header"},
        {"an overlong name", setByte(good, 40, 25), "damaged header"},
        {"a fifth driver", setByte(good, 41, 4), "damaged header"},
        {"the zero bytes set", setByte(good, 43, 1), "damaged header"},
        {"a race without its lap", setWord(good, 44, 0), "damaged header"},
        {"a lap without its race",
         [&] {
             // The 10 race bytes are removed along with their length, so that the size agrees with
             // the header and only the missing race is left to refuse.
             auto b = setWord(good, 48, 0);
             b.resize(b.size() - 10);
             return b;
         }(),
         "damaged header"},
        {"a race of more than 4 MiB", setByte(good, 51, 1), "damaged header"},
        {"an unprintable title", setByte(good, title, '\n'), "damaged course title"},
        {"an unprintable name", setByte(good, name + 2, 0x7f), "damaged driver's name"},
        {"a point off the course", setWord(good, firstPoint + 6 * 5, 8101),
         "the lap's path leaves the course"},
        {"a heading of 360", setWord(good, firstPoint + 6 * 20 + 4, 360),
         "the lap's path leaves the course"},
    };
    for (const auto& c : cases) {
        // A new file and an empty reason for each case, so a reason left from the case before
        // cannot pass for this one.
        auto file = std::make_unique<LapRecordFile>();
        std::string reason;
        EXPECT_FALSE(DecodeLapRecord(c.bytes.data(), c.bytes.size(), *file, reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

TEST_F(RecordsFolder, ANewRecordIsSavedAndReadBackInTheNextRun) {
    // A marker value: 99 would be lost if a failed load cleared or overwrote the record.
    Loaded->Ticks = 99;
    EXPECT_FALSE(LoadCourseRecord(Folder, Hash, *Loaded)) << "no file yet is no record";
    EXPECT_EQ(Loaded->Ticks, 99) << "and leaves the race's record as it was";
    auto sample = SampleFile(300);
    sample->Title = "Round\tthe park";
    sample->Driver = "Zo\x7f with a name too long to keep";
    std::string reason;
    ::testing::internal::CaptureStderr();
    // The folder does not exist yet, so saving has to make it.
    ASSERT_TRUE(SaveCourseRecord(Folder, *sample, reason)) << reason;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    auto expected = std::make_unique<LapRecordFile>(*sample);
    // Saving replaces each unprintable character with a question mark and cuts the name to 24
    // characters, the longest the decoder takes. Without this a record could be written that the
    // next run refuses.
    expected->Title = "Round?the park";
    expected->Driver = "Zo? with a name too long";
    auto read = std::make_unique<LapRecordFile>();
    ASSERT_TRUE(ReadLapRecordFile(LapRecordFileName(Folder, Hash), Hash, *read));
    ExpectSameFile(*read, *expected);
    ASSERT_TRUE(LoadCourseRecord(Folder, Hash, *Loaded));
    EXPECT_EQ(Loaded->Ticks, 300);
    EXPECT_EQ(Loaded->Date, sample->Record.Date);
    EXPECT_EQ(std::memcmp(&Loaded->Path, &sample->Record.Path,
                          sizeof(LapPathPoint) * 301 + sizeof Loaded->Path.Ticks),
              0);
}

// What becomes of such a file when a new record comes is record keeping's (record_keeping_test).
TEST_F(RecordsFolder, ADamagedOrForeignFileIsIgnoredWithOneLine) {
    std::vector<uint8_t> truncated = EncodeLapRecord(*SampleFile(40));
    // The 326 bytes become 163: header, title and name are whole and the cut falls within the
    // path, so the header alone does not give the damage away.
    truncated.resize(truncated.size() / 2);
    auto other = SampleFile(40);
    // The file is well formed and decodes; only the comparison with the hash asked for can refuse
    // it.
    other->CourseHash = Hash + 1;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* said;
    } cases[] = {
        {"truncated", truncated, "lap record ignored: truncated\n"},
        {"garbage", std::vector<uint8_t>(500, 0xA5), "lap record ignored: not a lap record file\n"},
        {"another course's", EncodeLapRecord(*other),
         "lap record ignored: it belongs to another course\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(c.bytes);
        *Loaded = {};
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadCourseRecord(Folder, Hash, *Loaded)) << c.what;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, LapRecordFileName(Folder, Hash) + ": " + c.said) << c.what;
        EXPECT_EQ(Loaded->Ticks, 0) << c.what;
    }
}

TEST_F(RecordsFolder, AFifoInPlaceOfTheFileNeverBlocks) {
    fs::create_directories(Folder);
    // Opening a FIFO for reading normally waits for a writer, and there is none here. A load that
    // did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(LapRecordFileName(Folder, Hash).c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadCourseRecord(Folder, Hash, *Loaded));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              LapRecordFileName(Folder, Hash) + ": lap record ignored: is a FIFO\n");
    EXPECT_EQ(Loaded->Ticks, 0);
}

TEST_F(RecordsFolder, ARecordThatCannotBeSavedIsSaidInOneLine) {
    // A file where the records folder should be: no folder can be made there, even by root.
    fs::create_directories(Folder);
    std::ofstream(Folder / "records") << "in the way";
    auto better = std::make_unique<LapRecordType>();
    ::testing::internal::CaptureStderr();
    const RecordKeeping keeping = KeepCourseRecord(Folder / "records", *SampleFile(40), *better);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The failure must reach both sides: the caller gets NotSaved with a reason, and the same
    // reason stands in the single line on stderr.
    EXPECT_EQ(keeping.Kept, RecordKept::NotSaved);
    EXPECT_NE(said.find("the lap record was not saved: " + keeping.Reason), std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A course that could not be read has no hash: nothing is kept for it, and no records folder
// without a name is ever looked at or made.
TEST_F(RecordsFolder, ACourseThatCouldNotBeHashedKeepsNothing) {
    WriteBytes(EncodeLapRecord(*SampleFile(40)));
    // Puts a file under the very name a hash of 0 leads to, so the load cannot fail merely because
    // nothing is there.
    fs::rename(LapRecordFileName(Folder, Hash), LapRecordFileName(Folder, 0));
    EXPECT_FALSE(LoadCourseRecord(Folder, 0, *Loaded));
    EXPECT_EQ(Loaded->Ticks, 0);
    // With the folder gone, the check below that it does not exist shows that the refused save did
    // not make it.
    fs::remove_all(Folder);
    std::string reason;
    ::testing::internal::CaptureStderr();
    auto nowhere = SampleFile(40);
    // Saving takes the course from the record itself, so the zero hash has to be set here. The
    // refusal is told only through reason, with nothing on stderr.
    nowhere->CourseHash = 0;
    EXPECT_FALSE(SaveCourseRecord(Folder, *nowhere, reason));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reason, "the course could not be read");
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_FALSE(LoadCourseRecord("", Hash, *Loaded));
}

} // namespace
