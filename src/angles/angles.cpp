// The angle tables, built once in long double, and the integer routines that read them.
#include "angles/angles.h"

#include <cassert>
#include <cmath>
#include <numbers>

// Indexes are whole degrees. Both ends are stored, so 360 has an entry of its own and a caller
// holding exactly 360 needs no wrap.
int16_t SinTable[361];
int16_t CosTable[361];
int16_t ArcTanTable[101];
ArcSinTableType ArcSinTable;

namespace {

// Moves the value half a unit away from zero and cuts the fraction: -2.5 becomes -3.0 and gives
// -3. Zero takes the second branch and still gives 0.
long double RoundHalfAway(long double v) {
    return v > 0 ? std::trunc(v + 0.5L) : std::trunc(v - 0.5L);
}

constexpr long double Pi = std::numbers::pi_v<long double>;

} // namespace

void BuildAngleTables() {
    for (int i = 0; i <= 360; ++i) {
        const long double r = static_cast<long double>(i) * Pi / 180.0L;
        SinTable[i] = static_cast<int16_t>(RoundHalfAway(std::sin(r) * 1000.0L));
        CosTable[i] = static_cast<int16_t>(RoundHalfAway(std::cos(r) * 1000.0L));
    }
    for (int i = 0; i <= 100; ++i) {
        const long double a = std::atan(static_cast<long double>(i) / 100.0L) * 180.0L / Pi;
        ArcTanTable[i] = static_cast<int16_t>(RoundHalfAway(a));
    }
}

void BuildArcSinTable() {
    for (int i = -100; i <= 100; ++i) {
        const long double a = std::asin(static_cast<long double>(i) / 100.0L) * 180.0L / Pi;
        const auto degrees = static_cast<int32_t>(RoundHalfAway(a));
        // arcsin(-0.5) is -30 degrees and is stored as 330, in entry 50.
        ArcSinTable.Entries[i + 100] = degrees >= 0 ? degrees : 360 + degrees;
    }
}

int32_t Bearing(int32_t A, int32_t B) {
    if (A == 0 && B == 0) {
        return 0;
    }
    const int32_t absA = A < 0 ? -A : A;
    const int32_t absB = B < 0 ? -B : B;
    // Dividing the smaller magnitude by the larger keeps the table index within 0..100, and the
    // divisor cannot be zero once the null vector has returned.
    if (absA >= absB) {
        if (A >= 0) {
            // A small negative B can give 360 itself: A = 1000, B = -1 has index 0.
            return B >= 0 ? ArcTanTable[B * 100 / A] : 360 - ArcTanTable[(-B) * 100 / A];
        }
        // With both negative the quotient is positive: A = -100, B = -50 reads entry 50, which is
        // 27, and gives 207.
        return B >= 0 ? 180 - ArcTanTable[B * 100 / (-A)] : 180 + ArcTanTable[B * 100 / A];
    }
    if (B >= 0) {
        return A >= 0 ? 90 - ArcTanTable[A * 100 / B] : 90 + ArcTanTable[(-A) * 100 / B];
    }
    return A < 0 ? 270 - ArcTanTable[A * 100 / B] : 270 + ArcTanTable[A * 100 / (-B)];
}

int32_t NormaliseAngle(int32_t A) {
    // The remainder keeps the sign of A, so both sides need folding: 270 becomes -90 and -270
    // becomes 90.
    int32_t r = A % 360;
    if (r > 180) {
        r -= 360;
    } else if (r < -180) {
        r += 360;
    }
    return r;
}
