// Fuzz target: a demo file of either version from any bytes, checked whole and then read entry
// by entry as a replay reads it.
#include "files/demo_file.h"
#include "fuzz_support.h"
#include "sim/lap_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads a demo twice and holds the two readings against each other. ReadDemoHeader sets up the
// stream, CheckDemoEntries walks all entries and fills a summary, and Replay then walks them again
// from the same place, comparing its count and its end with that summary. On the way each tick is
// checked for range, for slots at rest, and for surviving a write and a second read. Bytes that
// are refused need only come with a reason.
bool SameTick(const TickInputs& A, const TickInputs& B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// Compares the whole object byte by byte, so a field added to the inputs is covered without a
// change here.
bool SameDriver(const DriverInputs& A, const DriverInputs& B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// The slots a file holds no inputs for keep those of the start: a version 1 file holds one
// driver without a cross-hair, a version 2 file the drivers its header names.
void CheckSlotsBeyondTheFile(const TickInputs& Tick, const DemoStream& Stream) {
    for (int32_t slot = Stream.InputSlots; slot < MaxDrivers; ++slot) {
        FuzzCheck(SameDriver(Tick.Drivers[slot], TickInputsAtStart.Drivers[slot]),
                  "a slot the file holds nothing for stays at rest");
    }
    if (Stream.Version == 1) {
        const CrossHairPoint at = Tick.Drivers[0].CrossHair;
        FuzzCheck(at.X == CrossHairAtRest.X && at.Y == CrossHairAtRest.Y,
                  "a version 1 tick keeps the cross-hair at rest");
    }
}

void CheckRanges(const TickInputs& Tick, const DemoStream& Stream) {
    FuzzCheck(Tick.Clock >= 0 && Tick.Camera.Turn >= 0 && Tick.Camera.Turn <= 359,
              "a tick's clock and camera turn are in range");
    for (int32_t slot = 0; slot < Stream.InputSlots; ++slot) {
        const DriverInputs& in = Tick.Drivers[slot];
        FuzzCheck(in.Steer >= -200000 && in.Steer <= 200000 && in.Throttle >= -1000 &&
                      in.Throttle <= 1000,
                  "a tick's steering and throttle are in range");
        FuzzCheck(KnownEventBits(in.Events), "a tick holds only the events a game makes");
    }
}

// What is written is version 2: each tick read, written again for the same slots after the same
// previous tick, reads back the same.
void CheckWrittenAgain(const TickInputs& Tick, const TickInputs& Previous,
                       const DemoStream& Stream) {
    uint8_t bytes[DemoEntryMaxSize];
    const size_t count = EncodeDemoTick(Tick, Previous, Stream.InputSlots, bytes);
    // The file is exactly as long as the encoded tick, so a reader that wants more bytes than the
    // writer produced runs into the end instead of reading the rest of the buffer.
    std::FILE* again = fmemopen(bytes, count, "rb");
    FuzzCheck(again != nullptr, "the tick is written again");
    // There is no header in these bytes, so the stream is filled in by hand: offset 0, and
    // DemoVersion even when the tick came from a version 1 file.
    DemoStream written = {again, 0, DemoVersion, Stream.InputSlots};
    const DemoEntry entry = ReadDemoEntry(written, Previous);
    std::fclose(again);
    FuzzCheck(entry.Kind == DemoEntryKind::Tick && SameTick(entry.Tick, Tick),
              "a tick written again reads back the same");
    FuzzCheck(written.Offset == count, "a tick written again is read to its last byte");
}

// The replay's walk: as many ticks as the check counted, and it stops where the check did.
void Replay(DemoStream& Stream, const DemoSummary& Summary) {
    // Each entry is read against the tick before it, so the walk has to begin from the same
    // resting inputs as a real start and carry every tick forward.
    TickInputs previous = TickInputsAtStart;
    int32_t ticks = 0;
    for (;;) {
        const DemoEntry entry = ReadDemoEntry(Stream, previous);
        FuzzCheck(entry.Kind != DemoEntryKind::Damaged, "a checked demo holds no damage");
        // A checksum entry is passed over without counting as a tick or changing previous. Any
        // other kind stops the walk: End must go with Summary.Ended being true, and a stop without
        // End with it being false.
        if (entry.Kind != DemoEntryKind::Tick && entry.Kind != DemoEntryKind::Checksum) {
            FuzzCheck((entry.Kind == DemoEntryKind::End) == Summary.Ended,
                      "the replay ends where the check said");
            break;
        }
        if (entry.Kind == DemoEntryKind::Tick) {
            CheckRanges(entry.Tick, Stream);
            CheckSlotsBeyondTheFile(entry.Tick, Stream);
            CheckWrittenAgain(entry.Tick, previous, Stream);
            previous = entry.Tick;
            ++ticks;
        }
    }
    FuzzCheck(ticks == Summary.Ticks, "the replay plays the ticks the check counted");
}

void CheckHeader(const DemoHeader& Header, const DemoStream& Stream) {
    FuzzCheck(Header.Version == 1 || Header.Version == DemoVersion, "a version this game plays");
    FuzzCheck(Header.Watch ? Header.DriverCount == 0
                           : Header.DriverCount >= 1 &&
                                 Header.DriverCount <= (Header.Version == 1 ? 1 : MaxDrivers),
              "a watch run has no driver, a race one to four (one in version 1)");
    // A watch run names no driver, yet its ticks still carry one input slot: DriverCount 0 goes
    // with InputSlots 1.
    FuzzCheck(Stream.Version == Header.Version &&
                  Stream.InputSlots == (Header.Watch ? 1 : Header.DriverCount),
              "the stream reads the ticks the header lays out");
    FuzzCheck(Header.RecordTicks >= 0 && Header.RecordTicks <= MaxRecordLapTicks,
              "the record raced against is one a course can have");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // fmemopen may refuse a size of zero, which would trip the check below on an input that proves
    // nothing.
    if (Size == 0) {
        return 0;
    }
    std::FILE* file = fmemopen(const_cast<uint8_t*>(Data), Size, "rb");
    FuzzCheck(file != nullptr, "the bytes open as a file");
    DemoStream stream{};
    DemoHeader header{};
    DemoSummary summary{};
    std::string reason;
    if (ReadDemoHeader(stream, file, header, reason)) {
        CheckHeader(header, stream);
        const long start = std::ftell(file);
        if (CheckDemoEntries(stream, summary, reason)) {
            // Replay reads on from this same file and stream, so the check must put back both the
            // file position and Offset.
            FuzzCheck(std::ftell(file) == start && stream.Offset == static_cast<uint64_t>(start),
                      "the check leaves the file where entries start");
            Replay(stream, summary);
        } else {
            FuzzCheck(!reason.empty(), "a refused demo says why");
        }
    } else {
        FuzzCheck(!reason.empty(), "a refused header says why");
    }
    std::fclose(file);
    return 0;
}
