// The network race's inputs.
#include "net/net_inputs.h"

#include "sim/race_state_hash.h"

// Hands the session the local driver's input, at rest when there is no source or it yields none,
// and after the step the state's hash.
bool NetInputs::NextInputs(const RaceState& State, TickInputs& Inputs) {
    TickInputs local = Inputs;
    if (Local == nullptr || !Local->NextInputs(State, local)) {
        local.Drivers[Slot] = {0, 0, 0, CrossHairAtRest};
    }
    Session->TakeTick(local.Drivers[Slot], Inputs);
    return true;
}

void NetInputs::Stepped(const TickInputs&, const RaceState& State, const RaceViewer&) {
    Session->Stepped(RaceStateHash(State));
}
