// The driving keys held, and who has the wheel.
#include "shell/key_driving.h"

#include "shell/preferences.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

namespace {

// Written by the main thread's key handler, read by the game-logic thread.
std::atomic<uint32_t> HeldKeys{0};
std::atomic<bool> KeysEnabled{true};

uint32_t KeyBit(USHORT Character, USHORT VirtualKey) {
    switch (VirtualKey) {
    case VK_LEFT:
        return KeyLeft;
    case VK_RIGHT:
        return KeyRight;
    case VK_UP:
        return KeyAccelerate;
    case VK_DOWN:
        return KeyBrake;
    default:
        break;
    }
    switch (std::tolower(Character)) {
    case 'a':
        return KeyLeft;
    case 'd':
        return KeyRight;
    case 'w':
        return KeyAccelerate;
    case 's':
        return KeyBrake;
    default:
        return 0;
    }
}

// A tenth of the screen, in the cross-hair's image pixels.
bool MovedFar(CrossHairPoint From, CrossHairPoint To) {
    return std::abs(To.X - From.X) > 400 / 10 || std::abs(To.Y - From.Y) > 200 / 10;
}

} // namespace

void StartKeyDriving() {
    KeysEnabled.store(PreferenceBool("keyboard", true), std::memory_order_relaxed);
    HeldKeys.store(0, std::memory_order_relaxed);
}

bool FollowDrivingKey(USHORT Flags, USHORT Character, USHORT VirtualKey) {
    if ((Flags & (KC_CTRL | KC_ALT)) != 0 || !KeysEnabled.load(std::memory_order_relaxed)) {
        return false;
    }
    const uint32_t bit = KeyBit(Character, VirtualKey);
    if (bit == 0) {
        return false;
    }
    if ((Flags & KC_KEYUP) != 0) {
        HeldKeys.fetch_and(~bit, std::memory_order_relaxed);
    } else {
        HeldKeys.fetch_or(bit, std::memory_order_relaxed);
    }
    return true;
}

void ReleaseDrivingKeys() {
    HeldKeys.store(0, std::memory_order_relaxed);
}

void KeyDriving::Drive(int32_t Speed, DriverInputs& Inputs) {
    const uint32_t held = HeldKeys.load(std::memory_order_relaxed);
    if (held != 0 && !KeysDrive) {
        KeysDrive = true;
        PointerWhenTaken = Inputs.CrossHair;
        Wheel = {};
    } else if (KeysDrive && held == 0 && MovedFar(PointerWhenTaken, Inputs.CrossHair)) {
        KeysDrive = false;
    }
    if (KeysDrive) {
        // Moved far while keys are held, the pointer is where the keys took it from now.
        if (MovedFar(PointerWhenTaken, Inputs.CrossHair)) {
            PointerWhenTaken = Inputs.CrossHair;
        }
        DriveByKeys(held, Speed, Wheel, Inputs);
    }
}
