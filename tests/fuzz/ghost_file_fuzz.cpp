// Fuzz target: a ghost file from any bytes, decoded, read as a file, and proved on the shipped
// course by driving its race again.
#include "files/ghost_file.h"
#include "files/ghost_proof.h"
#include "fuzz_support.h"
#include "sim/cars.h"
#include "world/world_loading.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef KARTLOOP_DATA_DIR
#error "KARTLOOP_DATA_DIR names the shipped course"
#endif

namespace {

// Takes the same bytes along two ways, DecodeGhost in memory and LoadGhostFile from disk, and
// compares their verdicts. An accepted ghost must encode back to its input, and one that also
// loads has its driven lap checked point by point. The world is loaded once at start and reused by
// every run, as is the record that receives the lap.
RaceWorld& World() {
    static auto world = std::make_unique<RaceWorld>();
    return *world;
}

LapRecordType& Driven() {
    static auto record = std::make_unique<LapRecordType>();
    return *record;
}

void CheckProved(const GhostFile& Ghost, const LapRecordType& Record) {
    FuzzCheck(Record.Ticks == Ghost.LapTicks && Record.Path.Ticks == Record.Ticks,
              "a proved ghost's lap takes the ticks it claims, with a point for each");
    FuzzCheck(Record.Date == Ghost.Date, "the lap keeps the ghost's date");
    // Points run from 0 to Ticks inclusive, so a lap of 500 ticks has 501 of them.
    for (int32_t t = 0; t <= Record.Path.Ticks; ++t) {
        const LapPathPoint& p = Record.Path.Points[t];
        FuzzCheck(p.X <= CourseLimit && p.Z <= CourseLimit && p.Heading < 360,
                  "every point of the lap lies on the course");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    std::string failure;
    // The course is loaded before EnterFuzzFolder changes the current folder; afterwards a
    // relative KARTLOOP_DATA_DIR would no longer lead to it.
    FuzzCheck(LoadRaceWorld(World(), KARTLOOP_DATA_DIR, failure), "the shipped course loads");
    EnterFuzzFolder(ArgumentCount, Arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    GhostFile ghost{};
    std::string reason;
    const bool decoded = DecodeGhost(Data, Size, ghost, reason);
    FuzzCheck(decoded == reason.empty(), "a refusal always gives its reason, a ghost none");

    WriteFuzzFile("fuzz.kghost", {reinterpret_cast<const char*>(Data), Size});
    GhostFile read{};
    std::string refusal;
    const bool loaded = LoadGhostFile("fuzz.kghost", World(), read, Driven(), refusal);
    FuzzCheck(loaded == refusal.empty(), "a refused file says why, in one line");
    // This holds in one direction only: a ghost can decode well and still be refused when its race
    // is driven, so decoded without loaded is no failure.
    FuzzCheck(!loaded || decoded, "only a file the decoder takes is raced");
    if (!decoded) {
        return 0;
    }
    const std::vector<uint8_t> again = EncodeGhost(ghost);
    FuzzCheck(again.size() == Size && std::memcmp(again.data(), Data, Size) == 0,
              "an accepted file is written back byte for byte");
    if (loaded) {
        CheckProved(read, Driven());
    }
    return 0;
}
