// The player's driving model: throttle, grip reserve, skid, and the motion carried in thousandths.
#pragma once

#include <cstdint>

constexpr int32_t TopSpeed = 600;
constexpr int32_t EyeHeight = 20;

// Mixer channels of the player's car: the engine, and the tyre squeal of a car losing its grip.
constexpr int32_t PlayerEngineChannel = 0;
constexpr int32_t SquealChannel = 1;

// A mod 360, taken into 0..359 for negative A.
inline int32_t WrapAngle(int32_t A) {
    const int32_t r = A % 360;
    return r < 0 ? r + 360 : r;
}

// Engine sound rate for a speed: 8000 at rest, 28000 at 300, 48000 at top speed.
inline int32_t EngineRate(int32_t Speed) {
    return Speed * 40000 / TopSpeed + 8000;
}

// Standstill along the current heading: no step, no carry, no steering, no grip reserve, no
// skid.
void ResetPlayerMotion();

// Stops the tyre squeal if it plays.
void StopTyreSqueal();

// Sets the pitch of the player's engine for Speed.
void SetPlayerEnginePitch(int32_t Speed);

// One step of PlayerCar from its Steer and Throttle. Leaves the whole units to move in StepX and
// StepZ (the caller adds them to X and Z) and drives the engine pitch and the tyre squeal. Runs on
// the game-logic thread under WorldMutex.
void StepPlayerCar();
