// Demo file bytes: the header, the tick entries that store only what changed, the checksums.
#include "files/demo_file.h"

#include "files/byte_order.h"
#include "sim/lap_records.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint8_t ChecksumTag = 0x80;
constexpr uint8_t EndTag = 0x81;
constexpr int MaxNumberBytes = 5;

// The widest value each field takes in a live game (joystick counts reach 5000 against a
// centre of 1), so that a replayed file cannot drive the step's arithmetic out of range.
struct FieldRange {
    int64_t Low;
    int64_t High;
    bool (*AlsoHolds)(int64_t) = nullptr; // a further test of a value in range, if any
};
constexpr FieldRange ClockRange = {0, INT32_MAX};
constexpr FieldRange SteerRange = {-MaxSteerInput, MaxSteerInput};
constexpr FieldRange ThrottleRange = {-MaxThrottleInput, MaxThrottleInput};
constexpr FieldRange CameraStepRange = {-400000, 400000};
constexpr FieldRange TurnRange = {0, 359};
constexpr FieldRange CrossHairRange = {-1000000, 1000000};
// Events are bits, read here as the range of every known bit set or not: the known bits are the
// lowest ones.
static_assert((KnownRaceEvents & (KnownRaceEvents + 1)) == 0);

// Version 1 keeps one driver's fields, one tag bit each in this order: Clock, Steer, Throttle,
// CameraStepX, CameraStepZ, CameraTurn, Events.
constexpr int V1FieldCount = 7;
constexpr FieldRange V1Ranges[V1FieldCount] = {
    ClockRange,
    SteerRange,
    ThrottleRange,
    CameraStepRange,
    CameraStepRange,
    TurnRange,
    {0, RaceEventBackToRoad}, // version 1 knew Backspace alone
};
// Version 2: tag bits 0 to 3 for Clock, CameraStepX, CameraStepZ, CameraTurn, and bit 4 when a
// mask byte per driver slot follows, one bit each for Steer, Throttle, Events, CrossHair X and Y.
constexpr int TickFieldCount = 4;
constexpr FieldRange TickRanges[TickFieldCount] = {ClockRange, CameraStepRange, CameraStepRange,
                                                   TurnRange};
constexpr int DriverFieldCount = 5;
// Event bits a game makes: only known ones, and laps only with a restart.
bool KnownEvents(int64_t Events) {
    return KnownEventBits(static_cast<uint32_t>(Events));
}
constexpr FieldRange DriverRanges[DriverFieldCount] = {
    SteerRange, ThrottleRange, {0, KnownRaceEvents, KnownEvents}, CrossHairRange, CrossHairRange};
constexpr uint8_t DriversTagBit = 1u << TickFieldCount;

// A tick's numbers in their stored order, as signed 64-bit values so that Events fits too.
struct TickFields {
    int64_t Tick[TickFieldCount];
    int64_t Drivers[MaxDrivers][DriverFieldCount];
};

TickFields Split(const TickInputs& Tick) {
    TickFields f{{Tick.Clock, Tick.Camera.StepX, Tick.Camera.StepZ, Tick.Camera.Turn}, {}};
    for (int32_t d = 0; d < MaxDrivers; ++d) {
        const DriverInputs& in = Tick.Drivers[d];
        const int64_t fields[DriverFieldCount] = {in.Steer, in.Throttle, in.Events, in.CrossHair.X,
                                                  in.CrossHair.Y};
        std::copy(std::begin(fields), std::end(fields), f.Drivers[d]);
    }
    return f;
}

TickInputs Join(const TickFields& F) {
    const auto n = [](int64_t Value) { return static_cast<int32_t>(Value); };
    TickInputs tick{n(F.Tick[0]), {}, {n(F.Tick[1]), n(F.Tick[2]), n(F.Tick[3])}};
    for (int32_t d = 0; d < MaxDrivers; ++d) {
        const int64_t* in = F.Drivers[d];
        tick.Drivers[d] = {n(in[0]), n(in[1]), static_cast<uint32_t>(in[2]), {n(in[3]), n(in[4])}};
    }
    return tick;
}

// Version 1's fields are the first driver's and the tick's, in their own order.
int64_t* V1Field(TickFields& F, int Field) {
    int64_t* const fields[V1FieldCount] = {&F.Tick[0],      &F.Drivers[0][0], &F.Drivers[0][1],
                                           &F.Tick[1],      &F.Tick[2],       &F.Tick[3],
                                           &F.Drivers[0][2]};
    return fields[Field];
}

// Zig-zag, so that small negative numbers are short too, then seven bits a byte, low first.
size_t PutNumber(int64_t Value, uint8_t* Out) {
    auto bits = (static_cast<uint64_t>(Value) << 1) ^ static_cast<uint64_t>(Value >> 63);
    size_t count = 0;
    while (bits >= 0x80) {
        Out[count++] = static_cast<uint8_t>(bits | 0x80);
        bits >>= 7;
    }
    Out[count++] = static_cast<uint8_t>(bits);
    return count;
}

// A stream is read by one thread at a time, so the bytes come from its buffer without taking
// its lock for each: a check of a 100-million-tick demo reads some 110 MB a byte at a time.
int GetByte(DemoStream& Stream) {
    const int c = getc_unlocked(Stream.File);
    if (c != EOF) {
        ++Stream.Offset;
    }
    return c;
}

enum class Got { Whole, Cut, Damaged };

Got GetNumber(DemoStream& Stream, int64_t& Value) {
    uint64_t bits = 0;
    for (int index = 0; index < MaxNumberBytes; ++index) {
        const int c = GetByte(Stream);
        if (c == EOF) {
            return Got::Cut;
        }
        bits |= static_cast<uint64_t>(c & 0x7F) << (7 * index);
        if ((c & 0x80) == 0) {
            Value = static_cast<int64_t>(bits >> 1) ^ -static_cast<int64_t>(bits & 1);
            return Got::Whole;
        }
    }
    return Got::Damaged;
}

DemoEntry Entry(DemoEntryKind Kind) {
    return {Kind, {}, 0, 0};
}

DemoEntry DamagedAt(uint64_t Offset) {
    return {DemoEntryKind::Damaged, {}, 0, Offset};
}

DemoEntry ReadChecksum(DemoStream& Stream, DemoEntryKind Kind) {
    uint8_t bytes[8];
    const size_t got = std::fread(bytes, 1, sizeof bytes, Stream.File);
    Stream.Offset += got;
    if (got != sizeof bytes) {
        return Entry(DemoEntryKind::Cut);
    }
    DemoEntry entry = Entry(Kind);
    entry.Checksum = GetLittle(bytes, 8);
    return entry;
}

// The numbers whose bits are set in Mask, each checked against its range, into Fields; where
// one is damaged, DamagedAt is where it starts.
Got ReadNumbers(DemoStream& Stream, uint8_t Mask, const FieldRange* Ranges, int Count,
                int64_t* const* Fields, uint64_t& DamagedAt) {
    for (int field = 0; field < Count; ++field) {
        if ((Mask & (1u << field)) == 0) {
            continue;
        }
        int64_t value = 0;
        DamagedAt = Stream.Offset;
        const Got got = GetNumber(Stream, value);
        if (got != Got::Whole) {
            return got;
        }
        const FieldRange& range = Ranges[field];
        if (value < range.Low || value > range.High ||
            (range.AlsoHolds != nullptr && !range.AlsoHolds(value))) {
            return Got::Damaged;
        }
        *Fields[field] = value;
    }
    return Got::Whole;
}

DemoEntry TickEntry(Got Got, const TickFields& Fields, uint64_t DamageOffset) {
    if (Got == Got::Cut) {
        return Entry(DemoEntryKind::Cut);
    }
    if (Got == Got::Damaged) {
        return DamagedAt(DamageOffset);
    }
    DemoEntry entry = Entry(DemoEntryKind::Tick);
    entry.Tick = Join(Fields);
    return entry;
}

DemoEntry ReadTickV1(DemoStream& Stream, uint8_t Tag, const TickInputs& Previous) {
    TickFields fields = Split(Previous);
    int64_t* targets[V1FieldCount];
    for (int field = 0; field < V1FieldCount; ++field) {
        targets[field] = V1Field(fields, field);
    }
    uint64_t damagedAt = 0;
    const Got got = ReadNumbers(Stream, Tag, V1Ranges, V1FieldCount, targets, damagedAt);
    return TickEntry(got, fields, damagedAt);
}

// Each slot's mask byte; Cut when the file ends, Damaged (at DamagedAt) when a mask names no
// field.
Got ReadMasks(DemoStream& Stream, uint8_t (&Masks)[MaxDrivers], uint64_t& DamagedAt) {
    for (int32_t slot = 0; slot < Stream.InputSlots; ++slot) {
        DamagedAt = Stream.Offset;
        const int c = GetByte(Stream);
        if (c == EOF) {
            return Got::Cut;
        }
        if ((c >> DriverFieldCount) != 0) {
            return Got::Damaged;
        }
        Masks[slot] = static_cast<uint8_t>(c);
    }
    return Got::Whole;
}

DemoEntry ReadTickV2(DemoStream& Stream, uint8_t Tag, const TickInputs& Previous) {
    if ((Tag >> (TickFieldCount + 1)) != 0) {
        return DamagedAt(Stream.Offset - 1);
    }
    TickFields fields = Split(Previous);
    uint8_t masks[MaxDrivers] = {};
    uint64_t damagedAt = 0;
    Got got = (Tag & DriversTagBit) != 0 ? ReadMasks(Stream, masks, damagedAt) : Got::Whole;
    int64_t* tickTargets[TickFieldCount];
    for (int field = 0; field < TickFieldCount; ++field) {
        tickTargets[field] = &fields.Tick[field];
    }
    if (got == Got::Whole) {
        got = ReadNumbers(Stream, Tag, TickRanges, TickFieldCount, tickTargets, damagedAt);
    }
    for (int32_t slot = 0; got == Got::Whole && slot < Stream.InputSlots; ++slot) {
        int64_t* targets[DriverFieldCount];
        for (int field = 0; field < DriverFieldCount; ++field) {
            targets[field] = &fields.Drivers[slot][field];
        }
        got = ReadNumbers(Stream, masks[slot], DriverRanges, DriverFieldCount, targets, damagedAt);
    }
    return TickEntry(got, fields, damagedAt);
}

// The bits of the numbers that differ between Now and Before, and those numbers at Out; Count
// grows by the bytes written.
uint8_t PutChanged(const int64_t* Now, const int64_t* Before, int Fields, uint8_t* Out,
                   size_t& Count) {
    uint8_t changed = 0;
    for (int field = 0; field < Fields; ++field) {
        if (Now[field] != Before[field]) {
            changed = static_cast<uint8_t>(changed | 1u << field);
            Count += PutNumber(Now[field], Out + Count);
        }
    }
    return changed;
}

std::string At(uint64_t Offset, const char* What) {
    return std::string(What) + " at byte " + std::to_string(Offset);
}

bool Printable(const char* Text) {
    return std::all_of(Text, Text + std::strlen(Text), [](char c) { return c >= 32 && c <= 126; });
}

void PutName(const char* Name, uint8_t* Out) {
    const size_t length = std::min(std::strlen(Name), MaxDriverNameChars);
    Out[0] = static_cast<uint8_t>(length);
    std::memcpy(Out + 1, Name, length);
}

constexpr size_t NamesAt = 114;
constexpr size_t NameBytes = 1 + MaxDriverNameChars;

bool ReadHeaderV1(const uint8_t* Bytes, DemoHeader& Header) {
    if (Bytes[10] > 1 || Bytes[11] != 0) {
        return false;
    }
    Header.Watch = Bytes[10] == 1;
    Header.DriverCount = Header.Watch ? 0 : 1;
    Header.Rules = 1;
    return true;
}

bool ReadNames(const uint8_t* Bytes, DemoHeader& Header) {
    for (int32_t d = 0; d < MaxDrivers; ++d) {
        const uint8_t* name = Bytes + NamesAt + NameBytes * static_cast<size_t>(d);
        if (name[0] > MaxDriverNameChars || (d >= Header.DriverCount && name[0] != 0)) {
            return false;
        }
        std::memcpy(Header.Names[d], name + 1, name[0]);
        Header.Names[d][name[0]] = '\0';
        if (!Printable(Header.Names[d])) {
            return false;
        }
    }
    return true;
}

bool ReadHeaderV2(const uint8_t* Bytes, DemoHeader& Header) {
    const uint8_t drivers = Bytes[11];
    if (Bytes[10] > 1 || (Bytes[10] == 1) != (drivers == 0) || drivers > MaxDrivers ||
        Bytes[98] > 1 || Bytes[99] != 0) {
        return false;
    }
    Header.Watch = Bytes[10] == 1;
    Header.DriverCount = drivers;
    Header.Rules = static_cast<uint32_t>(GetLittle(Bytes + 90, 4));
    Header.Seed = static_cast<uint32_t>(GetLittle(Bytes + 94, 4));
    Header.RecordsTaken = Bytes[98] == 1;
    const uint64_t recordTicks = GetLittle(Bytes + 100, 4);
    if (recordTicks > MaxRecordLapTicks) {
        return false;
    }
    Header.RecordTicks = static_cast<int32_t>(recordTicks);
    Header.RecordHash = GetLittle(Bytes + 104, 8);
    Header.Laps = static_cast<int32_t>(GetLittle(Bytes + 112, 2));
    const bool reservedClear =
        std::all_of(Bytes + NamesAt + NameBytes * MaxDrivers, Bytes + DemoHeaderSize,
                    [](uint8_t b) { return b == 0; });
    return reservedClear && Header.Laps <= 99 && ReadNames(Bytes, Header);
}

} // namespace

void EncodeDemoHeader(const DemoHeader& Header, uint8_t (&Bytes)[DemoHeaderSize]) {
    std::memset(Bytes, 0, sizeof Bytes);
    std::memcpy(Bytes, DemoMagic, sizeof DemoMagic);
    PutLittle(DemoVersion, 2, Bytes + 8);
    Bytes[10] = Header.Watch ? 1 : 0;
    Bytes[11] = static_cast<uint8_t>(Header.Watch ? 0 : Header.DriverCount);
    PutLittle(Header.CourseHash, 8, Bytes + 12);
    std::memcpy(Bytes + 20, &Header.Settings, sizeof Header.Settings);
    PutLittle(Header.Rules, 4, Bytes + 90);
    PutLittle(Header.Seed, 4, Bytes + 94);
    Bytes[98] = Header.RecordsTaken ? 1 : 0;
    PutLittle(static_cast<uint32_t>(Header.RecordTicks), 4, Bytes + 100);
    PutLittle(Header.RecordHash, 8, Bytes + 104);
    PutLittle(static_cast<uint32_t>(Header.Laps), 2, Bytes + 112);
    for (int32_t d = 0; d < Header.DriverCount && d < MaxDrivers; ++d) {
        PutName(Header.Names[d], Bytes + NamesAt + NameBytes * static_cast<size_t>(d));
    }
}

size_t EncodeDemoTick(const TickInputs& Tick, const TickInputs& Previous, int32_t Slots,
                      uint8_t (&Bytes)[DemoEntryMaxSize]) {
    // The numbers go after the tag and the masks, which are known only once they are written.
    const auto slots = static_cast<size_t>(std::clamp(Slots, 1, MaxDrivers));
    const TickFields now = Split(Tick);
    const TickFields before = Split(Previous);
    uint8_t numbers[DemoEntryMaxSize];
    size_t count = 0;
    const uint8_t tag = PutChanged(now.Tick, before.Tick, TickFieldCount, numbers, count);
    uint8_t masks[MaxDrivers] = {};
    for (size_t slot = 0; slot < slots; ++slot) {
        masks[slot] =
            PutChanged(now.Drivers[slot], before.Drivers[slot], DriverFieldCount, numbers, count);
    }
    const bool driversChanged = std::any_of(masks, masks + slots, [](uint8_t m) { return m != 0; });
    size_t at = 0;
    Bytes[at++] = static_cast<uint8_t>(tag | (driversChanged ? DriversTagBit : 0));
    if (driversChanged) {
        std::memcpy(Bytes + at, masks, slots);
        at += slots;
    }
    std::memcpy(Bytes + at, numbers, count);
    return at + count;
}

size_t EncodeDemoChecksum(uint64_t Checksum, bool Last, uint8_t (&Bytes)[DemoEntryMaxSize]) {
    Bytes[0] = Last ? EndTag : ChecksumTag;
    PutLittle(Checksum, 8, Bytes + 1);
    return DemoChecksumEntrySize;
}

bool ReadDemoHeader(DemoStream& Stream, std::FILE* File, DemoHeader& Header, std::string& Reason) {
    Stream = {File, 0, 0, 1};
    Header = {};
    uint8_t bytes[DemoHeaderSize] = {};
    size_t count = std::fread(bytes, 1, DemoHeaderSizeV1, File);
    if (count < sizeof DemoMagic || std::memcmp(bytes, DemoMagic, sizeof DemoMagic) != 0) {
        Reason = "not a demo file";
        return false;
    }
    const auto version = static_cast<uint16_t>(count >= 10 ? GetLittle(bytes + 8, 2) : 0);
    if (count == DemoHeaderSizeV1 && version == DemoVersion) {
        count += std::fread(bytes + count, 1, DemoHeaderSize - count, File);
    }
    if (count < (version == DemoVersion ? DemoHeaderSize : DemoHeaderSizeV1)) {
        Reason = "the demo's header is cut short";
        return false;
    }
    if (version != 1 && version != DemoVersion) {
        Reason = "demo version " + std::to_string(version) + " (this game plays versions 1 to " +
                 std::to_string(DemoVersion) + ")";
        return false;
    }
    const bool read = version == 1 ? ReadHeaderV1(bytes, Header) : ReadHeaderV2(bytes, Header);
    if (!read) {
        Reason = "the demo's header is damaged";
        return false;
    }
    Header.Version = version;
    Header.CourseHash = GetLittle(bytes + 12, 8);
    std::memcpy(&Header.Settings, bytes + 20, sizeof Header.Settings);
    Stream = {File, count, version, std::max(Header.DriverCount, 1)};
    return true;
}

bool ReadDemoHeaderOf(const std::vector<uint8_t>& Bytes, DemoHeader& Header, std::string& Reason) {
    // The header's bytes alone; fmemopen takes no empty buffer, and an empty demo is no demo.
    std::vector<uint8_t> copy(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                 Bytes.size(), DemoHeaderSize)));
    std::FILE* file = copy.empty() ? nullptr : fmemopen(copy.data(), copy.size(), "rb");
    if (file == nullptr) {
        Reason = "not a demo file";
        return false;
    }
    DemoStream stream{};
    const bool read = ReadDemoHeader(stream, file, Header, Reason);
    std::fclose(file);
    return read;
}

DemoEntry ReadDemoEntry(DemoStream& Stream, const TickInputs& Previous) {
    const int tag = GetByte(Stream);
    if (tag == EOF) {
        return Entry(DemoEntryKind::Finished);
    }
    if (tag == ChecksumTag || tag == EndTag) {
        return ReadChecksum(Stream, tag == EndTag ? DemoEntryKind::End : DemoEntryKind::Checksum);
    }
    if ((tag & 0x80) != 0) {
        return DamagedAt(Stream.Offset - 1);
    }
    // Most ticks change nothing: their entry is the tag alone, and the inputs are the last ones.
    if (tag == 0) {
        return {DemoEntryKind::Tick, Previous, 0, 0};
    }
    const auto bits = static_cast<uint8_t>(tag);
    return Stream.Version == 1 ? ReadTickV1(Stream, bits, Previous)
                               : ReadTickV2(Stream, bits, Previous);
}

bool CheckDemoEntries(DemoStream& Stream, DemoSummary& Summary, std::string& Reason) {
    const DemoStream start = Stream;
    Summary = {0, false};
    TickInputs previous = TickInputsAtStart;
    bool checksumDue = true;
    int64_t clock = 0;
    for (;;) {
        const uint64_t entryStart = Stream.Offset;
        const DemoEntry entry = ReadDemoEntry(Stream, previous);
        if (entry.Kind == DemoEntryKind::Finished || entry.Kind == DemoEntryKind::Cut) {
            break;
        }
        if (entry.Kind == DemoEntryKind::Damaged) {
            Reason = At(entry.DamagedAt, "the demo is damaged");
            return false;
        }
        // A checksum stands exactly where one is due, the end entry only after it; the clock
        // the ticks add up to stays a tick count.
        if ((entry.Kind == DemoEntryKind::Checksum) != checksumDue ||
            (entry.Kind == DemoEntryKind::Tick && clock + entry.Tick.Clock > INT32_MAX)) {
            Reason = At(entryStart, "the demo is damaged");
            return false;
        }
        if (entry.Kind == DemoEntryKind::End) {
            if (GetByte(Stream) != EOF) {
                Reason = At(Stream.Offset - 1, "the demo goes on after its end");
                return false;
            }
            Summary.Ended = true;
            break;
        }
        if (entry.Kind == DemoEntryKind::Checksum) {
            checksumDue = false;
            continue;
        }
        if (Summary.Ticks == DemoMaxTicks) {
            Reason = "the demo is longer than " + std::to_string(DemoMaxTicks) + " ticks";
            return false;
        }
        previous = entry.Tick;
        clock += entry.Tick.Clock;
        ++Summary.Ticks;
        checksumDue = Summary.Ticks % DemoChecksumTicks == 0;
    }
    std::clearerr(Stream.File);
    std::fseek(Stream.File, static_cast<long>(start.Offset), SEEK_SET);
    Stream = start;
    return true;
}
