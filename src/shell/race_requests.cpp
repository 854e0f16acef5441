// The requests waiting for the next race step.
#include "shell/race_requests.h"

#include <atomic>

namespace {

// Written by the main thread's key handler, taken by the game-logic thread.
std::atomic<uint32_t> PendingEvents{0};

} // namespace

void RequestRaceEvents(uint32_t Bits) {
    PendingEvents.fetch_or(Bits, std::memory_order_relaxed);
}

uint32_t TakeRaceEvents() {
    return PendingEvents.exchange(0, std::memory_order_relaxed);
}
