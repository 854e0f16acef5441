// Encodes a run's header, ticks and checksums as the run makes them.
#include "files/demo_writer.h"

#include "sim/race_state_hash.h"

#include <algorithm>

// Appends a run's demo to Bytes as the run goes: Start lays down the header, Started the opening
// checksum, Stepped each tick and its periodic checksum, End the closing one. Every tick is
// encoded against Previous, so ticks must come in run order.
void DemoWriter::Start(const DemoHeader& Header) {
    uint8_t header[DemoHeaderSize];
    EncodeDemoHeader(Header, header);
    Bytes.assign(header, header + sizeof header);
    Slots = std::max(Header.DriverCount, 1);
    Previous = TickInputsAtStart;
    TickCount = 0;
}

void DemoWriter::PutChecksum(const RaceState& State, bool Last) {
    uint8_t entry[DemoEntryMaxSize];
    const size_t count = EncodeDemoChecksum(RaceStateHash(State), Last, entry);
    Bytes.insert(Bytes.end(), entry, entry + count);
}

void DemoWriter::Started(const RaceState& State) {
    Previous = TickInputsAtStart;
    TickCount = 0;
    PutChecksum(State, false);
}

void DemoWriter::Stepped(const TickInputs& Inputs, const RaceState& State) {
    uint8_t entry[DemoEntryMaxSize];
    const size_t count = EncodeDemoTick(Inputs, Previous, Slots, entry);
    Bytes.insert(Bytes.end(), entry, entry + count);
    Previous = Inputs;
    ++TickCount;
    // Counted after the tick's own entry, so the checksum lands behind it, where
    // DemoReplay::Stepped reads it.
    if (TickCount % DemoChecksumTicks == 0) {
        PutChecksum(State, false);
    }
}

void DemoWriter::End(const RaceState& State) {
    PutChecksum(State, true);
}
