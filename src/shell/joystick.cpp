// The joystick reader thread and the counts it publishes.
#include "shell/joystick.h"

#include "platform/dos.h"
#include "platform/gameport.h"
#include "shell/coordination.h"

#include <algorithm>

std::atomic<int32_t> PollCount{CalibrationPollCount};
std::atomic<int32_t> JoystickX{0};
std::atomic<int32_t> JoystickY{0};
std::atomic<int32_t> JoystickXCentre{0};
std::atomic<int32_t> JoystickYCentre{0};
std::atomic<bool> JoystickPresent{false};

namespace {

// One pass a tick: the race reads the stick once a tick.
constexpr uint32_t PassPeriodMs = TickPeriodMs;

// Later passes read twice as long as the larger rest count, room for a full deflection. A pass
// of 0 (nothing answered) or of the calibration length itself means no usable joystick.
bool Calibrate(int32_t x, int32_t y) {
    JoystickXCentre.store(x, std::memory_order_relaxed);
    JoystickYCentre.store(y, std::memory_order_relaxed);
    const int32_t passLength = 2 * std::max(x, y);
    PollCount.store(passLength, std::memory_order_relaxed);
    if (passLength == 0 || passLength == CalibrationPollCount) {
        return false;
    }
    JoystickPresent.store(true, std::memory_order_release);
    return true;
}

} // namespace

bool ReadJoystickPass() {
    int32_t x = 0;
    int32_t y = 0;
    PortOut(GamePort, 0);
    // Every read is made even after both bits have fallen: the count must not depend on when
    // the loop notices.
    const int32_t reads = PollCount.load(std::memory_order_relaxed);
    for (int32_t n = 0; n < reads; ++n) {
        const uint8_t bits = PortIn(GamePort);
        x += bits & 1;
        y += (bits >> 1) & 1;
    }
    JoystickX.store(x, std::memory_order_relaxed);
    JoystickY.store(y, std::memory_order_relaxed);
    if (reads == CalibrationPollCount) {
        return Calibrate(x, y);
    }
    return true;
}

void JoystickReader(uintptr_t) {
    // The first pass runs whatever StopRequested says; the flag is looked at after each sleep.
    while (ReadJoystickPass()) {
        DosSleep(PassPeriodMs);
        if (StopRequested.load(std::memory_order_relaxed) != 0) {
            return;
        }
    }
}
