// Keeps a race's demo in memory while it stays short enough to be sent as a ghost.
#include "files/race_keeper.h"

void RaceKeeper::Start(const DemoHeader& Header) {
    Writer.Start(Header);
    Keeping = true;
}

void RaceKeeper::Started(const RaceState& State, const RaceViewer&) {
    if (Keeping) {
        Writer.Started(State);
    }
}

void RaceKeeper::Stepped(const TickInputs& Inputs, const RaceState& State, const RaceViewer&) {
    if (!Keeping) {
        return;
    }
    Writer.Stepped(Inputs, State);
    // A race longer than a ghost may hold is let go, and its memory with it.
    if (Writer.Ticks() > MaxKeptRaceTicks ||
        Writer.Bytes.size() + DemoChecksumEntrySize > MaxKeptRaceBytes) {
        Keeping = false;
        Writer.Bytes = {};
    }
}

std::vector<uint8_t> RaceKeeper::DemoSoFar(const RaceState& State) const {
    if (!Keeping) {
        return {};
    }
    DemoWriter closed = Writer;
    closed.End(State);
    return std::move(closed.Bytes);
}
