// The demo file: a recorded race or watch run, its header, per-tick inputs and state checksums.
#pragma once

#include "files/settings.h"
#include "sim/tick_inputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Little-endian throughout. The header is fixed; the entries follow it to the end of the file:
// a checksum of the state after set-up, one entry per tick, a checksum after every
// DemoChecksumTicks ticks, and an end entry with the final checksum when the run ended in order.
// Version 1 demos (one driver, the checksum of the time before the race was a value) still play;
// version 2 adds the driver count, the rules, the record raced against and the drivers' names,
// and keeps every driver's inputs and cross-hair.
constexpr char DemoMagic[8] = {'K', 'A', 'R', 'T', 'D', 'E', 'M', 'O'};
constexpr uint16_t DemoVersion = 2;
constexpr size_t DemoHeaderSize = 256;
constexpr size_t DemoHeaderSizeV1 = 90;
constexpr int32_t DemoChecksumTicks = 91;
// About 64 days of racing: the longest demo a replay takes.
constexpr int32_t DemoMaxTicks = 100000000;
// A tick entry holds at most its tag, a mask per driver and 24 five-byte numbers.
constexpr size_t DemoEntryMaxSize = 1 + MaxDrivers + 5 * (4 + 5 * MaxDrivers);
constexpr size_t DemoChecksumEntrySize = 9; // a tag and the eight bytes of the checksum
constexpr size_t MaxDriverNameChars = 24;

struct DemoHeader {
    uint16_t Version; // as read; what is written is always DemoVersion
    bool Watch;
    int32_t DriverCount; // 1..4 in a race (1 in version 1), 0 in watch mode
    uint64_t CourseHash;
    GameSettingsRecord Settings;
    uint32_t Rules;      // the RulesVersion the run was made with (1 in version 1)
    uint32_t Seed;       // the computer cars' seed at the start
    bool RecordsTaken;   // the race took a faster lap as the record it raced
    int32_t RecordTicks; // the record raced against at the start; 0 for none
    uint64_t RecordHash; // its LapRecordHash
    int32_t Laps;        // 0: the endless race
    char Names[MaxDrivers][MaxDriverNameChars + 1]; // printable, "" where not given
};

enum class DemoEntryKind {
    Tick,
    Checksum, // the state after the ticks so far
    End,      // the final state; nothing follows
    Finished, // the file ends here, between entries
    Cut,      // the file ends inside an entry: what came before is whole
    Damaged,  // bytes that no recorder writes
};

struct DemoEntry {
    DemoEntryKind Kind;
    TickInputs Tick;    // Tick: the inputs
    uint64_t Checksum;  // Checksum and End
    uint64_t DamagedAt; // Damaged: the offset of the tag, mask or number no recorder writes
};

// A demo's bytes being read: where the reader stands, and how its ticks are laid out.
struct DemoStream {
    std::FILE* File;
    uint64_t Offset;    // bytes taken from the start of the file
    uint16_t Version;   // from the header
    int32_t InputSlots; // driver slots a version 2 tick holds inputs for
};

// Header bytes for Header; the version written is always DemoVersion.
void EncodeDemoHeader(const DemoHeader& Header, uint8_t (&Bytes)[DemoHeaderSize]);
// The entry bytes for Tick with inputs for Slots driver slots: only the fields that differ from
// Previous are stored. Answers the count written to Bytes.
size_t EncodeDemoTick(const TickInputs& Tick, const TickInputs& Previous, int32_t Slots,
                      uint8_t (&Bytes)[DemoEntryMaxSize]);
// A checksum entry, or with Last the end entry.
size_t EncodeDemoChecksum(uint64_t Checksum, bool Last, uint8_t (&Bytes)[DemoEntryMaxSize]);

// Starts Stream on File and reads and checks the header: false with Reason for a file that is
// no demo, a version this game does not play or a header cut short or damaged.
bool ReadDemoHeader(DemoStream& Stream, std::FILE* File, DemoHeader& Header, std::string& Reason);
// The header of a demo held in memory, read and checked as ReadDemoHeader does.
bool ReadDemoHeaderOf(const std::vector<uint8_t>& Bytes, DemoHeader& Header, std::string& Reason);
// The next entry after the header or the previous entry; Previous is the last tick read (or
// TickInputsAtStart). Values no live game can produce read as Damaged, so a replay of any file
// keeps the arithmetic of the step in range.
DemoEntry ReadDemoEntry(DemoStream& Stream, const TickInputs& Previous);

// What a whole pass over a demo's entries found.
struct DemoSummary {
    int32_t Ticks; // tick entries among the whole entries
    bool Ended;    // an end entry closes the file; else the recording stopped abruptly
};

// Walks the entries after the header and checks their order: a checksum first, after every
// DemoChecksumTicks ticks and nowhere else, and nothing after the end entry. Leaves Stream where
// the entries start. False with Reason for a damaged file.
bool CheckDemoEntries(DemoStream& Stream, DemoSummary& Summary, std::string& Reason);
