// Records the path of every lap, keeps the record lap and moves its ghost.
#include "sim/lap_records.h"

#include "sim/race_events.h"
#include "sim/race_state.h"
#include "world/fnv1a.h"

#include <cstring>

namespace {

LapPathPoint CarPoint(const PlayerCarState& Car) {
    return {static_cast<uint16_t>(Car.X), static_cast<uint16_t>(Car.Z),
            static_cast<uint16_t>(Car.Heading)};
}

// A tick the loop skipped (ticks caught up in one step) repeats the last point, and a tick it
// stepped twice (a wait that timed out) keeps the later one: one point per tick of the clock.
void NotePoint(DriverState& Driver, int32_t Tick, LapPathPoint Point) {
    if (Tick < 0) {
        return;
    }
    if (Tick > MaxRecordLapTicks) {
        Driver.CurrentLapTooLong = true;
        return;
    }
    LapPath& lap = Driver.CurrentLap;
    const LapPathPoint last = lap.Ticks >= 0 ? lap.Points[lap.Ticks] : Point;
    for (int32_t t = lap.Ticks + 1; t < Tick; ++t) {
        lap.Points[t] = last;
    }
    lap.Points[Tick] = Point;
    lap.Ticks = Tick;
}

void ClearCurrentLap(DriverState& Driver) {
    Driver.CurrentLap.Ticks = -1;
    Driver.CurrentLapTooLong = false;
}

void StartNextLap(DriverState& Driver, LapPathPoint OnTheLine) {
    ClearCurrentLap(Driver);
    NotePoint(Driver, 0, OnTheLine);
}

bool BeatsRecord(const RaceState& State, const DriverState& Driver, int32_t Ticks) {
    return State.RecordsTaken && !Driver.CurrentLapTooLong && Ticks > 0 &&
           (State.LapRecord.Ticks == 0 || Ticks < State.LapRecord.Ticks);
}

void TakeRecord(LapRecordType& Record, const DriverState& Driver, int32_t Ticks) {
    Record.Ticks = Ticks;
    Record.Date = 0;
    Record.Path.Ticks = Ticks;
    std::memcpy(Record.Path.Points, Driver.CurrentLap.Points,
                sizeof(LapPathPoint) * static_cast<size_t>(Ticks + 1));
}

// The ghost drives the record lap at the tick of the lap now running, and leaves the course
// once that lap has reached the line.
void MoveGhost(GhostCarState& Ghost, const LapRecordType& Record, int32_t Tick) {
    if (Record.Ticks == 0 || Tick < 0 || Tick > Record.Path.Ticks) {
        Ghost.Present = false;
        return;
    }
    const LapPathPoint& p = Record.Path.Points[Tick];
    Ghost = {true, p.X, p.Z, p.Heading};
}

} // namespace

uint64_t LapRecordHash(const LapRecordType& Record) {
    Fnv1a hash;
    hash.Add(Record.Ticks);
    for (int32_t t = 0; t <= Record.Path.Ticks && Record.Ticks > 0; ++t) {
        const LapPathPoint& p = Record.Path.Points[t];
        hash.Add({p.X, p.Z, p.Heading});
    }
    return hash.Value;
}

void StartLapRecording(DriverState& Driver) {
    ClearCurrentLap(Driver);
    Driver.GhostCar = {};
}

void FollowLapRecord(RaceState& State, int32_t Slot, bool LapCompleted, bool Recordable,
                     DriverEvents& Events) {
    DriverState& driver = State.Drivers[Slot];
    const LapPathPoint here = CarPoint(driver.PlayerCar);
    NotePoint(driver, driver.LapTime, here);
    if (LapCompleted) {
        if (Recordable && BeatsRecord(State, driver, driver.LapTime)) {
            TakeRecord(State.LapRecord, driver, driver.LapTime);
            Events.NewRecord = true;
        }
        StartNextLap(driver, here);
    }
    MoveGhost(driver.GhostCar, State.LapRecord, State.StepTickCount - driver.LapStart);
}
