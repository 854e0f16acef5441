// The static world as the start-up builds it for a race, shared by the game and its tools.
#pragma once

// From the current folder, in start-up order: the world (tables, scenery, sign posts, scaling),
// the arcsine table, a cleared car table and the course grid. False when a data file is
// missing; its message has then been shown and the program is to end.
bool LoadRaceWorld();
