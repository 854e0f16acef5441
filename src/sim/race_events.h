// The player's one-shot requests to the race (keys, not steering), handed to the race step.
#pragma once

#include <cstdint>

// Bits of a tick's events.
constexpr uint32_t RaceEventBackToRoad = 1u << 0;

// Any thread: asks for the events in Bits at the next race step.
void RequestRaceEvents(uint32_t Bits);

// The race step, once per tick: the events asked for since the last call, and clears them.
uint32_t TakeRaceEvents();
