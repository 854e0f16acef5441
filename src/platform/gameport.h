// The emulated PC game port at 0x201: a write fires the one-shots from the current axis
// positions, and each read counts down, so an axis bit reads 1 for a number of reads that grows
// with the deflection (about 500 at rest, 0 to about 1000 over the full travel).
#pragma once

#include <cstdint>

constexpr uint16_t GamePort = 0x201;

void PortOut(uint16_t Port, uint8_t Value);
uint8_t PortIn(uint16_t Port);

// Where the one-shots take their lengths: the number of reads for which the X and the Y bit
// read 1 after a write. False when no joystick is connected (both bits then read 0).
using GamePortAxisSource = bool (*)(int32_t* XReads, int32_t* YReads);

// Installs a source; nullptr restores the default, no joystick connected.
void SetGamePortAxisSource(GamePortAxisSource Source);
