// The command line of kartloop-shot.
#pragma once

#include <cstdint>
#include <string>

struct ShotOptions {
    std::string DataFolder; // empty: the current folder, as the game reads it
    std::string OutFile;
    int32_t Ticks = 0;
    bool Watch = false;
    bool Autopilot = false;
    bool HasCamera = false;
    int32_t CameraX = 0, CameraY = 0, CameraZ = 0, CameraHeading = 0; // course units, degrees
    bool HasPointer = false;
    int32_t PointerX = 512, PointerY = 384; // screen pixels of 1024 x 768, origin bottom-left
    int32_t Scale = 2;
    bool SoundBuffer = false;
    std::string ReplayFile; // the run up to the shot is this demo's
    bool Map = false;       // the course map, as the M key shows it
    std::string RecordsDir; // the course's lap record (and its ghost) read from here
    int32_t Laps = 0;       // a race of laps; 0 the endless race
};

extern const char* const ShotUsage;

// False with Error set when an argument is unknown, is missing its value, or is out of range.
bool ParseShotOptions(int Argc, const char* const* Argv, ShotOptions& Options, std::string& Error);
