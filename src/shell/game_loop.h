// The game-logic thread: the tick loop that paces the steps, and the thread body that runs the
// game's race through it.
#pragma once

#include <cstdint>

// One step per posted tick of TickEvent (missed ticks caught up, one step every 200 ms without
// ticks), each under WorldMutex, followed by a post of FrameEvent and then, without the lock,
// by AfterStep when given; sleeps while Paused and drops the ticks of a pause. Ends with
// GameRunning false when StopRequested is seen at the top of a pass, or at once (GameRunning
// untouched) when TickEvent has been closed.
void RunTickLoop(void (*Step)(), void (*AfterStep)() = nullptr);

// Thread body; the parameter is not used. Starts the race or watch run the main thread has set
// up (GameRace), then steps it tick by tick.
void GameLoop(uintptr_t Unused);
