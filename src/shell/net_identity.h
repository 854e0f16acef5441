// Who this game is to the peers of a network race: its version, its rules, its course and the
// player's name.
#pragma once

#include "net/net_messages.h"
#include "world/race_world.h"

#include <string>

// The hello this game sends or compares with, on World's course: Name made printable and cut to
// a name's 24 characters ("player" when nothing is left of it).
HelloMessage NetIdentity(const RaceWorld& World, const std::string& Name);
