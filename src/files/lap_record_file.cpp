// Writes and reads the lap record files, and keeps the records of a run in their folder.
#include "files/lap_record_file.h"

#include "files/byte_order.h"
#include "files/demo_file.h"
#include "files/race_keeper.h"
#include "platform/files.h"
#include "sim/cars.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Keeps one lap record per course in a file named by the course's hash. EncodeLapRecord lays out
// header, title, driver's name, path points and race; DecodeLapRecord reads that layout and the
// shorter version 1, and accepts a file only at the exact length its header implies. Loading goes
// from LoadCourseRecord through ReadLapRecordFile and FindLapRecordFile to the decoder, and
// SaveCourseRecord goes the other way. Hash 0 stands for no course and is neither loaded nor saved
// by the two course functions.
constexpr char Magic[16] = {'K', 'A', 'R', 'T', 'L', 'O', 'O', 'P',
                            ' ', 'L', 'A', 'P', 'R', 'E', 'C', '\n'};
constexpr uint16_t Version = 2;
// Version 1: magic, version, title length, hash, ticks, date. Version 2 adds the name's length,
// the driver's slot, two zero bytes, the lap's number and the race's length.
constexpr size_t HeaderBytesV1 = 40;
// The 40 bytes of version 1 and 1 + 1 + 2 + 4 + 4 more.
constexpr size_t HeaderBytes = 52;
constexpr size_t PointBytes = 6;
// The longest path has one point more than its ticks, as both the start and the end of the lap are
// kept.
constexpr size_t MaxFileBytes = HeaderBytes + MaxCourseTitleChars + MaxDriverNameChars +
                                PointBytes * static_cast<size_t>(MaxRecordLapTicks + 1) +
                                MaxKeptRaceBytes;

// Grows Out first and takes its address afterwards, since growing can move the bytes.
void PutWord(std::vector<uint8_t>& Out, uint64_t Value, int Bytes) {
    Out.resize(Out.size() + static_cast<size_t>(Bytes));
    PutLittle(Value, Bytes, Out.data() + Out.size() - Bytes);
}

bool Printable(uint8_t Character) {
    return Character >= 32 && Character <= 126;
}

bool PrintableText(const uint8_t* Text, size_t Length) {
    return std::all_of(Text, Text + Length, Printable);
}

// A text as the file keeps it: cut to its length, anything unprintable as "?".
std::string PrintableCopy(const std::string& Text, size_t Length) {
    std::string copy = Text.substr(0, Length);
    for (char& c : copy) {
        if (!Printable(static_cast<uint8_t>(c))) {
            c = '?';
        }
    }
    return copy;
}

// The fields are unsigned, so only upper limits need checking; a heading runs from 0 to 359.
bool OnCourse(const LapPathPoint& Point) {
    return Point.X <= CourseLimit && Point.Z <= CourseLimit && Point.Heading < 360;
}

// Path.Ticks must be set and within the limit before the call, and In must hold Ticks + 1 points:
// 100 ticks take 101 points, 606 bytes. Points before a bad one have already been stored when it
// returns false.
bool DecodePath(const uint8_t* In, LapPath& Path, std::string& Reason) {
    for (int32_t t = 0; t <= Path.Ticks; ++t) {
        const uint8_t* p = In + PointBytes * static_cast<size_t>(t);
        Path.Points[t] = {static_cast<uint16_t>(GetLittle(p, 2)),
                          static_cast<uint16_t>(GetLittle(p + 2, 2)),
                          static_cast<uint16_t>(GetLittle(p + 4, 2))};
        if (!OnCourse(Path.Points[t])) {
            Reason = "the lap's path leaves the course";
            return false;
        }
    }
    return true;
}

// The fields of a version 2 header after the version 1 ones, as read.
struct RaceFields {
    size_t NameLength;
    uint8_t Slot;
    // Held wider than the file's four bytes need, so that the range check comes before the value
    // is narrowed to int32_t.
    uint64_t Lap;
    uint64_t RaceLength;
};

RaceFields ReadRaceFields(const uint8_t* Bytes) {
    return {Bytes[40], Bytes[41], GetLittle(Bytes + 44, 4), GetLittle(Bytes + 48, 4)};
}

// Lap number and race come together or not at all: lap 7 with no race is damaged, and so is lap 0
// with one, while both at zero mean a record without its race. The two spare bytes must be zero.
bool SaneRaceFields(const uint8_t* Bytes, const RaceFields& Fields) {
    return Fields.NameLength <= MaxDriverNameChars && Fields.Slot < MaxDrivers &&
           GetLittle(Bytes + 42, 2) == 0 && Fields.Lap <= INT32_MAX &&
           (Fields.Lap == 0) == (Fields.RaceLength == 0) && Fields.RaceLength <= MaxKeptRaceBytes;
}

} // namespace

std::vector<uint8_t> EncodeLapRecord(const LapRecordFile& File) {
    const LapRecordType& record = File.Record;
    // Cleaned before the header is written, because the lengths stored there must be those of the
    // copies, not of the originals.
    const std::string title = PrintableCopy(File.Title, MaxCourseTitleChars);
    const std::string driver = PrintableCopy(File.Driver, MaxDriverNameChars);
    std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
    // The order of these calls alone sets the offsets the decoder reads by number: version at 16,
    // title length 18, hash 20, ticks 28, date 32, then the race fields from 40 to 51.
    PutWord(out, Version, 2);
    PutWord(out, title.size(), 2);
    PutWord(out, File.CourseHash, 8);
    PutWord(out, static_cast<uint32_t>(record.Ticks), 4);
    PutWord(out, static_cast<uint64_t>(record.Date), 8);
    PutWord(out, driver.size(), 1);
    PutWord(out, static_cast<uint32_t>(File.Slot), 1);
    PutWord(out, 0, 2);
    PutWord(out, static_cast<uint32_t>(File.Lap), 4);
    PutWord(out, File.Race.size(), 4);
    out.insert(out.end(), title.begin(), title.end());
    out.insert(out.end(), driver.begin(), driver.end());
    // Writes Path.Ticks + 1 points, while the decoder counts them from the header's Ticks: the two
    // must be equal, or the file's length will not match.
    for (int32_t t = 0; t <= record.Path.Ticks; ++t) {
        const LapPathPoint& p = record.Path.Points[t];
        PutWord(out, p.X, 2);
        PutWord(out, p.Z, 2);
        PutWord(out, p.Heading, 2);
    }
    out.insert(out.end(), File.Race.begin(), File.Race.end());
    return out;
}

bool DecodeLapRecord(const uint8_t* Bytes, size_t Count, LapRecordFile& File, std::string& Reason) {
    if (Count < sizeof Magic || std::memcmp(Bytes, Magic, sizeof Magic) != 0) {
        Reason = "not a lap record file";
        return false;
    }
    // Both versions share their first 40 bytes, so the version can be read before it is known
    // which header applies.
    if (Count < HeaderBytesV1) {
        Reason = "truncated";
        return false;
    }
    const auto version = static_cast<uint16_t>(GetLittle(Bytes + 16, 2));
    if (version != 1 && version != Version) {
        Reason = "version " + std::to_string(version) + " is not known";
        return false;
    }
    const size_t header = version == 1 ? HeaderBytesV1 : HeaderBytes;
    if (Count < header) {
        Reason = "truncated";
        return false;
    }
    // Zero lengths for version 1 let the same offsets and checks below serve both versions.
    const RaceFields race = version == 1 ? RaceFields{0, 0, 0, 0} : ReadRaceFields(Bytes);
    const auto titleLength = static_cast<size_t>(GetLittle(Bytes + 18, 2));
    const uint64_t ticks = GetLittle(Bytes + 28, 4);
    // Bounds every length before it enters the sums below, so they cannot overflow.
    if (titleLength > MaxCourseTitleChars || ticks < 1 || ticks > MaxRecordLapTicks ||
        (version != 1 && !SaneRaceFields(Bytes, race))) {
        Reason = "damaged header";
        return false;
    }
    const size_t pathAt = header + titleLength + race.NameLength;
    const size_t raceAt = pathAt + PointBytes * (ticks + 1);
    const size_t expected = raceAt + race.RaceLength;
    // For version 2 with a title of 5, a name of 3, 100 ticks and a race of 200 bytes, the path
    // starts at 60, the race at 666 and the file must end at 866.
    if (Count != expected) {
        Reason = Count < expected ? "truncated" : "longer than its record";
        return false;
    }
    if (!PrintableText(Bytes + header, titleLength)) {
        Reason = "damaged course title";
        return false;
    }
    if (!PrintableText(Bytes + header + titleLength, race.NameLength)) {
        Reason = "damaged driver's name";
        return false;
    }
    File.Version = version;
    File.CourseHash = GetLittle(Bytes + 20, 8);
    File.Title.assign(reinterpret_cast<const char*>(Bytes + header), titleLength);
    File.Driver.assign(reinterpret_cast<const char*>(Bytes + header + titleLength),
                       race.NameLength);
    File.Slot = race.Slot;
    File.Lap = static_cast<int32_t>(race.Lap);
    File.Race.assign(Bytes + raceAt, Bytes + expected);
    File.Record.Ticks = static_cast<int32_t>(ticks);
    File.Record.Date = static_cast<int64_t>(GetLittle(Bytes + 32, 8));
    // Set before DecodePath, which takes its number of points from here.
    File.Record.Path.Ticks = File.Record.Ticks;
    // The path is checked last, with the rest of File already filled: after a false return its
    // contents are not to be used.
    return DecodePath(Bytes + pathAt, File.Record.Path, Reason);
}

std::string LapRecordFileName(const std::string& Folder, uint64_t CourseHash) {
    // A slash, 16 digits, ".rec" and the closing zero take 22 bytes of the 32.
    char name[32];
    std::snprintf(name, sizeof name, "/%016" PRIx64 ".rec", CourseHash);
    return Folder + name;
}

LapRecordFound FindLapRecordFile(const std::string& Path, uint64_t ExpectedHash,
                                 LapRecordFile& File, std::string& Reason) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(Path, MaxFileBytes, bytes, Reason)) {
        // errno is looked at straight after the failed read, before another call can change it.
        // Only a missing file counts as no record.
        return errno == ENOENT ? LapRecordFound::Nothing : LapRecordFound::Unusable;
    }
    if (!DecodeLapRecord(bytes.data(), bytes.size(), File, Reason)) {
        return LapRecordFound::Unusable;
    }
    // An ExpectedHash of 0 takes the record of any course.
    if (ExpectedHash != 0 && File.CourseHash != ExpectedHash) {
        Reason = "it belongs to another course";
        return LapRecordFound::Unusable;
    }
    return LapRecordFound::Record;
}

bool ReadLapRecordFile(const std::string& Path, uint64_t ExpectedHash, LapRecordFile& File) {
    std::string reason;
    const LapRecordFound found = FindLapRecordFile(Path, ExpectedHash, File, reason);
    // No file is no record yet, not a fault.
    if (found == LapRecordFound::Unusable) {
        std::fprintf(stderr, "%s: lap record ignored: %s\n", Path.c_str(), reason.c_str());
    }
    return found == LapRecordFound::Record;
}

bool LoadCourseRecord(const std::string& Folder, uint64_t CourseHash, LapRecordType& Record) {
    // Hash 0 has to stop here, as FindLapRecordFile would skip its course check for it. On every
    // false return Record keeps what it held.
    if (CourseHash == 0 || Folder.empty()) {
        return false;
    }
    // A file's record is some 100 kB: it is read into the heap, not onto a thread's stack.
    const auto file = std::make_unique<LapRecordFile>();
    if (!ReadLapRecordFile(LapRecordFileName(Folder, CourseHash), CourseHash, *file)) {
        return false;
    }
    Record = file->Record;
    return true;
}

bool SaveCourseRecord(const std::string& Folder, const LapRecordFile& File, std::string& Reason) {
    // As for loading: a record under hash 0 would be no course's.
    if (File.CourseHash == 0 || Folder.empty()) {
        Reason = File.CourseHash == 0 ? "the course could not be read" : "no records folder";
        return false;
    }
    const std::string path = LapRecordFileName(Folder, File.CourseHash);
    const std::vector<uint8_t> bytes = EncodeLapRecord(File);
    // The folder must exist before the file can be written; if making it fails, nothing is written
    // and Reason is the folder's.
    return MakeFolders(Folder, Reason) && WriteWholeFile(path, bytes.data(), bytes.size(), Reason);
}
