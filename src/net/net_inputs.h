// A network race's input source: this peer's own driver from whoever is at the wheel here (the
// live pointer, the autopilot), every other driver as the session has them, and each step's
// checksum handed back to the session, which sends it with the next inputs.
#pragma once

#include "net/net_session.h"
#include "sim/input_source.h"

class NetInputs : public InputSource, public RaceWatcher {
  public:
    NetSession* Session = nullptr;
    InputSource* Local = nullptr; // fills driver slot Slot
    int32_t Slot = 0;

    // Only once the session has said the tick is ready.
    bool NextInputs(const RaceState& State, TickInputs& Inputs) override;
    void Started(const RaceState&, const RaceViewer&) override {}
    void Stepped(const TickInputs& Inputs, const RaceState& State,
                 const RaceViewer& Viewer) override;
};
