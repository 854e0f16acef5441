// Lap counting for the computer cars, the state hash and the report of kartloop-sim.
#include "sim_report.h"

#include "sim/laps.h"

#include <cinttypes>
#include <cstdio>
#include <initializer_list>

namespace {

struct Fnv1a {
    uint64_t Value = 14695981039346656037ull;
    void Add(int64_t field) {
        auto bits = static_cast<uint64_t>(field);
        for (int byte = 0; byte < 8; ++byte) {
            Value ^= bits & 0xFF;
            Value *= 1099511628211ull;
            bits >>= 8;
        }
    }
};

void AddCar(Fnv1a& hash, const CarState& c) {
    for (const int64_t field : {int64_t{c.X}, int64_t{c.Z}, int64_t{c.Heading}, int64_t{c.Speed},
                                int64_t{c.LastDistance}, int64_t{c.Colour}}) {
        hash.Add(field);
    }
}

void AddPlayer(Fnv1a& hash, const PlayerCarState& p) {
    for (const int64_t field :
         {int64_t{p.Steer}, int64_t{p.YawRate}, int64_t{p.Speed}, int64_t{p.CarryX},
          int64_t{p.CarryZ}, int64_t{p.StepX}, int64_t{p.StepZ}, int64_t{p.Skidding},
          int64_t{p.WasSkidding}, int64_t{p.GripReserve}, int64_t{p.TravelDir}, int64_t{p.Throttle},
          int64_t{p.Heading}, int64_t{p.X}, int64_t{p.Y}, int64_t{p.Z}}) {
        hash.Add(field);
    }
}

void PrintCar(int32_t slot, int32_t laps, int32_t best, int32_t x, int32_t z, int32_t heading,
              int32_t speed) {
    char bestText[16] = "-";
    if (best >= 0) {
        std::snprintf(bestText, sizeof bestText, "%d", best);
    }
    std::printf("car %d laps %d best %s x %d z %d heading %d speed %d\n", slot, laps, bestText, x,
                z, heading, speed);
}

} // namespace

void StartLapCounter(LapCounter& Counter) {
    Counter = {};
    for (CarLaps& car : Counter.Cars) {
        car.Best = -1;
    }
}

void CountComputerLaps(LapCounter& Counter, int32_t Tick) {
    for (int32_t slot = 1; slot <= CarTable.Count; ++slot) {
        CarLaps& car = Counter.Cars[slot];
        const CarState& c = CarTable.Cars[slot];
        if (PassLapMarks(car.CheckpointPassed, c.X, c.Z)) {
            const int32_t lap = Tick - car.LapStart;
            if (car.Best < 0 || lap < car.Best) {
                car.Best = lap;
            }
            ++car.Laps;
            car.LapStart = Tick;
        }
    }
}

uint64_t StateHash() {
    Fnv1a hash;
    hash.Add(CarTable.Count);
    for (const CarState& c : CarTable.Cars) {
        AddCar(hash, c);
    }
    AddPlayer(hash, PlayerCar);
    return hash.Value;
}

void PrintReport(const LapCounter& Counter, bool Watch) {
    if (!Watch) {
        const PlayerCarState& p = PlayerCar;
        PrintCar(0, LapCount, BestLapTime == NoBestLap ? -1 : BestLapTime, p.X, p.Z, p.Heading,
                 p.Speed);
    }
    for (int32_t slot = 1; slot <= CarTable.Count; ++slot) {
        const CarState& c = CarTable.Cars[slot];
        PrintCar(slot, Counter.Cars[slot].Laps, Counter.Cars[slot].Best, c.X, c.Z, c.Heading,
                 c.Speed);
    }
    std::printf("state %016" PRIx64 "\n", StateHash());
}
