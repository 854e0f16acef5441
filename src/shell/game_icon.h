// The game's icon, drawn at any size: a red kart on a grey loop of road under a blue sky, on a
// rounded square. The window shows it, and the installed icon files are drawn by the same code.
#pragma once

#include "platform/pm.h"

#include <cstdint>
#include <vector>

// Size x Size pixels 0xAARRGGBB, top row first; the corners outside the rounded square are clear.
std::vector<uint32_t> DrawGameIcon(int Size);
// Puts the icon on the frame window.
void SetGameIcon(HWND Frame);
