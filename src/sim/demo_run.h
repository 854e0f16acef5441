// The demo this run records or replays: the file, the checksums, and what a replay found.
#pragma once

#include "sim/demo_file.h"

#include <atomic>
#include <cstdint>
#include <string>

enum class DemoRole { None, Recording, Replaying };

// Set on the main thread before the game-logic thread starts (or a tool's first step).
extern DemoRole CurrentDemoRole;

// Creates the demo at Path for the current GameSettings and the course in the data folder and
// writes its header. A file, FIFO or link at Path is replaced, never written through; a killed
// game leaves Path holding every whole entry so far. False with Reason.
bool StartDemoRecording(const char* Path, std::string& Reason);
// Opens the demo at Path and checks it whole before anything of it is used: a foreign file, a
// newer version, a damaged file and a demo of another course are refused with Reason. On
// success GameSettings hold the recorded settings, the joystick off.
bool StartDemoReplay(const char* Path, std::string& Reason);
// Ends a recording with its final checksum (nothing is written for a recording that never
// stepped past its start), closes the file. Call once the steps have ended.
void FinishDemo();

// The step hooks' side of it (game-logic thread).
// Recording: the checksum of the state after the set-up, before the first tick.
void RecordStartChecksum();
// Recording: one tick's inputs, then the checksum when one is due; written out at once.
void RecordTick(const DemoTick& Tick);
// Replaying: the start checksum is checked first; then the next tick's inputs, false when the
// demo holds no more (the final checksum is checked then).
bool NextReplayTick(DemoTick& Tick);
// Replaying: after the step, the checksum when one is due.
void CheckReplayChecksum();

// What the replay has found, for any thread.
struct DemoReplayReport {
    std::atomic<int32_t> TicksPlayed{0};
    std::atomic<int32_t> FirstMismatchTick{-1}; // the tick whose checksum first disagreed
    std::atomic<bool> Finished{false};          // the last whole entry has been played
    bool FileEnded = false; // set by StartDemoReplay: the file closes with its end entry
};
extern DemoReplayReport ReplayReport;

// True once a replay has something to say (out of step, or finished): the frame rate then
// leaves the window title to it.
bool ReplayHoldsTitle();

// The notices a replay gives, also on stderr: "Replay out of step at tick N" at the first
// disagreeing checksum (the replay goes on), "Replay finished" once the ticks are played
// (stderr also says when the recording had stopped abruptly).
std::string ReplayOutOfStepText(int32_t Tick);
constexpr const char* ReplayFinishedText = "Replay finished";
