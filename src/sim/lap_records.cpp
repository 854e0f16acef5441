// Records the path of every lap, keeps the record lap and moves its ghost.
#include "sim/lap_records.h"

#include "sim/cars.h"
#include "sim/laps.h"
#include "sim/race_notices.h"
#include "sim/step_inputs.h"

#include <cstring>

LapRecordType LapRecord{};
GhostCarState GhostCar{};
bool LapRecordsEnabled = false;
std::atomic<bool> GhostShown{true};
void (*LapRecordSink)(LapRecordType&) = nullptr;

namespace {

// The lap being driven; Ticks is the last tick written, -1 before the first. Game-logic thread.
LapPath CurrentLap;
// Set when the lap outgrew MaxRecordLapTicks: it can no longer be a record.
bool CurrentLapTooLong = false;

LapPathPoint PlayerPoint() {
    return {static_cast<uint16_t>(PlayerCar.X), static_cast<uint16_t>(PlayerCar.Z),
            static_cast<uint16_t>(PlayerCar.Heading)};
}

// A tick the loop skipped (ticks caught up in one step) repeats the last point, and a tick it
// stepped twice (a wait that timed out) keeps the later one: one point per tick of the clock.
void NotePoint(int32_t Tick, LapPathPoint Point) {
    if (Tick < 0) {
        return;
    }
    if (Tick > MaxRecordLapTicks) {
        CurrentLapTooLong = true;
        return;
    }
    const LapPathPoint last = CurrentLap.Ticks >= 0 ? CurrentLap.Points[CurrentLap.Ticks] : Point;
    for (int32_t t = CurrentLap.Ticks + 1; t < Tick; ++t) {
        CurrentLap.Points[t] = last;
    }
    CurrentLap.Points[Tick] = Point;
    CurrentLap.Ticks = Tick;
}

void ClearCurrentLap() {
    CurrentLap.Ticks = -1;
    CurrentLapTooLong = false;
}

void StartNextLap(LapPathPoint OnTheLine) {
    ClearCurrentLap();
    NotePoint(0, OnTheLine);
}

void AnnounceRecord(int32_t Ticks) {
    char time[LapTimeChars];
    FormatLapTime(Ticks, time);
    char text[40] = "New lap record ";
    std::memcpy(text + std::strlen(text), time, sizeof time);
    ShowRaceNotice(text);
}

bool BeatsRecord(int32_t Ticks) {
    return LapRecordsEnabled && !CurrentLapTooLong && Ticks > 0 &&
           (LapRecord.Ticks == 0 || Ticks < LapRecord.Ticks);
}

void TakeRecord(int32_t Ticks) {
    LapRecord.Ticks = Ticks;
    LapRecord.Date = 0;
    LapRecord.Path.Ticks = Ticks;
    std::memcpy(LapRecord.Path.Points, CurrentLap.Points,
                sizeof(LapPathPoint) * static_cast<size_t>(Ticks + 1));
    AnnounceRecord(Ticks);
    if (LapRecordSink != nullptr) {
        LapRecordSink(LapRecord);
    }
}

// The ghost drives the record lap at the tick of the lap now running, and leaves the course
// once that lap has reached the line.
void MoveGhost(int32_t Tick) {
    if (LapRecord.Ticks == 0 || Tick < 0 || Tick > LapRecord.Path.Ticks) {
        GhostCar.Present = false;
        return;
    }
    const LapPathPoint& p = LapRecord.Path.Points[Tick];
    GhostCar = {true, p.X, p.Z, p.Heading};
}

} // namespace

void StartLapRecording() {
    ClearCurrentLap();
    GhostCar = {};
}

void FollowLapRecord(bool LapCompleted) {
    const LapPathPoint here = PlayerPoint();
    NotePoint(LapTime, here);
    if (LapCompleted) {
        if (BeatsRecord(LapTime)) {
            TakeRecord(LapTime);
        }
        StartNextLap(here);
    }
    MoveGhost(StepTickCount - LapStart);
}
