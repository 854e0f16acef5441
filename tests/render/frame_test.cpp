// The composed frame: HUD items and their conditions, the cross-hair, overlays and the marker.
#include "angles/angles.h"
#include "frame_guard.h"
#include "frame_state.h"
#include "platform/pm.h"
#include "render/frame.h"
#include "render/text.h"
#include "sim/cars.h"
#include "shell/coordination.h"
#include "shell/joystick.h"
#include "sim/laps.h"
#include "files/settings.h"
#include "sound/mixer.h"
#include "world/polygon.h"
#include "world/world_loading.h"

#include <cstring>

namespace {

class Frame : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    void SetUp() override {
        // An empty world: the backdrop alone, all in colour 150, so the overlays stand out.
        ResetFrameState(150);
        CarTable.Count = 0;
        PlayerCar.Speed = 0;
    }
    void Draw() { ASSERT_TRUE(DrawFrame(frame.Pixels(), NoSceneLock)); }
    // The frame minus what a plain text call draws over the backdrop there.
    bool Shows(int32_t X, int32_t Y, uint8_t Colour, const char* Text) {
        std::vector<uint8_t> reference(FrameBytes, 150);
        FrameBuffer = reference.data();
        DrawText(X, Y, Colour, Text);
        FrameBuffer = frame.Pixels();
        for (size_t i = 0; i < reference.size(); ++i) {
            if (reference[i] == Colour && frame.Pixels()[i] != Colour) {
                return false;
            }
        }
        return true;
    }
    GuardedFrame frame;
};

TEST_F(Frame, HudBeforeTheFirstLap) {
    LapCount = 7;
    LapTime = 182;
    Draw();
    EXPECT_TRUE(Shows(10, 10, 31, "LAP:"));
    EXPECT_TRUE(Shows(50, 10, 20, "07"));
    EXPECT_TRUE(Shows(90, 10, 31, "TIME:"));
    EXPECT_TRUE(Shows(138, 10, 20, "00:10:00"));
    // No best lap yet: nothing right of the lap time in the HUD rows, except the marker.
    for (int32_t y = 10; y < 18; ++y) {
        for (int32_t x = 218; x < FrameWidth; ++x) {
            EXPECT_EQ(frame.At(x, y), 150) << x << "," << y;
        }
    }
    EXPECT_EQ(frame.At(0, 5), 150); // speed 0: no bar
}

TEST_F(Frame, HudWithABestLapAndALapCountPastNinetyNine) {
    LapCount = 123;
    BestLapTime = 1092;
    Draw();
    EXPECT_TRUE(Shows(50, 10, 20, "<3")); // "0" + 12 is "<"
    EXPECT_TRUE(Shows(218, 10, 31, "BEST:"));
    EXPECT_TRUE(Shows(266, 10, 20, "01:00:00"));
}

TEST_F(Frame, SpeedBarBounds) {
    const struct {
        int32_t speed, green; // -1: no bar at all
    } cases[] = {{0, -1}, {-5, -1}, {601, -1}, {1, 0}, {2, 1}, {333, 166}, {600, 300}};
    for (const auto& c : cases) {
        PlayerCar.Speed = c.speed;
        Draw();
        for (int32_t y : {1, 2, 8, 9}) {
            int32_t green = 0, blue = 0;
            for (int32_t x = 0; x < FrameWidth; ++x) {
                green += frame.At(x, y) == 26;
                blue += frame.At(x, y) == 17;
            }
            const bool barRow = y >= 2 && y <= 8 && c.green >= 0;
            EXPECT_EQ(green, barRow ? c.green : 0) << c.speed << " row " << y;
            EXPECT_EQ(blue, barRow ? 300 - c.green : 0) << c.speed << " row " << y;
        }
    }
}

TEST_F(Frame, WatchModeDrawsNoHudButTheCrossHairAndMarker) {
    GameSettings.WatchOnly = 1;
    LapCount = 3;
    BestLapTime = 100;
    PlayerCar.Speed = 300;
    Draw();
    EXPECT_EQ(frame.CountOf(31), 1); // the marker pixel alone
    EXPECT_EQ(frame.CountOf(26), 0);
    EXPECT_EQ(frame.CountOf(20), 21 + 20);
}

TEST_F(Frame, MarkerPixelFollowsThePlayingBuffer) {
    for (int32_t buffer : {0, 1}) {
        PlayingBuffer = buffer;
        GameSettings.WatchOnly = 1;
        Draw();
        EXPECT_EQ(frame.At(buffer, 10), 31) << buffer;
        EXPECT_EQ(frame.At(1 - buffer, 10), 150) << buffer;
    }
}

// The cross-hair's pixels in image coordinates (row 0 at the top).
std::vector<std::pair<int, int>> CrossHairPixels(GuardedFrame& Frame) {
    std::vector<std::pair<int, int>> pixels;
    for (int32_t y = 0; y < FrameHeight; ++y) {
        for (int32_t x = 0; x < FrameWidth; ++x) {
            if (Frame.At(x, y) == 20) {
                pixels.emplace_back(x, y);
            }
        }
    }
    return pixels;
}

TEST_F(Frame, CrossHairFromThePointerIsCutAtTheBorder) {
    GameSettings.WatchOnly = 1;
    const struct {
        int32_t px, py;
        int32_t column, row, width, height;
    } cases[] = {
        {512, 384, 200, 99, 21, 21}, // centre of the screen
        {1023, 767, 399, 0, 11, 11}, // top right corner: image top right
        {0, 0, 0, 199, 11, 11},      // bottom left
        {-300, 900, 0, 0, 1, 1},     // off the screen: both lines shrink to the corner pixel
        {1024, 5, 399, 198, 10, 12}, // one past the right edge, near the bottom
    };
    for (const auto& c : cases) {
        SetPointerPos(c.px, c.py);
        Draw();
        const auto pixels = CrossHairPixels(frame);
        int32_t inRow = 0, inColumn = 0;
        for (auto [x, y] : pixels) {
            inRow += y == c.row;
            inColumn += x == c.column;
        }
        EXPECT_EQ(inRow, c.width) << c.px << "," << c.py;
        EXPECT_EQ(inColumn, c.height) << c.px << "," << c.py;
        EXPECT_EQ(pixels.size(), static_cast<size_t>(c.width + c.height - 1))
            << c.px << "," << c.py;
        EXPECT_TRUE(frame.GuardsIntact());
    }
}

TEST_F(Frame, CrossHairFromTheJoystick) {
    JoystickXCentre = 500;
    JoystickYCentre = 400;
    JoystickPresent = true;
    const struct {
        int32_t x, y;
        CrossHairPoint expected;
    } cases[] = {
        {500, 400, {199, 99}},    {0, 800, {0, 0}},       {1000, 0, {398, 198}},
        {1500, -900, {399, 199}}, {750, 300, {298, 123}},
    };
    for (const auto& c : cases) {
        JoystickX = c.x;
        JoystickY = c.y;
        const CrossHairPoint p = CrossHairPosition(5, 5);
        EXPECT_EQ(p.X, c.expected.X) << c.x << "," << c.y;
        EXPECT_EQ(p.Y, c.expected.Y) << c.x << "," << c.y;
    }
    // An axis that reads 0 at rest is not there: that line stays on the view axis.
    JoystickXCentre = 0;
    JoystickX = 10;
    JoystickY = 0;
    EXPECT_EQ(CrossHairPosition(0, 0).X, 199);
    EXPECT_EQ(CrossHairPosition(0, 0).Y, 198);
}

TEST_F(Frame, PointerScalingSurvivesAScreenWithoutASize) {
    ScreenWidth = 0;
    ScreenHeight = 0;
    const CrossHairPoint p = CrossHairPosition(3, 2000000000);
    EXPECT_EQ(p.X, 1200);
    EXPECT_EQ(p.Y, 1000000);
    GameSettings.WatchOnly = 1;
    SetPointerPos(3, 2000000000);
    Draw();
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(Frame, SoundBufferTraceOnRequest) {
    std::memset(MixBuffers, 0, sizeof MixBuffers);
    GameSettings.WatchOnly = 1;
    SetPointerPos(512, 0); // cross-hair low, away from row 0
    Draw();
    EXPECT_EQ(frame.At(5, 0), 150);
    GameSettings.DisplaySoundBuffer = 1;
    Draw();
    for (int32_t x = 0; x < FrameWidth; ++x) {
        EXPECT_EQ(frame.At(x, 0), x < 399 ? 20 : 150) << x;
    }
}

TEST_F(Frame, RefusedLockLeavesTheImageAlone) {
    const SceneLock refused = {[](void*) { return false; }, [](void*) {}, nullptr};
    std::fill_n(frame.Pixels(), FrameBytes, uint8_t{9});
    EXPECT_FALSE(DrawFrame(frame.Pixels(), refused));
    EXPECT_EQ(frame.CountOf(9), FrameBytes);
    // The HUD values are taken while the lock is held.
    static int32_t held = 0;
    static int32_t speedSeen = 0;
    const SceneLock counting = {[](void*) { return ++held > 0; },
                                [](void*) {
                                    speedSeen = PlayerCar.Speed;
                                    --held;
                                },
                                nullptr};
    PlayerCar.Speed = 40;
    EXPECT_TRUE(DrawFrame(frame.Pixels(), counting));
    EXPECT_EQ(held, 0);
    EXPECT_EQ(speedSeen, 40);
}

} // namespace
