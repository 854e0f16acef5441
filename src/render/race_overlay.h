// What is drawn over the scene beyond the HUD: the start lights and the results table of a race
// of laps, a notice for the player on one line, and the sign of a paused game.
#pragma once

#include "sim/cars.h"
#include "sim/race_state.h"

#include <cstdint>

// The table shows this much of a name; a longer one is cut.
constexpr int32_t MaxResultNameChars = 12;
// One line across the picture.
constexpr int32_t MaxNoticeChars = 50;

struct ResultRow {
    int32_t Slot;
    uint8_t Colour;  // the car's body
    bool Finished;   // else the time is blank, or marked once the race is over
    int32_t Time;    // ticks from the start signal to the last lap's end
    int32_t BestLap; // ticks; NoBestLap for none
};

struct RaceOverlay {
    int32_t Laps;       // 0: the endless race, nothing of this is drawn
    int32_t LightsOn;   // start lights lit, 0..StartLights
    bool Go;            // the lights have just gone out
    bool ResultsShown;  // the viewer's race is done
    bool Over;          // every car has its place: the cars still running are marked
    int32_t ViewerSlot; // its row says "you"
    int32_t DriverCount;
    int32_t RowCount;
    ResultRow Rows[MaxComputerCars + 1]; // first place first
    // The names of the other driven cars, given by whoever knows them; "" for none.
    char Names[MaxDrivers][MaxResultNameChars + 1];
    bool Networked; // a network race, given by whoever runs it: its results restart nothing
};

// What the viewer of driver ViewerSlot sees of the race of laps now.
void TakeRaceOverlay(const RaceState& State, int32_t ViewerSlot, RaceOverlay& Overlay);

// Into FrameBuffer: the start lights while they count down (and "GO" for a second after), the
// results table once the viewer's race is done.
void DrawRaceOverlay(const RaceOverlay& Overlay);

// Text (cut to MaxNoticeChars, "..." ending what was cut) centred on one line under the HUD.
void DrawNoticeLine(const char* Text);
// "PAUSED" in the middle of the picture.
void DrawPausedSign();

// The line the notice shows under a finished race's table while no notice is due.
constexpr const char* ResultsHintText = "Return: race again   Esc: end the game";
constexpr const char* NetResultsHintText = "Esc: end the game";
