// Computer cars: look ahead, speed up or turn toward free road, push apart, and sound.
#include "sim/computer_cars.h"

#include "angles/angles.h"
#include "sim/coordination.h"
#include "sim/player_car.h"
#include "sound/mixer.h"
#include "world/course.h"

#include <cstdlib>

uint32_t RandomSeed = 0;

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
constexpr int32_t HearingRange = 1000;
constexpr int32_t MaxClosing = 50;

// Speeds up on a clear road; otherwise turns to the nearest free direction, the smaller heading
// first, braking for each offset that is blocked on both sides. Higher slots brake less.
void Drive(CarState& c, int32_t slot) {
    if (RoadAhead(c, c.Heading)) {
        if (c.Speed < TopSpeed) {
            c.Speed += Acceleration;
        }
        return;
    }
    for (int32_t offset = TurnStep; offset <= MaxSearchOffset; offset += TurnStep) {
        const int32_t left = WrapAngle(c.Heading - offset);
        if (RoadAhead(c, left)) {
            c.Heading = left;
            return;
        }
        const int32_t right = WrapAngle(c.Heading + offset);
        if (RoadAhead(c, right)) {
            c.Heading = right;
            return;
        }
        if (c.Speed > BrakingSpeed) {
            c.Speed -= Random(30 - 2 * slot) + 20;
        }
    }
}

void Move(CarState& c) {
    // Each step is truncated on its own: computer cars carry no remainder.
    c.Z += CosTable[c.Heading] * c.Speed / 10000;
    c.X += SinTable[c.Heading] * c.Speed / 10000;
}

// After running into a car ahead, a car edges five degrees aside where the road allows.
void SteerPast(CarState& c) {
    const int32_t left = WrapAngle(c.Heading - TurnStep);
    if (RoadAhead(c, left)) {
        c.Heading = left;
        return;
    }
    const int32_t right = WrapAngle(c.Heading + TurnStep);
    if (RoadAhead(c, right)) {
        c.Heading = right;
    }
}

void StepComputerCar(int32_t slot) {
    CarState& c = CarTable.Cars[slot];
    Drive(c, slot);
    Move(c);
    if (IsOffRoad(c.X / 100, c.Z / 100) && c.Speed > VergeSpeed) {
        c.Speed -= VergeLoss;
    }
    if (CollideWithCars(CarTable, c.X, c.Z, c.Speed, c.Heading, slot)) {
        SteerPast(c);
    }
    UpdateCarEngineSound(slot);
}

} // namespace

int32_t Random(int32_t n) {
    RandomSeed = RandomSeed * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(RandomSeed) * static_cast<uint32_t>(n)) >>
                                32);
}

bool RoadAhead(const CarState& Car, int32_t Angle) {
    const int32_t column = (Car.X + ScaledSin(LookAhead, Angle)) / 100;
    const int32_t row = (Car.Z + ScaledCos(LookAhead, Angle)) / 100;
    return !IsOffRoad(column, row);
}

bool CollideWithCars(const CarTableType& Table, int32_t& X, int32_t& Z, int32_t& Speed,
                     int32_t Heading, int32_t Self) {
    bool ahead = false;
    for (int32_t j = 0; j <= Table.Count; ++j) {
        if (j == Self) {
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
        if (j == 0) {
            PlayChannel(ImpactChannel);
        }
        const int32_t overlap = reach - distance;
        if (offHeading < 90) {
            ahead = true;
            Speed = Speed > overlap ? Speed - overlap : 0;
        }
        const int32_t pushX = (overlap + 10) * (o.X - X) / reach;
        X -= pushX;
        const int32_t pushZ = (overlap + 10) * (o.Z - Z) / reach;
        Z -= pushZ;
    }
    return ahead;
}

void UpdateCarEngineSound(int32_t Index) {
    CarState& c = CarTable.Cars[Index];
    const int32_t channel = EngineChannelOf(Index);
    const int32_t distance = std::abs(c.X - PlayerCar.X) + std::abs(c.Z - PlayerCar.Z);
    const int32_t closing = ClipToRange((c.LastDistance - distance) / 10, -MaxClosing, MaxClosing);
    if (distance < HearingRange) {
        const int32_t volume = 100 - distance * 100 / HearingRange;
        int32_t rate = EngineRate(c.Speed + closing);
        // A car coming closer sounds higher, one going away lower.
        rate += rate * closing / 100;
        SetChannelRate(channel, ClipToRange(rate, 1000, 80000));
        SetChannelVolume(channel, volume);
        if (!IsChannelPlaying(channel)) {
            PlayChannel(channel);
        }
    } else if (IsChannelPlaying(channel)) {
        StopChannel(channel);
    }
    c.LastDistance = distance;
}

void StepComputerCars() {
    const int32_t count = CarTable.Count;
    for (int32_t slot = 1; slot <= count; ++slot) {
        StepComputerCar(slot);
    }
}
