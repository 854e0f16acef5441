// Clean laps, the distance still to go, the start signal, the finish and the places.
#include "sim/race_progress.h"

#include "sim/laps.h"

#include <algorithm>
#include <climits>

namespace {

// A car that has never stood on the way round is behind every one that has.
constexpr int32_t NeverOnTheWay = INT32_MAX;

// Where the car stands along the way round, but no farther than the end of the last sector it
// entered in order: a car that leaves sectors out gains nothing by it.
int32_t CountedToGo(const WayRound& Route, const CarProgress& P, int32_t ToGo) {
    // Counts in whole sectors: with a LapLength of 8000, eight sectors and NextSector 3, reached
    // is 3000, so a car standing 4200 from the end still counts as having 5000 to go.
    const int32_t reached = Route.LapLength * P.NextSector / WayRoundSectors;
    return std::max(ToGo, Route.LapLength - reached);
}

void Note(CarProgress& P, int32_t Now) {
    P.Since = Now;
}

bool Finished(const CarProgress& P) {
    return P.FinishTick != NotFinished;
}

// Ahead in the order: more clean laps, then less to go, then there first, then the lower slot.
bool Ahead(const RaceState& State, int32_t A, int32_t B) {
    const CarProgress& a = State.Progress[A];
    const CarProgress& b = State.Progress[B];
    // A place once given outranks laps and distance, so cars that drive on after their finish
    // can't reshuffle the result.
    if ((a.Place > 0) != (b.Place > 0)) {
        return a.Place > 0;
    }
    if (a.Place > 0) {
        return a.Place < b.Place;
    }
    if (a.CleanLaps != b.CleanLaps) {
        return a.CleanLaps > b.CleanLaps;
    }
    if (a.ToGo != b.ToGo) {
        return a.ToGo < b.ToGo;
    }
    if (a.Since != b.Since) {
        return a.Since < b.Since;
    }
    // Slots differ, so two cars never tie and the order comes out the same on each run.
    return A < B;
}

int32_t PlacesGiven(const RaceState& State) {
    int32_t given = 0;
    // Count leaves out slot 0, hence the inclusive bound: a race of seven cars has Count 6.
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        given += State.Progress[slot].Place > 0;
    }
    return given;
}

// The first driven car's finish, or NotFinished.
int32_t FirstDriverFinish(const RaceState& State) {
    int32_t first = NotFinished;
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        const int32_t tick = State.Progress[d].FinishTick;
        if (tick != NotFinished && (first == NotFinished || tick < first)) {
            first = tick;
        }
    }
    return first;
}

void PlaceTheRest(RaceState& State) {
    RaceOrderType order{};
    // The order is taken before any of these places is handed out. Placed cars head it, so with
    // three placed of seven the others get 4 to 7.
    RaceOrder(State, order);
    int32_t place = PlacesGiven(State);
    for (int32_t n = 0; n < order.Count; ++n) {
        CarProgress& p = State.Progress[order.Slots[n]];
        if (p.Place == 0) {
            p.Place = ++place;
        }
    }
}

} // namespace

int32_t GoTick(const RaceState& State) {
    return State.Laps > 0 ? StartSignalTicks : 0;
}

bool BeforeGo(const RaceState& State) {
    return State.StepTickCount < GoTick(State);
}

int32_t StartLightsOn(const RaceState& State) {
    if (!BeforeGo(State)) {
        return 0;
    }
    // Ticks 0 to 17 light one, 18 to 35 two, 36 to 53 three.
    return std::min(State.StepTickCount / StartLightTicks + 1, StartLights);
}

void StartProgress(RaceState& State) {
    for (CarProgress& p : State.Progress) {
        p = {};
        p.ToGo = NeverOnTheWay;
        // Laps must be set before this runs, because GoTick reads it. A race of laps starts its
        // first lap clock at tick 54, which keeps the start signal out of the lap time.
        p.LapStart = GoTick(State);
        p.BestCleanLap = NoBestLap;
        p.FinishTick = NotFinished;
    }
    State.OverTick = NotFinished;
}

bool FollowProgress(RaceState& State, const WayRound& Route, int32_t Slot, bool Passed,
                    bool LapCompleted, int32_t LapTicks) {
    CarProgress& p = State.Progress[Slot];
    const int32_t now = State.StepTickCount;
    bool clean = false;
    if (LapCompleted) {
        // Must be judged before the reset below. A lap that missed a sector adds nothing, and the
        // count starts over at 0 either way.
        clean = Route.Found && p.NextSector == WayRoundSectors;
        p.NextSector = 0;
        if (clean) {
            ++p.CleanLaps;
            p.BestCleanLap = std::min(p.BestCleanLap, LapTicks);
            Note(p, now);
        }
    }
    const bool driven = Slot < State.DriverCount;
    const int32_t x = driven ? State.Drivers[Slot].PlayerCar.X : State.CarTable.Cars[Slot].X;
    const int32_t z = driven ? State.Drivers[Slot].PlayerCar.Z : State.CarTable.Cars[Slot].Z;
    const WayRoundPlace place = PlaceOnWayRound(Route, Passed, x, z);
    // Off the way round, the car keeps the sector and distance it last had.
    if (!place.OnWay) {
        return clean;
    }
    // Advances one sector at a time: with NextSector 3, entering sector 4 changes nothing until
    // sector 3 is entered. At WayRoundSectors it waits for the lap to end.
    if (p.NextSector < WayRoundSectors && place.Sector == p.NextSector) {
        ++p.NextSector;
    }
    const int32_t toGo = CountedToGo(Route, p, place.ToGo);
    // A car standing still keeps its old Since, so one that draws level later ranks behind it.
    if (toGo != p.ToGo) {
        p.ToGo = toGo;
        Note(p, now);
    }
    return clean;
}

void FollowComputerProgress(RaceState& State, const WayRound& Route) {
    const int32_t now = State.StepTickCount;
    for (int32_t slot = State.DriverCount; slot <= State.CarTable.Count; ++slot) {
        CarProgress& p = State.Progress[slot];
        const CarState& c = State.CarTable.Cars[slot];
        const bool lap = !BeforeGo(State) && PassLapMarks(p.CheckpointPassed, c.X, c.Z);
        // Taken before LapStart moves on, or a completed lap would read 0 ticks.
        const int32_t ticks = now - p.LapStart;
        if (lap) {
            p.LapStart = now;
        }
        FollowProgress(State, Route, slot, p.CheckpointPassed, lap, ticks);
    }
}

void JudgeRace(RaceState& State, RaceEvents& Events) {
    // Once OverTick is set nothing is judged again, so a race raises its RaceOver event in one
    // step only.
    if (State.Laps <= 0 || RaceOver(State)) {
        return;
    }
    const int32_t now = State.StepTickCount;
    bool allFinished = true;
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        CarProgress& p = State.Progress[slot];
        if (!Finished(p) && p.CleanLaps >= State.Laps) {
            p.FinishTick = now;
            // This car's own Place is still 0 here, so with two places given it gets 3. Cars
            // finishing in the same step are placed by slot, lower first.
            p.Place = PlacesGiven(State) + 1;
            if (slot < State.DriverCount) {
                Events.Drivers[slot].Finished = true;
            }
        }
        // A driver who left the race holds nobody up: it is placed with the rest at the end.
        const bool left = slot < State.DriverCount && State.Drivers[slot].Left;
        allFinished = allFinished && (Finished(p) || left);
    }
    const int32_t first = FirstDriverFinish(State);
    // Only a driven car's finish starts the wait; computer cars finishing first don't.
    if (allFinished || (first != NotFinished && now - first >= FinishWaitTicks)) {
        PlaceTheRest(State);
        State.OverTick = now;
        Events.RaceOver = true;
    }
}

bool RaceOver(const RaceState& State) {
    return State.Laps > 0 && State.OverTick != NotFinished;
}

bool DriverDone(const RaceState& State, int32_t Slot) {
    return State.Laps > 0 && (Finished(State.Progress[Slot]) || RaceOver(State));
}

void RaceOrder(const RaceState& State, RaceOrderType& Order) {
    Order.Count = ClipToRange(State.CarTable.Count + 1, 0, MaxComputerCars + 1);
    for (int32_t n = 0; n < Order.Count; ++n) {
        Order.Slots[n] = n;
    }
    std::stable_sort(Order.Slots, Order.Slots + Order.Count,
                     [&State](int32_t A, int32_t B) { return Ahead(State, A, B); });
}

int32_t PlaceOf(const RaceState& State, int32_t Slot) {
    RaceOrderType order{};
    RaceOrder(State, order);
    for (int32_t n = 0; n < order.Count; ++n) {
        if (order.Slots[n] == Slot) {
            return n + 1;
        }
    }
    // A slot outside the order is given the last place.
    return order.Count;
}
