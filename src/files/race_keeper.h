// The race kept in memory as a demo from its start, so that a lap record set in it can carry the
// inputs that drove it there and anyone can drive that lap again from them.
#pragma once

#include "files/demo_file.h"
#include "files/demo_writer.h"
#include "sim/input_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The longest race a record keeps and a ghost may hold: about an hour and a half, which replays
// in well under a second. A race that goes on longer is no longer kept, and a record set after
// that keeps its lap alone, as records did before they kept their race.
constexpr int32_t MaxKeptRaceTicks = 100000;
// The most bytes such a demo may take, its end entry included: far more than a race of that
// length takes even when the pointer moves at every tick.
constexpr size_t MaxKeptRaceBytes = size_t{4} << 20;

class RaceKeeper : public RaceWatcher {
  public:
    // Keeps the run that starts next, under Header (DemoHeaderOf the run's set-up).
    void Start(const DemoHeader& Header);

    void Started(const RaceState& State, const RaceViewer& Viewer) override;
    void Stepped(const TickInputs& Inputs, const RaceState& State,
                 const RaceViewer& Viewer) override;

    // The demo of the race from its start to the last step seen, closed with the end entry of
    // State, the state that step left: what a lap record just set keeps. Empty when nothing is
    // kept (no Start, or the race has gone on longer than can be kept).
    std::vector<uint8_t> DemoSoFar(const RaceState& State) const;

  private:
    DemoWriter Writer;
    bool Keeping = false;
};
