// World loading at start-up: tables, scenery, sign posts, enlargement, start view, backdrop.
#pragma once

#include "world/polygon.h"

#include <cstdint>

constexpr int32_t WorldScale = 5; // drawing units per course unit

// Negated camera position in drawing units and the camera heading, rewritten every frame.
extern int32_t ViewX;
extern int32_t ViewY;
extern int32_t ViewZ;
extern int32_t ViewHeading;

constexpr int32_t BackdropRows = 200;
// Palette index that fills each screen row (0 = top) before the scene is drawn.
extern int32_t BackdropColour[BackdropRows];

// Build the angle tables, read RACE.LST and COURSE1.TXT from the current folder, enlarge the
// scene and the car model, set the start view and the backdrop. False when a data file is
// missing; its message box has then been shown and the program is to end with exit code 0.
bool LoadWorld();

// Enlarge every scene polygon and the car model by Factor; work out centres and extents.
void ScaleWorld(SceneList& Scene, int32_t Factor);
