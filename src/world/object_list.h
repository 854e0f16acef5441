// The reader of RACE.LST, the fixed scenery as rectangles, quadrilaterals and triangles.
#pragma once

#include "world/polygon.h"

#include <cstdint>
#include <string>

// Every number of the file saturates here as it is read. It lies far beyond any real scenery
// (the course spans 8200 units) and keeps every later product within 32 bits: a vertex is at
// most twice this, x5 for drawing, and the view transform multiplies by sines scaled by 1000.
constexpr int32_t MaxObjectNumber = 100000;

// The text the caller shows (caption "Error!") when RACE.LST cannot be opened.
extern const char* const ObjectFileMissingText;

// Sets Scene.Count to 0 and appends one polygon per object of RACE.LST in Folder ("" for the
// current folder), in file order. False when the file cannot be opened (stderr has said why).
bool LoadObjectList(SceneList& Scene, const std::string& Folder);
