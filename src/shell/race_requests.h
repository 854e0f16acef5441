// The player's one-shot requests to the race (keys and the Race menu, not steering), handed to
// the live input.
#pragma once

#include "sim/tick_inputs.h"

#include <cstdint>

// Any thread: asks for the events in Bits (RaceEvent bits) at the next race step; a restart's
// laps replace those of a restart still waiting.
void RequestRaceEvents(uint32_t Bits);

// The live input, once per tick: the events asked for since the last call, and clears them.
uint32_t TakeRaceEvents();
