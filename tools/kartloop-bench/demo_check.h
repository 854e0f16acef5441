// The check a demo passes before its replay starts, timed on the longest demo a replay takes.
#pragma once

#include <benchmark/benchmark.h>

// One iteration opens a demo of DemoMaxTicks ticks (written once into the temporary folder, some
// 110 MB) and checks it whole, as the game and the tools do before a replay; items are ticks.
void BM_CheckLongestDemo(benchmark::State& State);

// Removes the demo the benchmark wrote, if any.
void RemoveLongestDemo();
