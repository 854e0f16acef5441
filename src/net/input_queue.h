// One driver slot's inputs by tick, as they arrive from the network: in order or not, twice or
// not, a lost one filled in later by a resend. It holds a fixed window of ticks, so a peer that
// sends ticks far ahead cannot make it grow.
#pragma once

#include "net/net_messages.h"

#include <cstdint>

constexpr int32_t InputWindowTicks = 512;

class InputQueue {
  public:
    // Empty, the first tick to come Tick 1.
    void Reset();
    // Keeps Tick's input unless it is there already (a repeat changes nothing) or was let go.
    // False for a tick beyond the window: nobody sends that far ahead.
    bool Put(int32_t Tick, const NetTickInput& Input);
    bool Has(int32_t Tick) const;
    // Tick's input; only for a tick Has answers true for.
    const NetTickInput& At(int32_t Tick) const;
    // The last tick up to which every tick is here (0 for none): what an acknowledgement says.
    int32_t Complete() const { return Last; }
    // Ticks up to Tick are needed no more; the window moves on past them.
    void LetGo(int32_t Tick);
    int32_t Floor() const { return Base; }

  private:
    void Advance();

    int32_t Base = 1; // the lowest tick still kept
    int32_t Last = 0;
    NetTickInput Inputs[InputWindowTicks] = {};
    bool Present[InputWindowTicks] = {};
};
