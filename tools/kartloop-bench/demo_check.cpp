// A demo of the longest length a replay takes, written once, and its whole-file check timed.
#include "demo_check.h"

#include "files/demo_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes one demo of DemoMaxTicks ticks to a temporary file, then times opening it, reading its
// header and checking its entries. The path held here is shared by the benchmark, which fills it
// in on its first call, and the clean-up, which removes the file only if the path is set. Later
// repetitions find the path set and reuse the file.
std::string DemoPath;

// The smallest entries a recorder writes for ticks where nothing changes: one tag byte a tick,
// a checksum after every DemoChecksumTicks of them, the end entry last.
bool WriteLongestDemo(const std::string& Path) {
    std::FILE* file = std::fopen(Path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    DemoHeader header{};
    header.DriverCount = 1;
    header.Rules = 1;
    uint8_t head[DemoHeaderSize];
    EncodeDemoHeader(header, head);
    std::fwrite(head, 1, sizeof head, file);
    uint8_t checksum[DemoEntryMaxSize];
    const size_t checksumBytes = EncodeDemoChecksum(0, false, checksum);
    // One full stretch is prepared in memory, its tick bytes followed by their checksum entry, so
    // that the loop writes it with a single call.
    std::vector<uint8_t> stretch(DemoChecksumTicks, 0);
    stretch.insert(stretch.end(), checksum, checksum + checksumBytes);
    std::fwrite(checksum, 1, checksumBytes, file);
    int32_t ticks = 0;
    // The test is on the end of the next stretch: with 100 ticks a stretch and a limit of 250, the
    // loop would write 200 and leave 50 to the lines below.
    for (; ticks + DemoChecksumTicks <= DemoMaxTicks; ticks += DemoChecksumTicks) {
        std::fwrite(stretch.data(), 1, stretch.size(), file);
    }
    const std::vector<uint8_t> rest(static_cast<size_t>(DemoMaxTicks - ticks), 0);
    std::fwrite(rest.data(), 1, rest.size(), file);
    const size_t endBytes = EncodeDemoChecksum(0, true, checksum);
    std::fwrite(checksum, 1, endBytes, file);
    // Closing flushes what is still buffered, so a late write error shows up here.
    return std::fclose(file) == 0;
}

} // namespace

void BM_CheckLongestDemo(benchmark::State& State) {
    if (DemoPath.empty()) {
        // The process id keeps two runs at the same time from using one file.
        DemoPath = (std::filesystem::temp_directory_path() /
                    ("kartloop-bench-" + std::to_string(::getpid()) + ".demo"))
                       .string();
        if (!WriteLongestDemo(DemoPath)) {
            State.SkipWithError("the demo cannot be written");
            return;
        }
    }
    for (auto _ : State) {
        std::FILE* file = std::fopen(DemoPath.c_str(), "rb");
        DemoStream stream{};
        DemoHeader header{};
        DemoSummary summary{};
        std::string reason;
        const bool checked = file != nullptr && ReadDemoHeader(stream, file, header, reason) &&
                             CheckDemoEntries(stream, summary, reason);
        if (file != nullptr) {
            std::fclose(file);
        }
        // The tick count is compared as well, so a demo that passes but is shorter is not timed as
        // the longest.
        if (!checked || summary.Ticks != DemoMaxTicks) {
            State.SkipWithError(("the demo was refused: " + reason).c_str());
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * DemoMaxTicks);
}

void RemoveLongestDemo() {
    if (!DemoPath.empty()) {
        std::filesystem::remove(DemoPath);
    }
}
