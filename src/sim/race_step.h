// The one step of a race or a watch run: the tick's inputs go in, the state moves on by one
// tick, the tick's events come out. It calls no platform function, opens no file and touches no
// device, so the game's thread, the tools and the tests all step races through it alike.
#pragma once

#include "sim/race_events.h"
#include "sim/race_state.h"
#include "sim/tick_inputs.h"
#include "world/race_world.h"

// Race: the drivers' Backspace, their controls and cars, the computer cars, the clip to the
// course and the mirror into the car table, each driver's collision, road tracking, lap check
// and lap record, in that order; since rules 2 also every car's progress round the course and
// the race of laps: nothing moves before the start signal, the autopilot drives a driver whose
// race is done, and a driver's restart puts the race back on the grid (and nothing else
// happens in that tick). Watch: the computer cars, then the camera's flight.
RaceEvents StepRace(RaceState& State, const RaceWorld& World, const TickInputs& Inputs);

// Copies driver Slot's X, Z, Heading and Speed into its slot of the car table.
void MirrorPlayerCar(RaceState& State, int32_t Slot);
