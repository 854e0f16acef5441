// The game's network race: the session opened before the window, the lobby drawn over the
// picture, the race stepped as the session allows, every race recorded, and how it ended.
#pragma once

#include "render/frame.h"
#include "shell/command_line.h"

#include <string>

// The exit codes of a network race that did not end in order.
constexpr int NetOutOfStepExitCode = 3;
constexpr int NetHostLostExitCode = 4;
constexpr int NetRefusedExitCode = 5;

// Recorded network races are kept here, the newest RacesKept of them.
constexpr int RacesKept = 20;
std::string RacesFolder();

// Main thread, once the world is loaded: hosts or joins. False with the exit code when the port
// cannot be had, the host does not answer or refuses (the message box has said why).
bool OpenGameSession(const GameOptions& Options, int& ExitCode);
// Any thread: a network race is on (its session is open).
bool NetRaceActive();

// Game-logic thread, instead of the tick loop: the lobby, then the race until it ends, then the
// session's goodbye. A race that ends by itself (out of step, the host gone, the host ending
// it) ends the program with its message; one the player ends (F3) is ended for all first.
void RunNetGame();

// A network race the host starts without --laps is of this many laps.
constexpr int32_t DefaultNetLaps = 5;

// Render thread, under WorldMutex: the lobby's board while it is up, and the players' names in
// the results of the race, whose hint offers no restart.
void TakeNetSnapshot(FrameSnapshot& Snapshot);

// Main thread: F10 starts the race (the host's), F5 asks every peer to pause or resume.
void RequestNetStart();
void RequestNetPause();

// Main thread, after the message loop: a race that ended by itself says how in a message box.
void ShowNetOutcome();
// The program's exit code: 0, or how the network race ended.
int NetGameExitCode();
