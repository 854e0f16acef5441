// The course's lap record with the path of that lap, the path of the lap being driven, and the
// ghost car that drives the record lap again.
#pragma once

#include <atomic>
#include <cstdint>

// About 15 minutes: a longer lap is kept as the race's best but never as a course record.
constexpr int32_t MaxRecordLapTicks = 16383;

// The player's car after one tick of a lap, in course units (0..CourseLimit) and degrees.
struct LapPathPoint {
    uint16_t X;
    uint16_t Z;
    uint16_t Heading;
};

// Points 0..Ticks: where the car was at each tick of the lap counted by the lap clock, from
// the line to the line.
struct LapPath {
    int32_t Ticks;
    LapPathPoint Points[MaxRecordLapTicks + 1];
};

struct LapRecordType {
    int32_t Ticks; // 0: the course has no record yet
    int64_t Date;  // when it was driven, seconds since 1970 UTC
    LapPath Path;  // Path.Ticks == Ticks
};

struct GhostCarState {
    bool Present; // false without a record and once the record lap has reached the line
    int32_t X;
    int32_t Z;
    int32_t Heading;
};

// Written by the game-logic thread under WorldMutex (and by the start-up before it runs); the
// renderer reads them under the same lock.
extern LapRecordType LapRecord;
extern GhostCarState GhostCar;

// Only a race the player drives sets records: the shell turns this on before the race starts,
// and leaves it off for watch mode and replays. Off, the record is still shown and raced.
extern bool LapRecordsEnabled;
// Whether the ghost is drawn; the main thread switches it, the renderer reads it.
extern std::atomic<bool> GhostShown;

// Where a new record goes once it is set: the game and kartloop-sim stamp its Date and save
// it. Called on the game-logic thread under WorldMutex; nullptr keeps it for this run only.
extern void (*LapRecordSink)(LapRecordType& Record);

// Race set-up: the lap path starts empty, the ghost waits for the first tick.
void StartLapRecording();

// After the lap check of each race step: notes the player's car in the lap path; when the step
// completed a lap that beats the record, makes it the record (with the lap's path), says so
// and hands it to LapRecordSink; then moves the ghost to the record lap's point at the tick of
// the lap now running.
void FollowLapRecord(bool LapCompleted);
