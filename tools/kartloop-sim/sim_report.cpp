// Lap counting for the computer cars, the state hash and the report of kartloop-sim.
#include "sim_report.h"

#include "sim/laps.h"
#include "sim/race_state_hash.h"

#include <cinttypes>
#include <cstdio>

namespace {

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

void CountComputerLaps(LapCounter& Counter, const RaceState& State, int32_t Tick) {
    for (int32_t slot = FirstComputerSlot(State); slot <= State.CarTable.Count; ++slot) {
        CarLaps& car = Counter.Cars[slot];
        const CarState& c = State.CarTable.Cars[slot];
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

void PrintReport(const LapCounter& Counter, const RaceState& State) {
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        const DriverState& driver = State.Drivers[d];
        const PlayerCarState& p = driver.PlayerCar;
        PrintCar(d, driver.LapCount, driver.BestLapTime == NoBestLap ? -1 : driver.BestLapTime, p.X,
                 p.Z, p.Heading, p.Speed);
    }
    for (int32_t slot = FirstComputerSlot(State); slot <= State.CarTable.Count; ++slot) {
        const CarState& c = State.CarTable.Cars[slot];
        PrintCar(slot, Counter.Cars[slot].Laps, Counter.Cars[slot].Best, c.X, c.Z, c.Heading,
                 c.Speed);
    }
    std::printf("state %016" PRIx64 "\n", RaceStateHash(State));
}
