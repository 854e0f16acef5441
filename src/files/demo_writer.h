// The bytes of a demo as its run goes, for whoever keeps them: the recorder that writes them to a
// file a block at a time, and the race kept in memory for its lap records.
#pragma once

#include "files/demo_file.h"
#include "sim/race_state.h"
#include "sim/tick_inputs.h"

#include <cstdint>
#include <vector>

class DemoWriter {
  public:
    // Begins a demo with Header: Bytes holds the header alone.
    void Start(const DemoHeader& Header);
    // The checksum of the state the run starts from.
    void Started(const RaceState& State);
    // A tick stepped with Inputs that left State: its entry, and a checksum after every
    // DemoChecksumTicks ticks.
    void Stepped(const TickInputs& Inputs, const RaceState& State);
    // The end entry: the checksum of the state the last tick left. Nothing follows it.
    void End(const RaceState& State);

    int32_t Ticks() const { return TickCount; }

    // What has been written since the start, or since the holder last took the bytes away.
    std::vector<uint8_t> Bytes;

  private:
    void PutChecksum(const RaceState& State, bool Last);

    int32_t Slots = 1;
    TickInputs Previous = TickInputsAtStart;
    int32_t TickCount = 0;
};
