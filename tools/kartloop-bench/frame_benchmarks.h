// Whole frames of the recorded lap: ours, SDL's software renderer, a naive filler, the worst
// frame over the lap and a set of far and high cameras, and a scene ten times as dense.
#pragma once

#include "lap_frames.h"

#include <benchmark/benchmark.h>

#include <vector>

// The lap every frame benchmark cycles round; set before they run.
void SetBenchmarkLap(const std::vector<LapFrame>& Lap);

void BM_RenderFrame(benchmark::State& State);
void BM_RenderFramePeer(benchmark::State& State);
void BM_RenderFrameNaive(benchmark::State& State);
void BM_RenderFrameWorst(benchmark::State& State);
void BM_RenderFrameDense(benchmark::State& State);
