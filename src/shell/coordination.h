// What the threads share to cooperate: the tick and frame events, the world lock, the flags
// and counters, the screen size, and the timer thread that paces the game.
#pragma once

#include "platform/dos.h"
#include "sim/tick_clock.h"

#include <atomic>
#include <cstdint>

extern HEV TickEvent;   // posted by the timer every TickPeriodMs, counted
extern HEV FrameEvent;  // posted by the game logic after each step
extern HMTX WorldMutex; // held for each simulation step and around the scene drawing

extern std::atomic<int32_t> StopRequested; // 0 until the message loop has ended, then 1
extern std::atomic<bool> Paused;
extern std::atomic<bool> TranslateColours;
extern std::atomic<bool> GameRunning;
extern std::atomic<int32_t> TickCount;  // unpaused ticks
extern std::atomic<int32_t> FrameCount; // frames since the last frame-rate report
extern std::atomic<int32_t> ScreenWidth;
extern std::atomic<int32_t> ScreenHeight;

// Thread body: posts TickEvent every TickPeriodMs against an absolute clock and counts unpaused
// ticks.
void TimerThread(uintptr_t Unused);

// The world is never stepped or read without its lock: a timed-out request is made again, until
// it is granted (true) or the program is stopping (false).
bool LockWorld();
void UnlockWorld();
