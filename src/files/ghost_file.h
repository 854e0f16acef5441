// The ghost file (NAME.kghost): a lap record to send, kept as the inputs of the race that set it,
// so that whoever receives it drives the lap again and sees for themselves that it takes the time
// it claims. Little-endian, versioned; no path is stored, replaying the inputs makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* GhostFileExtension = ".kghost";

struct GhostFile {
    uint32_t Rules;      // the RulesVersion the race was driven by
    uint64_t CourseHash; // the course it was driven on
    std::string Title;   // that course's title, printable, at most MaxCourseTitleChars
    std::string Driver;  // printable, at most MaxDriverNameChars
    int64_t Date;        // when the lap was driven, seconds since 1970 UTC
    int32_t Slot;        // the driver's slot in the race
    int32_t Lap;         // the lap's number in the race, 1 and up
    int32_t LapTicks;    // the lap's length, 1 to MaxRecordLapTicks ticks
    // A version 2 demo of the race from its start to the end of that lap, at most
    // MaxKeptRaceBytes.
    std::vector<uint8_t> Race;
};

// The file's bytes: the magic text "KARTLOOP GHOST\n", the version, the rules, the course hash,
// the date, the title's and the name's lengths, the slot, the lap's number and ticks, then the
// title, the name and the demo to the end of the file.
std::vector<uint8_t> EncodeGhost(const GhostFile& Ghost);

// Reads a whole file's bytes. False with Reason for anything that is not exactly one well-formed
// ghost file: another magic or version, a file cut short, a field out of its range, a title or
// name that is not printable. Whether its race is sound, and of this course and these rules, is
// for the proof (ghost_proof.h) to say.
bool DecodeGhost(const uint8_t* Bytes, size_t Count, GhostFile& Ghost, std::string& Reason);

// The most bytes a ghost file takes.
size_t MaxGhostFileBytes();
