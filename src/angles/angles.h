// Angle tables and whole-degree integer trigonometry shared by the physics and the renderer.
#pragma once

#include <cassert>
#include <cstdint>

// Sine and cosine of whole degrees 0..360, times 1000, rounded half away from zero.
extern int16_t SinTable[361];
extern int16_t CosTable[361];
// arctan(i / 100) in whole degrees for i = 0..100 (0..45).
extern int16_t ArcTanTable[101];

// arcsin(k / 100) in whole degrees for k = -100..100, negative angles stored as 360 + angle.
struct ArcSinTableType {
    int32_t Entries[201];
    int32_t operator[](int32_t k) const { return Entries[k + 100]; }
};
extern ArcSinTableType ArcSinTable;

// Fill SinTable, CosTable and ArcTanTable; main thread, before any worker exists.
void BuildAngleTables();
// Fill ArcSinTable; main thread, before any worker exists.
void BuildArcSinTable();

// Inline, since the renderer calls each twice for every vertex it projects.
// Value x SinTable[Angle] div 1000 (32-bit product, truncating). Angle must be 0..360.
inline int32_t ScaledSin(int32_t Value, int32_t Angle) {
    assert(Angle >= 0 && Angle <= 360);
    return Value * SinTable[Angle] / 1000;
}
// Value x CosTable[Angle] div 1000 (32-bit product, truncating). Angle must be 0..360.
inline int32_t ScaledCos(int32_t Value, int32_t Angle) {
    assert(Angle >= 0 && Angle <= 360);
    return Value * CosTable[Angle] / 1000;
}
// Direction 0..360 of the vector with component A along heading 0 and B along heading 90.
int32_t Bearing(int32_t A, int32_t B);
// A reduced to -180..180 (both ends possible).
int32_t NormaliseAngle(int32_t A);
