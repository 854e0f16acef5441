// The emulated game port: one-shots fired by a write and counted down by reads.
#include "platform/gameport.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<GamePortAxisSource> AxisSource{nullptr};

// Reads left before each axis bit falls. Only the thread that polls the port touches them.
int32_t XReadsLeft = 0;
int32_t YReadsLeft = 0;

// Bits 4..7 are the buttons, which read 0 only while pressed.
constexpr uint8_t ButtonsReleased = 0xF0;
// An address with nothing behind it reads all ones.
constexpr uint8_t FloatingBus = 0xFF;

} // namespace

void SetGamePortAxisSource(GamePortAxisSource Source) {
    AxisSource.store(Source, std::memory_order_release);
}

void PortOut(uint16_t Port, uint8_t) {
    if (Port != GamePort) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    const GamePortAxisSource source = AxisSource.load(std::memory_order_acquire);
    if (source == nullptr || !source(&x, &y)) {
        x = 0;
        y = 0;
    }
    XReadsLeft = std::max(x, 0);
    YReadsLeft = std::max(y, 0);
}

uint8_t PortIn(uint16_t Port) {
    if (Port != GamePort) {
        return FloatingBus;
    }
    uint8_t bits = ButtonsReleased;
    if (XReadsLeft > 0) {
        bits |= 1;
        --XReadsLeft;
    }
    if (YReadsLeft > 0) {
        bits |= 2;
        --YReadsLeft;
    }
    return bits;
}
