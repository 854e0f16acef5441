// Proving a ghost: its race driven again on the course being raced, and its lap taken only when
// every checksum agrees and the lap takes exactly the ticks it claims. A ghost is made from a kept
// record the same way, so that no ghost is sent that would be refused.
#pragma once

#include "files/ghost_file.h"
#include "files/lap_record_file.h"
#include "sim/lap_records.h"
#include "world/race_world.h"

#include <string>

// Drives Ghost's race again on World. True with Record (the lap's ticks, its path as the ghost
// car drives it, the ghost's date) when the ghost is of World's course and of RulesVersion, its
// race passes the demo check and names its driver, and replayed it agrees with every checksum
// and ends with driver Slot completing lap Lap in exactly LapTicks ticks, a lap faster than any
// before it in that race. Otherwise false with Reason, which says why in a few words.
bool ProveGhost(const GhostFile& Ghost, const RaceWorld& World, LapRecordType& Record,
                std::string& Reason);

// Reads the ghost file at Path and proves it on World: false with Refusal, the one line the
// player is shown ("PATH: why").
bool LoadGhostFile(const std::string& Path, const RaceWorld& World, GhostFile& Ghost,
                   LapRecordType& Record, std::string& Refusal);

// The ghost of a kept record, unproved: false with Reason when the record keeps no race (set
// before records kept their race, or late in a race too long to keep) or its race's header
// cannot be read.
bool GhostOfRecord(const LapRecordFile& File, GhostFile& Ghost, std::string& Reason);
