// Demo file bytes: the header, the tick entries that store only what changed, the checksums.
#include "sim/demo_file.h"

#include "sim/byte_order.h"

#include <climits>
#include <cstring>

namespace {

// Bit 7 sets these two tags apart from a tick entry, whose tag is a mask of its changed fields in
// bits 0 to 6. An eighth field would need bit 7 and collide with them.
constexpr uint8_t ChecksumTag = 0x80;
constexpr uint8_t EndTag = 0x81;
constexpr int FieldCount = 7;
// Five bytes carry 35 bits. The widest field, Events, needs 33 once its sign bit is folded in.
constexpr int MaxNumberBytes = 5;

// The widest value each field takes in a live game (joystick counts reach 5000 against a
// centre of 1), so that a replayed file cannot drive the step's arithmetic out of range.
struct FieldRange {
    int64_t Low;
    int64_t High;
};
// Indexed by field number, so the rows must keep the order of SplitTick and JoinTick.
constexpr FieldRange FieldRanges[FieldCount] = {
    {0, INT32_MAX},           // Clock
    {-200000, 200000},        // Steer
    {-1000, 1000},            // Throttle
    {-400000, 400000},        // CameraStepX
    {-400000, 400000},        // CameraStepZ
    {0, 359},                 // CameraTurn
    {0, int64_t{UINT32_MAX}}, // Events
};

// The fields in their stored order, as signed 64-bit values so that Events fits too.
void SplitTick(const DemoTick& Tick, int64_t (&Fields)[FieldCount]) {
    const int64_t fields[FieldCount] = {Tick.Clock,       Tick.Steer,       Tick.Throttle,
                                        Tick.CameraStepX, Tick.CameraStepZ, Tick.CameraTurn,
                                        Tick.Events};
    std::memcpy(Fields, fields, sizeof fields);
}

// The inverse of SplitTick. The narrowing casts lose nothing, because ReadTick passes only values
// carried over from a DemoTick or checked against FieldRanges.
DemoTick JoinTick(const int64_t (&Fields)[FieldCount]) {
    return {static_cast<int32_t>(Fields[0]), static_cast<int32_t>(Fields[1]),
            static_cast<int32_t>(Fields[2]), static_cast<int32_t>(Fields[3]),
            static_cast<int32_t>(Fields[4]), static_cast<int32_t>(Fields[5]),
            static_cast<uint32_t>(Fields[6])};
}

// Zig-zag, so that small negative numbers are short too, then seven bits a byte, low first.
size_t PutNumber(int64_t Value, uint8_t* Out) {
    // Value >> 63 is all ones for a negative number, so -3 becomes 5 while 2 becomes 4. As an
    // example of the bytes, 200 becomes 400, stored as 0x90 0x03.
    auto bits = (static_cast<uint64_t>(Value) << 1) ^ static_cast<uint64_t>(Value >> 63);
    size_t count = 0;
    while (bits >= 0x80) {
        Out[count++] = static_cast<uint8_t>(bits | 0x80);
        bits >>= 7;
    }
    Out[count++] = static_cast<uint8_t>(bits);
    return count;
}

enum class Got { Whole, Cut, Damaged };

// Undoes PutNumber and sets Value only for Whole. The file ending before the last byte is Cut; a
// fifth byte that still announces another is Damaged.
Got GetNumber(std::FILE* File, int64_t& Value) {
    uint64_t bits = 0;
    for (int index = 0; index < MaxNumberBytes; ++index) {
        const int c = std::fgetc(File);
        if (c == EOF) {
            return Got::Cut;
        }
        bits |= static_cast<uint64_t>(c & 0x7F) << (7 * index);
        if ((c & 0x80) == 0) {
            // The low bit holds the sign: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
            Value = static_cast<int64_t>(bits >> 1) ^ -static_cast<int64_t>(bits & 1);
            return Got::Whole;
        }
    }
    return Got::Damaged;
}

DemoEntry Entry(DemoEntryKind Kind) {
    return {Kind, {}, 0};
}

DemoEntry ReadChecksum(std::FILE* File, DemoEntryKind Kind) {
    uint8_t bytes[8];
    if (std::fread(bytes, 1, sizeof bytes, File) != sizeof bytes) {
        return Entry(DemoEntryKind::Cut);
    }
    DemoEntry entry = Entry(Kind);
    entry.Checksum = GetLittle(bytes, 8);
    return entry;
}

DemoEntry ReadTick(std::FILE* File, uint8_t Changed, const DemoTick& Previous) {
    int64_t fields[FieldCount];
    // Fields whose bit is clear keep the previous tick's value, so a tag of 0 alone is a whole
    // entry that repeats that tick.
    SplitTick(Previous, fields);
    for (int field = 0; field < FieldCount; ++field) {
        if ((Changed & (1u << field)) == 0) {
            continue;
        }
        int64_t value = 0;
        const Got got = GetNumber(File, value);
        if (got != Got::Whole) {
            return Entry(got == Got::Cut ? DemoEntryKind::Cut : DemoEntryKind::Damaged);
        }
        // Must come before JoinTick, whose casts would wrap an oversized number into one that
        // looks valid.
        if (value < FieldRanges[field].Low || value > FieldRanges[field].High) {
            return Entry(DemoEntryKind::Damaged);
        }
        fields[field] = value;
    }
    DemoEntry entry = Entry(DemoEntryKind::Tick);
    entry.Tick = JoinTick(fields);
    return entry;
}

// Reports the current file position, so callers first seek to the byte they want named.
std::string At(std::FILE* File, const char* What) {
    return std::string(What) + " at byte " + std::to_string(std::ftell(File));
}

} // namespace

void EncodeDemoHeader(const DemoHeader& Header, uint8_t (&Bytes)[DemoHeaderSize]) {
    // Clears the bytes not written below; ReadDemoHeader rejects a header whose byte 11 is not 0.
    std::memset(Bytes, 0, sizeof Bytes);
    std::memcpy(Bytes, DemoMagic, sizeof DemoMagic);
    PutLittle(DemoVersion, 2, Bytes + 8);
    Bytes[10] = Header.Watch ? 1 : 0;
    PutLittle(Header.CourseHash, 8, Bytes + 12);
    std::memcpy(Bytes + 20, &Header.Settings, sizeof Header.Settings);
}

size_t EncodeDemoTick(const DemoTick& Tick, const DemoTick& Previous,
                      uint8_t (&Bytes)[DemoEntryMaxSize]) {
    int64_t fields[FieldCount];
    int64_t previous[FieldCount];
    SplitTick(Tick, fields);
    SplitTick(Previous, previous);
    uint8_t changed = 0;
    // Byte 0 is kept for the tag, which is known only after every field has been compared. Against
    // DemoStartTick, a tick that differs only in Steer = 200 gives 0x02 0x90 0x03 and a count of
    // 3.
    size_t count = 1;
    for (int field = 0; field < FieldCount; ++field) {
        if (fields[field] != previous[field]) {
            changed = static_cast<uint8_t>(changed | 1u << field);
            count += PutNumber(fields[field], Bytes + count);
        }
    }
    Bytes[0] = changed;
    return count;
}

size_t EncodeDemoChecksum(uint64_t Checksum, bool Last, uint8_t (&Bytes)[DemoEntryMaxSize]) {
    Bytes[0] = Last ? EndTag : ChecksumTag;
    PutLittle(Checksum, 8, Bytes + 1);
    return 9;
}

bool ReadDemoHeader(std::FILE* File, DemoHeader& Header, std::string& Reason) {
    uint8_t bytes[DemoHeaderSize];
    const size_t count = std::fread(bytes, 1, sizeof bytes, File);
    // Tested before the length, so a short file of another kind is not reported as a cut demo.
    if (count < sizeof DemoMagic || std::memcmp(bytes, DemoMagic, sizeof DemoMagic) != 0) {
        Reason = "not a demo file";
        return false;
    }
    if (count < sizeof bytes) {
        Reason = "the demo's header is cut short";
        return false;
    }
    const auto version = static_cast<uint16_t>(GetLittle(bytes + 8, 2));
    if (version != DemoVersion) {
        Reason = "demo version " + std::to_string(version) + " (this game plays version " +
                 std::to_string(DemoVersion) + ")";
        return false;
    }
    if (bytes[10] > 1 || bytes[11] != 0) {
        Reason = "the demo's header is damaged";
        return false;
    }
    Header.Watch = bytes[10] == 1;
    Header.CourseHash = GetLittle(bytes + 12, 8);
    std::memcpy(&Header.Settings, bytes + 20, sizeof Header.Settings);
    return true;
}

DemoEntry ReadDemoEntry(std::FILE* File, const DemoTick& Previous) {
    const int tag = std::fgetc(File);
    // Ending before a tag is a clean stop between entries; ending after one is Cut.
    if (tag == EOF) {
        return Entry(DemoEntryKind::Finished);
    }
    if (tag == ChecksumTag || tag == EndTag) {
        return ReadChecksum(File, tag == EndTag ? DemoEntryKind::End : DemoEntryKind::Checksum);
    }
    // Tags 0x82 to 0xFF belong to no entry kind.
    if ((tag & 0x80) != 0) {
        return Entry(DemoEntryKind::Damaged);
    }
    return ReadTick(File, static_cast<uint8_t>(tag), Previous);
}

bool CheckDemoEntries(std::FILE* File, DemoSummary& Summary, std::string& Reason) {
    const long start = std::ftell(File);
    Summary = {0, false};
    DemoTick previous = DemoStartTick;
    bool checksumDue = true;
    // 64 bits wide, so that adding a tick's Clock cannot overflow before the sum is compared with
    // INT32_MAX.
    int64_t clock = 0;
    for (;;) {
        const long entryStart = std::ftell(File);
        const DemoEntry entry = ReadDemoEntry(File, previous);
        // An abrupt stop still passes, with Ended left false and a half-written entry not counted
        // in Ticks.
        if (entry.Kind == DemoEntryKind::Finished || entry.Kind == DemoEntryKind::Cut) {
            break;
        }
        // A checksum stands exactly where one is due, the end entry only after it; the clock
        // the ticks add up to stays a tick count.
        if (entry.Kind == DemoEntryKind::Damaged ||
            (entry.Kind == DemoEntryKind::Checksum) != checksumDue ||
            (entry.Kind == DemoEntryKind::Tick && clock + entry.Tick.Clock > INT32_MAX)) {
            // Reading has moved past the bad entry; going back makes the message name its first
            // byte.
            std::fseek(File, entryStart, SEEK_SET);
            Reason = At(File, "the demo is damaged");
            return false;
        }
        if (entry.Kind == DemoEntryKind::End) {
            const long endsAt = std::ftell(File);
            if (std::fgetc(File) != EOF) {
                std::fseek(File, endsAt, SEEK_SET);
                Reason = At(File, "the demo goes on after its end");
                return false;
            }
            Summary.Ended = true;
            break;
        }
        if (entry.Kind == DemoEntryKind::Checksum) {
            checksumDue = false;
            continue;
        }
        // Only ticks get this far, so a demo of exactly DemoMaxTicks may still have its checksum
        // and end entry.
        if (Summary.Ticks == DemoMaxTicks) {
            Reason = "the demo is longer than " + std::to_string(DemoMaxTicks) + " ticks";
            return false;
        }
        previous = entry.Tick;
        clock += entry.Tick.Clock;
        ++Summary.Ticks;
        // Due after ticks 91, 182 and so on. A run that ends on such a tick needs the checksum
        // entry as well as the end entry.
        checksumDue = Summary.Ticks % DemoChecksumTicks == 0;
    }
    // Also clears the end-of-file state left by the reads above, so the caller can read the
    // entries again.
    std::fseek(File, start, SEEK_SET);
    return true;
}
