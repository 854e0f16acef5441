// The time demo: every frame of a recorded race or watch run drawn as fast as it goes.
#pragma once

#include <benchmark/benchmark.h>

// Replays the demo at Path against the course of BenchWorld and keeps each tick's frame; false
// with the reason on stderr.
bool LoadTimeDemo(const char* Path);

// One iteration draws every frame of the demo once, in order; items are frames.
void BM_TimeDemo(benchmark::State& State);
