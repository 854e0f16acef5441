// The demo file: a recorded race or watch run, its header, per-tick inputs and state checksums.
#pragma once

#include "sim/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Little-endian throughout. The header is fixed; the entries follow it to the end of the file:
// a checksum of the state after set-up, one entry per tick, a checksum after every
// DemoChecksumTicks ticks, and an end entry with the final checksum when the run ended in order.
constexpr char DemoMagic[8] = {'K', 'A', 'R', 'T', 'D', 'E', 'M', 'O'};
constexpr uint16_t DemoVersion = 1;
constexpr size_t DemoHeaderSize = 90;
constexpr int32_t DemoChecksumTicks = 91;
// About 64 days of racing: the longest demo a replay takes.
constexpr int32_t DemoMaxTicks = 100000000;
// A tick entry holds at most its tag and seven five-byte numbers.
constexpr size_t DemoEntryMaxSize = 36;

struct DemoHeader {
    bool Watch;
    uint64_t CourseHash;
    GameSettingsRecord Settings;
};

// What one step took from outside the world. Race steps use Steer, Throttle and Events, watch
// steps the camera's move; both take the clock.
struct DemoTick {
    int32_t Clock;       // TickCount the step saw, less the previous step's (usually 1)
    int32_t Steer;       // PlayerCar.Steer after the controls were read
    int32_t Throttle;    // PlayerCar.Throttle after the controls were read
    int32_t CameraStepX; // the free camera's move along X and Z in this step
    int32_t CameraStepZ;
    int32_t CameraTurn; // and its turn, 0..359 degrees
    uint32_t Events;    // the race's one-shot requests (sim/race_events.h bits)
};

// The tick before the first: the values a first tick entry is told apart from.
constexpr DemoTick DemoStartTick = {1, 0, 0, 0, 0, 0, 0};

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
    DemoTick Tick;     // Tick: the inputs
    uint64_t Checksum; // Checksum and End
};

// Header bytes for Header; the version is always DemoVersion.
void EncodeDemoHeader(const DemoHeader& Header, uint8_t (&Bytes)[DemoHeaderSize]);
// The entry bytes for Tick: only the fields that differ from Previous are stored. Answers the
// count written to Bytes.
size_t EncodeDemoTick(const DemoTick& Tick, const DemoTick& Previous,
                      uint8_t (&Bytes)[DemoEntryMaxSize]);
// A checksum entry, or with Last the end entry.
size_t EncodeDemoChecksum(uint64_t Checksum, bool Last, uint8_t (&Bytes)[DemoEntryMaxSize]);

// Reads and checks the header: false with Reason for a file that is no demo, a newer version or
// a header cut short.
bool ReadDemoHeader(std::FILE* File, DemoHeader& Header, std::string& Reason);
// The next entry after the header or the previous entry; Previous is the last tick read (or
// DemoStartTick). Values no live game can produce read as Damaged, so a replay of any file
// keeps the arithmetic of the step in range.
DemoEntry ReadDemoEntry(std::FILE* File, const DemoTick& Previous);

// What a whole pass over a demo's entries found.
struct DemoSummary {
    int32_t Ticks; // tick entries among the whole entries
    bool Ended;    // an end entry closes the file; else the recording stopped abruptly
};

// Walks the entries after the header and checks their order: a checksum first, after every
// DemoChecksumTicks ticks and nowhere else, and nothing after the end entry. Leaves File where
// the entries start. False with Reason for a damaged file.
bool CheckDemoEntries(std::FILE* File, DemoSummary& Summary, std::string& Reason);
