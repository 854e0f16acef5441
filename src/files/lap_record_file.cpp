// Writes and reads the lap record files, and keeps the records of a run in their folder.
#include "files/lap_record_file.h"

#include "files/byte_order.h"
#include "platform/files.h"
#include "sim/cars.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr char Magic[16] = {'K', 'A', 'R', 'T', 'L', 'O', 'O', 'P',
                            ' ', 'L', 'A', 'P', 'R', 'E', 'C', '\n'};
constexpr uint16_t Version = 1;
constexpr size_t HeaderBytes = 40; // magic, version, title length, hash, ticks, date
constexpr size_t PointBytes = 6;
constexpr size_t MaxFileBytes =
    HeaderBytes + MaxCourseTitleChars + PointBytes * static_cast<size_t>(MaxRecordLapTicks + 1);

void PutWord(std::vector<uint8_t>& Out, uint64_t Value, int Bytes) {
    Out.resize(Out.size() + static_cast<size_t>(Bytes));
    PutLittle(Value, Bytes, Out.data() + Out.size() - Bytes);
}

std::vector<uint8_t> Encode(uint64_t CourseHash, const std::string& Title,
                            const LapRecordType& Record) {
    std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
    PutWord(out, Version, 2);
    PutWord(out, Title.size(), 2);
    PutWord(out, CourseHash, 8);
    PutWord(out, static_cast<uint32_t>(Record.Ticks), 4);
    PutWord(out, static_cast<uint64_t>(Record.Date), 8);
    out.insert(out.end(), Title.begin(), Title.end());
    for (int32_t t = 0; t <= Record.Path.Ticks; ++t) {
        const LapPathPoint& p = Record.Path.Points[t];
        PutWord(out, p.X, 2);
        PutWord(out, p.Z, 2);
        PutWord(out, p.Heading, 2);
    }
    return out;
}

bool Printable(uint8_t Character) {
    return Character >= 32 && Character <= 126;
}

bool PrintableTitle(const uint8_t* Text, size_t Length) {
    return std::all_of(Text, Text + Length, Printable);
}

bool OnCourse(const LapPathPoint& Point) {
    return Point.X <= CourseLimit && Point.Z <= CourseLimit && Point.Heading < 360;
}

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

// Read through OpenRegularFile so that a FIFO or a device in the records folder never blocks.
bool ReadWholeFile(const std::string& Path, std::vector<uint8_t>& Bytes, std::string& Reason) {
    std::FILE* file = OpenRegularFile(Path.c_str(), Reason);
    if (file == nullptr) {
        return false;
    }
    Bytes.resize(MaxFileBytes + 1);
    const size_t got = std::fread(Bytes.data(), 1, Bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        Reason = "cannot be read";
        return false;
    }
    Bytes.resize(got);
    return true;
}

// The title as the file keeps it: cut to its length, anything unprintable as "?".
std::string PrintableCopy(const std::string& Title) {
    std::string copy = Title.substr(0, MaxCourseTitleChars);
    for (char& c : copy) {
        if (!Printable(static_cast<uint8_t>(c))) {
            c = '?';
        }
    }
    return copy;
}

} // namespace

std::vector<uint8_t> EncodeLapRecord(const LapRecordFile& File) {
    return Encode(File.CourseHash, File.Title, File.Record);
}

bool DecodeLapRecord(const uint8_t* Bytes, size_t Count, LapRecordFile& File, std::string& Reason) {
    if (Count < sizeof Magic || std::memcmp(Bytes, Magic, sizeof Magic) != 0) {
        Reason = "not a lap record file";
        return false;
    }
    if (Count < HeaderBytes) {
        Reason = "truncated";
        return false;
    }
    const auto version = static_cast<uint16_t>(GetLittle(Bytes + 16, 2));
    if (version != Version) {
        Reason = "version " + std::to_string(version) + " is not known";
        return false;
    }
    const auto titleLength = static_cast<size_t>(GetLittle(Bytes + 18, 2));
    const uint64_t ticks = GetLittle(Bytes + 28, 4);
    if (titleLength > MaxCourseTitleChars || ticks < 1 || ticks > MaxRecordLapTicks) {
        Reason = "damaged header";
        return false;
    }
    const size_t expected = HeaderBytes + titleLength + PointBytes * (ticks + 1);
    if (Count != expected) {
        Reason = Count < expected ? "truncated" : "longer than its record";
        return false;
    }
    if (!PrintableTitle(Bytes + HeaderBytes, titleLength)) {
        Reason = "damaged course title";
        return false;
    }
    File.CourseHash = GetLittle(Bytes + 20, 8);
    File.Title.assign(reinterpret_cast<const char*>(Bytes + HeaderBytes), titleLength);
    File.Record.Ticks = static_cast<int32_t>(ticks);
    File.Record.Date = static_cast<int64_t>(GetLittle(Bytes + 32, 8));
    File.Record.Path.Ticks = File.Record.Ticks;
    return DecodePath(Bytes + HeaderBytes + titleLength, File.Record.Path, Reason);
}

std::string LapRecordFileName(const std::string& Folder, uint64_t CourseHash) {
    char name[32];
    std::snprintf(name, sizeof name, "/%016" PRIx64 ".rec", CourseHash);
    return Folder + name;
}

bool ReadLapRecordFile(const std::string& Path, uint64_t ExpectedHash, LapRecordFile& File) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(Path, bytes, reason)) {
        // No file is no record yet, not a fault.
        if (reason != std::strerror(ENOENT)) {
            std::fprintf(stderr, "%s: lap record ignored: %s\n", Path.c_str(), reason.c_str());
        }
        return false;
    }
    if (!DecodeLapRecord(bytes.data(), bytes.size(), File, reason)) {
        std::fprintf(stderr, "%s: lap record ignored: %s\n", Path.c_str(), reason.c_str());
        return false;
    }
    if (ExpectedHash != 0 && File.CourseHash != ExpectedHash) {
        std::fprintf(stderr, "%s: lap record ignored: it belongs to another course\n",
                     Path.c_str());
        return false;
    }
    return true;
}

bool LoadCourseRecord(const std::string& Folder, uint64_t CourseHash, LapRecordType& Record) {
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

bool SaveCourseRecord(const std::string& Folder, uint64_t CourseHash, const std::string& Title,
                      const LapRecordType& Record) {
    // As for loading: a record under hash 0 would be no course's.
    if (CourseHash == 0 || Folder.empty()) {
        return false;
    }
    const std::string path = LapRecordFileName(Folder, CourseHash);
    const std::vector<uint8_t> bytes = Encode(CourseHash, PrintableCopy(Title), Record);
    std::string reason;
    if (!MakeFolders(Folder, reason) || !WriteWholeFile(path, bytes.data(), bytes.size(), reason)) {
        std::fprintf(stderr, "%s: the lap record was not saved: %s\n", path.c_str(),
                     reason.c_str());
        return false;
    }
    return true;
}
