// The game port's axis source on a virtual SDL joystick: read counts over the travel, and no
// joystick reading as none.
#include "display_session.h"
#include "platform/sdl_joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Checks how joystick axis positions turn into read counts from 0 to 1000, using SDL's virtual
// joystick in place of hardware. Each test needs a live DisplaySession, and the outputs start at
// -1, outside the count range, so an unwanted write shows.
TEST(SdlJoystickAxes, NoJoystickReadsAsNoneAndLeavesTheCountsAlone) {
    const DisplaySession session;
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(SdlJoystickAxisReads(&x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_FALSE(SdlJoystickAxisReads(nullptr, &y));
}

TEST(SdlJoystickAxes, AxisPositionsBecomeReadCountsAndAnUnplugIsNoticed) {
    const DisplaySession session;
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    struct Case {
        Sint16 X;
        Sint16 Y;
        int32_t XReads;
        int32_t YReads;
    };
    // The counts fit (position + 32768) x 1000 / 65535, rounded down: 16384 gives 750.01, so 750,
    // and -16384 gives 250.
    const Case cases[] = {
        {0, 0, 500, 500},
        {-32768, 32767, 0, 1000},
        {32767, -32768, 1000, 0},
        {16384, -16384, 750, 250},
    };
    for (const Case& c : cases) {
        // SDL applies a virtual axis value only at its next joystick update. The test requests
        // none, so SdlJoystickAxisReads has to bring it about.
        SDL_JoystickSetVirtualAxis(stick, 0, c.X);
        SDL_JoystickSetVirtualAxis(stick, 1, c.Y);
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(SdlJoystickAxisReads(&x, &y));
        EXPECT_EQ(x, c.XReads) << c.X;
        EXPECT_EQ(y, c.YReads) << c.Y;
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(SdlJoystickAxisReads(&x, &y));
}

TEST(SdlJoystickAxes, AfterTheWindowSystemEndsAJoystickReadsAsNone) {
    {
        // The inner scope ends the session with the joystick still attached, so the later failure
        // comes from the shutdown and not from an unplug.
        const DisplaySession session;
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(SdlJoystickAxisReads(&x, &y));
    }
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(SdlJoystickAxisReads(&x, &y));
    EXPECT_EQ(x, -1);
}

} // namespace
