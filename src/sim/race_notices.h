// Messages of the race for the player (the window title in the game, nothing in the tools).
#pragma once

// Set once before the game-logic thread starts; nullptr shows nothing. Called from the race
// step on the game-logic thread, so it must not block.
extern void (*RaceNoticeSink)(const char* Text);

void ShowRaceNotice(const char* Text);
