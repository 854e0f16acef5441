// The display's 256 colours, as realised palettes leave them (internal; any thread).
#pragma once

#include <cstdint>

constexpr int DisplayColourCount = 256;

// Copies the current colours (0x00RRGGBB).
void QueryDisplayColours(uint32_t Colours[DisplayColourCount]);
// Puts Count colours at indices 0.. and returns how many of them changed.
int RealiseDisplayColours(const uint32_t* Colours, int Count);
