// Who has the wheel: the driving keys from their first press, until the pointer (or stick) moves
// by more than a tenth of the screen with no key held; the keys ramp the wheel, hold the pedals.
#include "shell/key_driving.h"

#include <gtest/gtest.h>

namespace {

// What the pointer alone would give: steering hard left, braking, its cross-hair at Where.
DriverInputs Pointer(CrossHairPoint Where = CrossHairAtRest) {
    return {-30, -24, 0, Where};
}

void Key(USHORT VirtualKey, char Character, bool Down) {
    const USHORT flags =
        static_cast<USHORT>((VirtualKey != 0 ? KC_VIRTUALKEY : KC_CHAR) | (Down ? 0 : KC_KEYUP));
    EXPECT_TRUE(FollowDrivingKey(flags, static_cast<USHORT>(Character), VirtualKey));
}

class KeyDrivingTest : public ::testing::Test {
  protected:
    void SetUp() override { ReleaseDrivingKeys(); }
    DriverInputs Tick(CrossHairPoint Where = CrossHairAtRest) {
        DriverInputs inputs = Pointer(Where);
        Keys.Drive(0, inputs);
        return inputs;
    }
    KeyDriving Keys;
};

TEST_F(KeyDrivingTest, WithoutAKeyThePointerDrivesAsBefore) {
    const DriverInputs inputs = Tick({300, 40});
    EXPECT_EQ(inputs.Steer, -30);
    EXPECT_EQ(inputs.Throttle, -24);
    EXPECT_EQ(inputs.CrossHair.X, 300);
}

TEST_F(KeyDrivingTest, TheKeysRampTheWheelAndHoldThePedals) {
    Key(VK_UP, 0, true);
    Key(0, 'd', true);
    int32_t last = 0;
    for (int tick = 1; tick <= 7; ++tick) {
        const DriverInputs inputs = Tick();
        EXPECT_GT(inputs.Steer, last) << tick << ": the wheel turns on while D is held";
        EXPECT_EQ(inputs.Throttle, 12) << "full throttle at rest";
        last = inputs.Steer;
    }
    EXPECT_EQ(last, 40) << "full lock is a full deflection";
    Key(VK_UP, 0, false);
    Key(0, 'd', false);
    Key(VK_DOWN, 0, true);
    const DriverInputs braking = Tick();
    EXPECT_LT(braking.Steer, 40) << "let go, the wheel comes back";
    EXPECT_EQ(braking.Throttle, -24);
    EXPECT_LT(braking.CrossHair.Y, CrossHairAtRest.Y) << "the cross-hair shows the brake";
    Key(VK_DOWN, 0, false);
    DriverInputs coasting{};
    for (int tick = 0; tick < 10; ++tick) {
        coasting = Tick();
    }
    EXPECT_EQ(coasting.Steer, 0);
    EXPECT_EQ(coasting.Throttle, 0) << "the keys still have the wheel: coasting";
}

// A nudge of the pointer is not a wish to drive with it; a move by a tenth of the screen is.
TEST_F(KeyDrivingTest, ThePointerTakesTheWheelBackWhenItMovesByATenthOfTheScreen) {
    Key(0, 'w', true);
    Tick();
    Key(0, 'w', false);
    EXPECT_EQ(Tick({230, 115}).Throttle, 0) << "moved 30 across, 15 up: the keys keep it";
    const DriverInputs moved = Tick({250, 100});
    EXPECT_EQ(moved.Steer, -30) << "moved 50 across: the pointer drives again";
    EXPECT_EQ(moved.CrossHair.X, 250);
    // While a key is held the pointer may move as it likes.
    Key(VK_LEFT, 0, true);
    EXPECT_LE(Tick({20, 180}).Steer, 0);
    EXPECT_NE(Tick({390, 10}).Throttle, -24);
    Key(VK_LEFT, 0, false);
}

TEST_F(KeyDrivingTest, OnlyTheArrowsAndWasdWithoutCtrlOrAltAreDrivingKeys) {
    EXPECT_FALSE(FollowDrivingKey(KC_CHAR | KC_CTRL, 'w', 0)) << "Ctrl+W";
    EXPECT_FALSE(FollowDrivingKey(KC_VIRTUALKEY | KC_ALT, 0, VK_LEFT)) << "Alt+Left";
    EXPECT_FALSE(FollowDrivingKey(KC_CHAR, 'm', 0));
    EXPECT_FALSE(FollowDrivingKey(KC_VIRTUALKEY, 0, VK_BACKSPACE));
    EXPECT_TRUE(FollowDrivingKey(KC_CHAR, 'A', 0)) << "with Shift too";
    ReleaseDrivingKeys();
    EXPECT_EQ(Tick().Steer, -30) << "nothing held, never taken: the pointer's";
}

} // namespace
