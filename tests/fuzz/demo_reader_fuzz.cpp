// Fuzz target: a demo file from any bytes, checked whole and then read entry by entry as a
// replay reads it.
#include "fuzz_support.h"
#include "files/demo_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool SameTick(const DemoTick& A, const DemoTick& B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// Each tick read is one a live game could have made, and writing it again reads back the same.
void CheckTick(const DemoTick& Tick, const DemoTick& Previous) {
    FuzzCheck(Tick.Clock >= 0 && Tick.CameraTurn >= 0 && Tick.CameraTurn <= 359,
              "a tick's clock and camera turn are in range");
    FuzzCheck(Tick.Steer >= -200000 && Tick.Steer <= 200000 && Tick.Throttle >= -1000 &&
                  Tick.Throttle <= 1000,
              "a tick's steering and throttle are in range");
    uint8_t bytes[DemoEntryMaxSize];
    const size_t count = EncodeDemoTick(Tick, Previous, bytes);
    std::FILE* again = fmemopen(bytes, count, "rb");
    FuzzCheck(again != nullptr, "the tick is written again");
    const DemoEntry entry = ReadDemoEntry(again, Previous);
    std::fclose(again);
    FuzzCheck(entry.Kind == DemoEntryKind::Tick && SameTick(entry.Tick, Tick),
              "a tick written again reads back the same");
}

// The replay's walk: as many ticks as the check counted, and it stops where the check did.
void Replay(std::FILE* File, const DemoSummary& Summary) {
    DemoTick previous = DemoStartTick;
    int32_t ticks = 0;
    for (;;) {
        const DemoEntry entry = ReadDemoEntry(File, previous);
        FuzzCheck(entry.Kind != DemoEntryKind::Damaged, "a checked demo holds no damage");
        if (entry.Kind != DemoEntryKind::Tick && entry.Kind != DemoEntryKind::Checksum) {
            FuzzCheck((entry.Kind == DemoEntryKind::End) == Summary.Ended,
                      "the replay ends where the check said");
            break;
        }
        if (entry.Kind == DemoEntryKind::Tick) {
            CheckTick(entry.Tick, previous);
            previous = entry.Tick;
            ++ticks;
        }
    }
    FuzzCheck(ticks == Summary.Ticks, "the replay plays the ticks the check counted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    std::FILE* file = fmemopen(const_cast<uint8_t*>(Data), Size, "rb");
    FuzzCheck(file != nullptr, "the bytes open as a file");
    DemoHeader header{};
    DemoSummary summary{};
    std::string reason;
    if (ReadDemoHeader(file, header, reason)) {
        const long start = std::ftell(file);
        if (CheckDemoEntries(file, summary, reason)) {
            FuzzCheck(std::ftell(file) == start, "the check leaves the file where entries start");
            Replay(file, summary);
        } else {
            FuzzCheck(!reason.empty(), "a refused demo says why");
        }
    } else {
        FuzzCheck(!reason.empty(), "a refused header says why");
    }
    std::fclose(file);
    return 0;
}
