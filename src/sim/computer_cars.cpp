// Computer cars: look ahead, speed up or turn toward free road, and push apart.
#include "sim/computer_cars.h"

#include "angles/angles.h"
#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/race_state.h"
#include "world/course.h"

#include <cstdlib>

const int32_t CarReach[19] = {60, 70, 80, 85, 75, 60, 50, 45, 35, 30,
                              35, 45, 50, 60, 75, 85, 80, 70, 60};
const uint8_t CarColours[8] = {0, 17, 22, 19, 20, 18, 21, 16};

namespace {

constexpr int32_t LookAhead = 400;
constexpr int32_t Acceleration = 5;
constexpr int32_t TurnStep = 5;
// A search that reaches straight behind has tried every direction.
constexpr int32_t MaxSearchOffset = 180;
// Below this speed a car takes bends without braking.
constexpr int32_t BrakingSpeed = 70;
constexpr int32_t VergeSpeed = 150;
constexpr int32_t VergeLoss = 12;
constexpr int32_t CollisionRange = 180;

// Speeds up on a clear road; otherwise turns to the nearest free direction, the smaller heading
// first, braking for each offset that is blocked on both sides. Higher slots brake less.
void Drive(const CourseGrid& course, CarState& c, int32_t slot, uint32_t& seed) {
    if (RoadAhead(course, c, c.Heading)) {
        if (c.Speed < TopSpeed) {
            c.Speed += Acceleration;
        }
        return;
    }
    for (int32_t offset = TurnStep; offset <= MaxSearchOffset; offset += TurnStep) {
        const int32_t left = WrapAngle(c.Heading - offset);
        if (RoadAhead(course, c, left)) {
            c.Heading = left;
            return;
        }
        const int32_t right = WrapAngle(c.Heading + offset);
        if (RoadAhead(course, c, right)) {
            c.Heading = right;
            return;
        }
        if (c.Speed > BrakingSpeed) {
            c.Speed -= Random(seed, 30 - 2 * slot) + 20;
        }
    }
}

void Move(CarState& c) {
    // Each step is truncated on its own: computer cars carry no remainder.
    c.Z += CosTable[c.Heading] * c.Speed / 10000;
    c.X += SinTable[c.Heading] * c.Speed / 10000;
}

// After running into a car ahead, a car edges five degrees aside where the road allows.
void SteerPast(const CourseGrid& course, CarState& c) {
    const int32_t left = WrapAngle(c.Heading - TurnStep);
    if (RoadAhead(course, c, left)) {
        c.Heading = left;
        return;
    }
    const int32_t right = WrapAngle(c.Heading + TurnStep);
    if (RoadAhead(course, c, right)) {
        c.Heading = right;
    }
}

void NoteTouches(RaceEvents& events, uint32_t drivers) {
    for (int32_t d = 0; d < MaxDrivers; ++d) {
        if ((drivers >> d & 1u) != 0) {
            events.Drivers[d].Impact = true;
        }
    }
}

void StepComputerCar(RaceState& state, const CourseGrid& course, int32_t slot, RaceEvents& events) {
    CarState& c = state.CarTable.Cars[slot];
    Drive(course, c, slot, state.RandomSeed);
    Move(c);
    if (IsOffRoad(course, c.X / 100, c.Z / 100) && c.Speed > VergeSpeed) {
        c.Speed -= VergeLoss;
    }
    // In watch mode slot 0 is the standing car at the origin, and a touch of it is heard too.
    const CarContact contact = CollideWithCars(state.CarTable, FirstComputerSlot(state), c.X, c.Z,
                                               c.Speed, c.Heading, slot);
    NoteTouches(events, contact.DriversTouched);
    if (contact.Ahead) {
        SteerPast(course, c);
    }
}

} // namespace

int32_t Random(uint32_t& Seed, int32_t n) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(Seed) * static_cast<uint32_t>(n)) >> 32);
}

bool RoadAhead(const CourseGrid& Course, const CarState& Car, int32_t Angle) {
    const int32_t column = (Car.X + ScaledSin(LookAhead, Angle)) / 100;
    const int32_t row = (Car.Z + ScaledCos(LookAhead, Angle)) / 100;
    return !IsOffRoad(Course, column, row);
}

CarContact CollideWithCars(const CarTableType& Table, int32_t HeardSlots, int32_t& X, int32_t& Z,
                           int32_t& Speed, int32_t Heading, int32_t Self) {
    CarContact contact{false, 0};
    for (int32_t j = 0; j <= Table.Count; ++j) {
        if (j == Self || CarGone(Table, j)) {
            continue;
        }
        const CarState& o = Table.Cars[j];
        const int32_t distance = std::abs(o.X - X) + std::abs(o.Z - Z);
        if (distance >= CollisionRange) {
            continue;
        }
        const int32_t bearing = Bearing(o.Z - Z, o.X - X);
        const int32_t offHeading = std::abs(NormaliseAngle(bearing - Heading));
        const int32_t reach = CarReach[offHeading / 10] +
                              CarReach[std::abs(NormaliseAngle(bearing - 180 - o.Heading)) / 10];
        if (distance >= reach) {
            continue;
        }
        if (j < HeardSlots) {
            contact.DriversTouched |= 1u << j;
        }
        const int32_t overlap = reach - distance;
        if (offHeading < 90) {
            contact.Ahead = true;
            Speed = Speed > overlap ? Speed - overlap : 0;
        }
        const int32_t pushX = (overlap + 10) * (o.X - X) / reach;
        X -= pushX;
        const int32_t pushZ = (overlap + 10) * (o.Z - Z) / reach;
        Z -= pushZ;
    }
    return contact;
}

void StepComputerCars(RaceState& State, const CourseGrid& Course, RaceEvents& Events) {
    const int32_t count = State.CarTable.Count;
    for (int32_t slot = FirstComputerSlot(State); slot <= count; ++slot) {
        StepComputerCar(State, Course, slot, Events);
    }
}
