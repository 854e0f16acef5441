// How each car of a race is doing: its clean laps (every sector of the way round entered in
// order), the distance it still has to go, and in a race of laps the start signal, the finish,
// the places and the end of the race. All of it follows from the race state and the course.
#pragma once

#include "sim/race_events.h"
#include "sim/race_state.h"
#include "sim/tick_clock.h"
#include "world/way_round.h"

#include <cstdint>

// Three red lights come on, one a second, and go out together: GO.
constexpr int32_t StartLights = 3;
constexpr int32_t StartLightTicks = 18;
constexpr int32_t StartSignalTicks = StartLights * StartLightTicks;
// 60 s after the first driven car's finish every car still racing is placed where it is.
constexpr int32_t FinishWaitTicks = 60 * LapClockTicksPerTenSeconds / 10;

// When the cars may move: the start signal in a race of laps, at once in the endless race.
int32_t GoTick(const RaceState& State);
bool BeforeGo(const RaceState& State);
// Lights lit now (0 .. StartLights; 0 also once they have gone out).
int32_t StartLightsOn(const RaceState& State);

// The race's set-up: nobody has come anywhere yet.
void StartProgress(RaceState& State);

// After car Slot's lap check in a step, with the lap rule's state Passed after it: the lap just
// completed (if one was) counts as clean when it went through every sector in order, then the
// sector and the distance of where the car stands now. True for a clean lap.
bool FollowProgress(RaceState& State, const WayRound& Route, int32_t Slot, bool Passed,
                    bool LapCompleted, int32_t LapTicks);
// The computer cars' own lap rule and progress, after every driven car's.
void FollowComputerProgress(RaceState& State, const WayRound& Route);

// A race of laps after each step's progress: every car that has driven its laps takes its place,
// and once all have (or FinishWaitTicks after the first driven car) the rest are placed as
// they stand and the race is over.
void JudgeRace(RaceState& State, RaceEvents& Events);

bool RaceOver(const RaceState& State);
// A driven car whose race is done: the autopilot drives it from then on.
bool DriverDone(const RaceState& State, int32_t Slot);

// The cars by place: those the race has placed first, then the rest by clean laps, the distance
// still to go and who got there first. Count is the car table's cars.
struct RaceOrderType {
    int32_t Count;
    int32_t Slots[MaxComputerCars + 1];
};
void RaceOrder(const RaceState& State, RaceOrderType& Order);
// 1 .. for the car in Slot.
int32_t PlaceOf(const RaceState& State, int32_t Slot);
