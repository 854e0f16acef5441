// A driver for a driven car that works the controls as a careful person would: it steers toward
// the longest free road within the grip and brakes when the free road ahead gets short. The
// tools and tests drive with it; it reads the race and the course and only ever fills inputs.
#pragma once

#include "sim/race_state.h"
#include "sim/tick_inputs.h"
#include "world/course.h"

// Steer and Throttle for driver Slot's car in the race as it stands before the next step.
void DriveByAutopilot(const RaceState& State, const CourseGrid& Course, int32_t Slot,
                      DriverInputs& Inputs);
