// The game-logic thread: race and watch set-ups and steps, and the tick loop that runs them.
// The thread bodies, kartloop-sim and the tests all call these same functions.
#pragma once

#include "sim/laps.h"

#include <cstdint>

constexpr int32_t RaceComputerCars = 6;
constexpr int32_t WatchComputerCars = 7;
// The player's coordinates are held within 0..CourseLimit.
constexpr int32_t CourseLimit = 8100;

// Copies the player's X, Z, Heading and Speed into slot 0 of CarTable.
void MirrorPlayerCar();

// Race: player at the start, six computer cars on the grid, lap clock reset, TickEvent reset,
// GameRunning set. Starts the audio output when SoundMixing is chosen.
void SetUpRace();
// One race tick: controls, player, computer cars, clip, mirror, camera, player's collision, lap.
void RaceStep();

// Watch: seven computer cars, the free camera at its start, TickEvent reset, GameRunning set.
void SetUpWatch();
// One watch tick: computer cars, camera flight; the engines are heard from the camera.
void WatchStep();

// One step per posted tick of TickEvent (missed ticks caught up, one step every 200 ms without
// ticks), each under WorldMutex and followed by a post of FrameEvent; sleeps while Paused and
// drops the ticks of a pause. Ends with GameRunning false when StopRequested is seen at the top
// of a pass, or at once (GameRunning untouched) when TickEvent has been closed.
void RunTickLoop(void (*Step)());

// Thread bodies; the parameter is not used.
void RaceLoop(uintptr_t Unused);
void WatchLoop(uintptr_t Unused);
