// Engine and crash synthesis: firing pulses through two resonances, and decaying noise.
#include "sounds.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t Firings = 64; // the loop: 10240 samples, under a second at 11025 Hz
constexpr int32_t LoopLength = Firings * EnginePeriod;
constexpr int32_t PulseRise = 3;
constexpr int32_t PulseLength = 24;
// The loop starts late in a revolution, where the note is calm, so the join is no step.
constexpr int32_t LoopStartOffset = EnginePeriod * 3 / 4;

// The same pseudo-random sequence on every machine.
struct XorShift {
    uint32_t State;
    uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    // Uniform in -Range..Range.
    int32_t Spread(int32_t Range) {
        return static_cast<int32_t>(Next() % static_cast<uint32_t>(2 * Range + 1)) - Range;
    }
};

// A two-pole resonance in 2.14 fixed point: y = x + (A y1 - B y2) / 2^14.
struct Resonance {
    int64_t A;
    int64_t B;
    int64_t Y1 = 0;
    int64_t Y2 = 0;
    int64_t Step(int64_t X) {
        const int64_t y = X + ((A * Y1 - B * Y2) >> 14);
        Y2 = Y1;
        Y1 = y;
        return y;
    }
};

// Removes the signal's mean, centres it on 128 and scales its peak to +-Peak.
std::vector<uint8_t> ToUnsigned8(const std::vector<int64_t>& Signal, int64_t Peak) {
    int64_t sum = 0;
    for (const int64_t v : Signal) {
        sum += v;
    }
    const int64_t mean = sum / static_cast<int64_t>(Signal.size());
    int64_t largest = 1;
    for (const int64_t v : Signal) {
        largest = std::max(largest, std::abs(v - mean));
    }
    std::vector<uint8_t> bytes(Signal.size());
    for (size_t i = 0; i < Signal.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(128 + (Signal[i] - mean) * Peak / largest);
    }
    return bytes;
}

// The pulse train of one loop: each firing a quick rise and a falling ramp, louder on every other
// firing and a little uneven from one to the next, which gives the note its roughness.
std::vector<int64_t> FiringPulses() {
    XorShift random{0x4B41u};
    std::vector<int64_t> pulses(LoopLength, 0);
    for (int32_t firing = 0; firing < Firings; ++firing) {
        const int64_t strength = (firing % 2 == 0 ? 9000 : 7600) + random.Spread(1400);
        for (int32_t m = 0; m < PulseLength; ++m) {
            const int64_t shape =
                m < PulseRise ? (m + 1) * PulseLength / (PulseRise + 1) : PulseLength - m;
            pulses[static_cast<size_t>(firing * EnginePeriod + m)] = strength * shape / PulseLength;
        }
    }
    return pulses;
}

} // namespace

std::vector<uint8_t> EngineSound() {
    const std::vector<int64_t> pulses = FiringPulses();
    Resonance body{31356, 15896};   // about 420 Hz, long ringing
    Resonance rattle{24160, 14171}; // about 1150 Hz, short
    std::vector<int64_t> loop(LoopLength);
    // The resonances settle over the first loops; the last one repeats exactly and is kept.
    for (int32_t pass = 0; pass < 4; ++pass) {
        for (int32_t n = 0; n < LoopLength; ++n) {
            const int32_t i = (n + LoopStartOffset) % LoopLength;
            const int64_t x = pulses[static_cast<size_t>(i)];
            loop[static_cast<size_t>(n)] = 2 * x + body.Step(x) / 6 + rattle.Step(x) * 2;
        }
    }
    return ToUnsigned8(loop, 112);
}

std::vector<uint8_t> ImpactSound() {
    constexpr int32_t Length = 2400;
    XorShift random{0x1A2Bu};
    int64_t crunch = 32767; // the hit itself
    int64_t rattle = 9000;  // loose parts, dying away more slowly
    std::vector<int64_t> crash(Length);
    for (int32_t i = 0; i < Length; ++i) {
        crash[static_cast<size_t>(i)] =
            random.Spread(1000) * crunch / 1000 + random.Spread(1000) * rattle / 1000;
        if (i >= 24) {
            crunch -= crunch >> 6;
        }
        rattle -= rattle >> 8;
    }
    return ToUnsigned8(crash, 120);
}
