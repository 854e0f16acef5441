// The game's world as start-up builds it, for tools that draw or time it without the shell.
#pragma once

#include "world/race_world.h"

#include <string>

// From Folder ("" for the current folder): the race world and the palette. False when a data
// file is missing; the game's message is then on stderr.
bool LoadToolWorld(RaceWorld& World, const std::string& Folder);
