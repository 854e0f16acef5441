// The game's world as start-up builds it, for tools that draw or time it without the shell.
#pragma once

// From the current folder: world, arcsine table, cleared car table, course grid, palette, and
// a 1024 x 768 screen for the pointer mappings. False when a data file is missing; the game's
// message is then on stderr.
bool LoadToolWorld();
