// The car records of a race: the car table every car stands in, and a driven car's state.
#pragma once

#include <cstdint>

struct CarState {
    int32_t X;
    int32_t Z;
    int32_t Heading; // 0..359
    int32_t Speed;   // tenths of a course unit per step
    uint8_t Colour;
};

constexpr int32_t MaxComputerCars = 10;

// Slots 0..DriverCount - 1 mirror the driven cars in a race; the computer cars follow them up to
// Count. In watch mode slot 0 stays all zero and the computer cars are slots 1..Count.
struct CarTableType {
    int32_t Count;
    CarState Cars[MaxComputerCars + 1];
    uint32_t Gone; // bit s: the car of slot s has left the race; nothing meets or sees it
};

inline bool CarGone(const CarTableType& Table, int32_t Slot) {
    return (Table.Gone >> Slot & 1u) != 0;
}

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

// A driven car's coordinates are held within 0..CourseLimit.
constexpr int32_t CourseLimit = 8100;

// Low bound first: with Low > High a value below Low gives Low.
inline int32_t ClipToRange(int32_t Value, int32_t Low, int32_t High) {
    if (Value < Low) {
        return Low;
    }
    return Value > High ? High : Value;
}
