// The course's lap record with the path of that lap, the path of the lap each driver is on, and
// the ghost car that drives the record lap again.
#pragma once

#include <cstdint>

// About 15 minutes: a longer lap is kept as the race's best but never as a course record.
constexpr int32_t MaxRecordLapTicks = 16383;

// A driven car after one tick of a lap, in course units (0..CourseLimit) and degrees.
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

// A hash of a record's ticks and path, by which a demo names the record it was raced against.
uint64_t LapRecordHash(const LapRecordType& Record);

struct DriverState;
struct DriverEvents;
struct RaceState;

// Race set-up: the driver's lap path starts empty, the ghost waits for the first tick.
void StartLapRecording(DriverState& Driver);

// After the lap check of driver Slot in each race step: notes the car in its lap path; when the
// step completed a lap that may be a record (Recordable: by the rules since 2, a clean lap) and
// beats the record (and the race takes records), makes it the record with the lap's path; then
// moves the driver's ghost to the record lap's point at the tick of the lap now running.
void FollowLapRecord(RaceState& State, int32_t Slot, bool LapCompleted, bool Recordable,
                     DriverEvents& Events);
