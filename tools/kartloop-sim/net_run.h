// kartloop-sim's network race: the same session as the game's, a host or a joiner, driven by the
// autopilot or a resting pointer, as fast as the tick length given.
#pragma once

#include "sim/tick_clock.h"
#include "world/race_world.h"

#include <cstdint>
#include <string>

// The exit codes of a network run besides 0 (and 1, 2 for a bad start or line).
constexpr int NetOutOfStepExit = 3;
constexpr int NetHostLostExit = 4;
constexpr int NetRefusedExit = 5;

struct NetRunOptions {
    bool Host = false;
    uint16_t Port = 0;   // the host's; 0 a free one (said on stderr)
    int32_t Players = 2; // the host's race, itself counted
    std::string Address; // the joiner's HOST[:PORT]
    std::string Name;    // "": name = in kartloop.conf, else the login name
    int32_t TickMs = TickPeriodMs;
    int32_t InputDelay = 0; // 0: from the round trips
    int32_t Ticks = 0;      // host: the race's length; joiner: leave after as many; 0 for none
    int32_t Laps = 0;       // host: a race of laps, ended once every car has its place
    bool Autopilot = false;
    int32_t PointerX = 512;
    int32_t PointerY = 384;
    std::string RecordFile;
    // A test's switch: this peer's race is nudged just before the step of that tick, so its
    // checksum parts from the others' there.
    int32_t NudgeAtTick = 0;
};

// The race from the lobby to the end; prints the report and "net ok TICKS state HASH stalls N",
// or the reason it ended on stderr, and answers the exit code.
int RunNetRace(const NetRunOptions& Options, const RaceWorld& World);
