// World loading at start-up: tables, scenery, sign posts, enlargement, start view, backdrop.
#pragma once

#include "world/race_world.h"

#include <cstdint>
#include <string>

constexpr int32_t WorldScale = 5; // drawing units per course unit

// Build the angle tables, read RACE.LST and the sign posts of COURSE1.TXT from Folder ("" for
// the current folder), enlarge the scene and the car model, fill the backdrop. False when a data
// file is missing, with Failure the text to show ("Error!"); the program is then to end.
bool LoadWorld(RaceWorld& World, const std::string& Folder, std::string& Failure);

// The start-up's world steps in their order, shared by the game and its tools: LoadWorld, the
// arcsine table, the course grid and its way round, and the course's hash and title.
bool LoadRaceWorld(RaceWorld& World, const std::string& Folder, std::string& Failure);

// Enlarge every polygon of a scene just read by Factor; work out centres and extents.
void ScaleWorld(SceneList& Scene, int32_t Factor);

// CarModelShape enlarged by Factor, with its given centres scaled and its extents worked out.
// The shape itself is never changed, so no model is enlarged twice.
void ScaleCarModel(int32_t Factor, WorldPolygon (&Model)[CarModelParts]);
