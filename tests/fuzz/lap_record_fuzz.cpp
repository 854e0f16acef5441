// Fuzz target: the lap record file read from any bytes, through the file reader and the decoder.
#include "files/lap_record_file.h"
#include "fuzz_support.h"
#include "sim/cars.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record is large; one heap copy each serves every run.
LapRecordFile& Decoded() {
    static auto file = std::make_unique<LapRecordFile>();
    return *file;
}
LapRecordFile& FromFile() {
    static auto file = std::make_unique<LapRecordFile>();
    return *file;
}

void CheckRecord(const LapRecordFile& File) {
    const LapRecordType& r = File.Record;
    FuzzCheck(r.Ticks >= 1 && r.Ticks <= MaxRecordLapTicks && r.Path.Ticks == r.Ticks,
              "a record's lap has 1 to MaxRecordLapTicks ticks and a point for each");
    FuzzCheck(File.Title.size() <= MaxCourseTitleChars && File.Driver.size() <= 24,
              "the title and the name fit");
    FuzzCheck((File.Lap == 0) == File.Race.empty(), "a race is kept with its lap's number");
    for (int32_t t = 0; t <= r.Path.Ticks; ++t) {
        const LapPathPoint& p = r.Path.Points[t];
        FuzzCheck(p.X <= CourseLimit && p.Z <= CourseLimit && p.Heading < 360,
                  "every point of the path lies on the course");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::string reason;
    const bool decoded = DecodeLapRecord(Data, Size, Decoded(), reason);
    FuzzCheck(decoded == reason.empty(), "a refusal always gives its reason, a record none");

    WriteFuzzFile("fuzz.rec", {reinterpret_cast<const char*>(Data), Size});
    // The reader's one line for a refused file is the expected outcome here.
    const bool read = ReadLapRecordFile("fuzz.rec", 0, FromFile());
    FuzzCheck(read == decoded, "the file reader accepts exactly what the decoder accepts");
    if (!decoded) {
        return 0;
    }
    CheckRecord(Decoded());
    // The form has one encoding per record: writing it again gives the same bytes, and a version
    // 1 file written again (as version 2) reads back as the same record.
    const std::vector<uint8_t> again = EncodeLapRecord(Decoded());
    if (Decoded().Version == 2) {
        FuzzCheck(again.size() == Size && std::memcmp(again.data(), Data, Size) == 0,
                  "an accepted file is written back byte for byte");
        return 0;
    }
    FuzzCheck(DecodeLapRecord(again.data(), again.size(), FromFile(), reason),
              "a version 1 record written again reads back");
    const LapRecordType& a = Decoded().Record;
    const LapRecordType& b = FromFile().Record;
    FuzzCheck(a.Ticks == b.Ticks && a.Date == b.Date && FromFile().Title == Decoded().Title &&
                  std::memcmp(a.Path.Points, b.Path.Points,
                              sizeof(LapPathPoint) * static_cast<size_t>(a.Ticks + 1)) == 0,
              "as the same record");
    return 0;
}
