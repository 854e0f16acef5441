// The requests waiting for the next race step.
#include "shell/race_requests.h"

#include <atomic>

namespace {

// Written by the main thread's key handler, taken by the game-logic thread.
std::atomic<uint32_t> PendingEvents{0};

} // namespace

void RequestRaceEvents(uint32_t Bits) {
    // A restart's laps replace those of one still waiting: the later choice is the race run.
    const uint32_t keep = (Bits & RaceEventRestart) != 0 ? ~RaceEventLaps : ~0u;
    uint32_t pending = PendingEvents.load(std::memory_order_relaxed);
    while (!PendingEvents.compare_exchange_weak(pending, (pending & keep) | Bits,
                                                std::memory_order_relaxed)) {
    }
}

uint32_t TakeRaceEvents() {
    return PendingEvents.exchange(0, std::memory_order_relaxed);
}
