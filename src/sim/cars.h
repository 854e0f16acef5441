// The car table, the player's driving state and the camera, written by the game-logic thread.
#pragma once

#include <cstdint>

struct CarState {
    int32_t X;
    int32_t Z;
    int32_t Heading;      // 0..359
    int32_t Speed;        // tenths of a course unit per step
    int32_t LastDistance; // to the listening position at the previous engine-sound update
    uint8_t Colour;
};

constexpr int32_t MaxComputerCars = 10;

// Slot 0 mirrors the player's car in a race; slots 1..Count are the computer cars.
struct CarTableType {
    int32_t Count;
    CarState Cars[MaxComputerCars + 1];
};

struct PlayerCarState {
    int32_t Steer;
    int32_t YawRate;
    int32_t Speed;
    int32_t CarryX; // thousandths of a unit not yet moved
    int32_t CarryZ;
    int32_t StepX; // whole units to move in this step
    int32_t StepZ;
    bool Skidding;
    bool WasSkidding;
    int32_t GripReserve;
    int32_t TravelDir;
    int32_t Throttle;
    int32_t Heading;
    int32_t X;
    int32_t Y;
    int32_t Z;
};

// Read by the scene renderer under WorldMutex; written only by the game-logic thread.
extern CarTableType CarTable;
extern PlayerCarState PlayerCar;
extern int32_t CameraX;
extern int32_t CameraY;
extern int32_t CameraZ;
extern int32_t CameraHeading;
