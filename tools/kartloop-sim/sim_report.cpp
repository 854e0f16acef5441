// Lap counting for the computer cars, the state hash and the report of kartloop-sim.
#include "sim_report.h"

#include "sim/laps.h"
#include "sim/race_progress.h"
#include "sim/race_state_hash.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Ticks, or "-" for none.
struct TicksText {
    char Text[16];
};
// The text comes back by value in its own buffer, so two results can stand in one printf without
// one overwriting the other; 16 bytes hold the longest int32_t, 11 characters, and its terminator.
TicksText TicksOrNone(bool Given, int32_t Ticks) {
    TicksText t{"-"};
    if (Given) {
        std::snprintf(t.Text, sizeof t.Text, "%d", Ticks);
    }
    return t;
}

void PrintCar(int32_t slot, int32_t laps, int32_t best, int32_t x, int32_t z, int32_t heading,
              int32_t speed) {
    std::printf("car %d laps %d best %s x %d z %d heading %d speed %d\n", slot, laps,
                TicksOrNone(best >= 0, best).Text, x, z, heading, speed);
}

} // namespace

void StartLapCounter(LapCounter& Counter) {
    Counter = {};
    // Zeroes alone would stand for a best lap of 0 ticks, which no lap could beat, so -1 marks
    // none yet.
    for (CarLaps& car : Counter.Cars) {
        car.Best = -1;
    }
}

// Call it once after each step, in tick order: CheckpointPassed and LapStart carry over from one
// call to the next.
void CountComputerLaps(LapCounter& Counter, const RaceState& State, int32_t Tick) {
    for (int32_t slot = FirstComputerSlot(State); slot <= State.CarTable.Count; ++slot) {
        CarLaps& car = Counter.Cars[slot];
        const CarState& c = State.CarTable.Cars[slot];
        if (PassLapMarks(car.CheckpointPassed, c.X, c.Z)) {
            // The first lap is measured from tick 0. Laps ending at ticks 400 and 750 last 400 and
            // 350, so Best goes from -1 to 400 and then to 350.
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
        // PrintCar takes any negative best as none, so NoBestLap is turned into -1 first.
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

void PrintPlaces(const RaceState& State) {
    RaceOrderType order{};
    RaceOrder(State, order);
    for (int32_t n = 0; n < order.Count; ++n) {
        const int32_t slot = order.Slots[n];
        const CarProgress& p = State.Progress[slot];
        // With the go at tick 60, a finish at tick 1260 prints 1200; for a car still racing the
        // difference is ignored and "-" printed.
        const TicksText time =
            TicksOrNone(p.FinishTick != NotFinished, p.FinishTick - GoTick(State));
        const TicksText best = TicksOrNone(p.BestCleanLap != NoBestLap, p.BestCleanLap);
        std::printf("place %d car %d time %s best %s\n", n + 1, slot, time.Text, best.Text);
    }
}
