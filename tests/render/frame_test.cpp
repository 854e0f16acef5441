// The composed frame: HUD items and their conditions, the cross-hair, overlays and the marker,
// all drawn from the snapshot alone; and what a snapshot takes of a race for one viewer.
#include "angles/angles.h"
#include "frame_guard.h"
#include "frame_state.h"
#include "render/frame.h"
#include "render/text.h"
#include "sim/computer_cars.h"
#include "sim/race_step.h"
#include "sim/race_viewer.h"
#include "world/world_loading.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t Backdrop = 150;

class Frame : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    void Draw() { DrawFrame(frame.Pixels(), *World, Snapshot); }
    bool Shows(int32_t X, int32_t Y, uint8_t Colour, const char* Text) {
        return ShowsText(frame, Backdrop, X, Y, Colour, Text);
    }
    // An empty world: the backdrop alone, all in one colour, so the overlays stand out.
    const std::unique_ptr<RaceWorld> World = EmptyWorld(Backdrop);
    FrameSnapshot Snapshot = SnapshotBeforeTheFirstLap();
    GuardedFrame frame;
};

TEST_F(Frame, HudBeforeTheFirstLap) {
    Snapshot.Hud.LapCount = 7;
    Snapshot.Hud.LapTime = 182;
    Draw();
    EXPECT_TRUE(Shows(10, 10, 31, "LAP:"));
    EXPECT_TRUE(Shows(50, 10, 20, "07"));
    EXPECT_TRUE(Shows(90, 10, 31, "TIME:"));
    EXPECT_TRUE(Shows(138, 10, 20, "00:10:00"));
    // No best lap yet: nothing right of the lap time in the HUD rows, except the marker.
    for (int32_t y = 10; y < 18; ++y) {
        for (int32_t x = 218; x < FrameWidth; ++x) {
            EXPECT_EQ(frame.At(x, y), Backdrop) << x << "," << y;
        }
    }
    EXPECT_EQ(frame.At(0, 5), Backdrop); // speed 0: no bar
}

TEST_F(Frame, HudWithABestLapAndALapCountPastNinetyNine) {
    Snapshot.Hud.LapCount = 123;
    Snapshot.Hud.BestLapTime = 1092;
    Draw();
    EXPECT_TRUE(Shows(50, 10, 20, "<3")); // "0" + 12 is "<"
    EXPECT_TRUE(Shows(218, 10, 31, "BEST:"));
    EXPECT_TRUE(Shows(266, 10, 20, "01:00:00"));
}

// A lap left running past 100 minutes stops at the clock's last reading instead of showing
// ":0:43:90".
TEST_F(Frame, TheLapClocksStopAt99MinutesAnd59Seconds) {
    const struct {
        int32_t Ticks;
        const char* Shown;
    } cases[] = {{109199, "99:59:94"},
                 {109200, "99:59:99"},
                 {118000, "99:59:99"},
                 {INT32_MAX, "99:59:99"},
                 {109190, "99:59:45"}};
    for (const auto& c : cases) {
        Snapshot.Hud.LapTime = c.Ticks;
        Snapshot.Hud.BestLapTime = c.Ticks;
        Draw();
        EXPECT_TRUE(Shows(138, 10, 20, c.Shown)) << c.Ticks;
        EXPECT_TRUE(Shows(266, 10, 20, c.Shown)) << c.Ticks;
    }
}

TEST_F(Frame, SpeedBarBounds) {
    const struct {
        int32_t speed, green; // -1: no bar at all
    } cases[] = {{0, -1}, {-5, -1}, {601, -1}, {1, 0}, {2, 1}, {333, 166}, {600, 300}};
    for (const auto& c : cases) {
        Snapshot.Hud.Speed = c.speed;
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
    Snapshot.Watch = true;
    Snapshot.Hud = {3, 0, 100, 300, 0};
    Draw();
    EXPECT_EQ(frame.CountOf(31), 1); // the marker pixel alone
    EXPECT_EQ(frame.CountOf(26), 0);
    EXPECT_EQ(frame.CountOf(20), 21 + 20);
}

TEST_F(Frame, MarkerPixelFollowsThePlayingBuffer) {
    Snapshot.Watch = true;
    for (int32_t buffer : {0, 1}) {
        Snapshot.PlayingBuffer = buffer;
        Draw();
        EXPECT_EQ(frame.At(buffer, 10), 31) << buffer;
        EXPECT_EQ(frame.At(1 - buffer, 10), Backdrop) << buffer;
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
    Snapshot.Watch = true;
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
        Snapshot.CrossHair = CrossHairOfPointer({c.px, c.py, 1024, 768});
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

TEST(CrossHairOfStick, DeflectionRoundTheViewAxis) {
    const struct {
        int32_t x, y;
        CrossHairPoint expected;
    } cases[] = {
        {500, 400, {199, 99}},    {0, 800, {0, 0}},       {1000, 0, {398, 198}},
        {1500, -900, {399, 199}}, {750, 300, {298, 123}},
    };
    for (const auto& c : cases) {
        const CrossHairPoint p = CrossHairOfStick({c.x, c.y, 500, 400});
        EXPECT_EQ(p.X, c.expected.X) << c.x << "," << c.y;
        EXPECT_EQ(p.Y, c.expected.Y) << c.x << "," << c.y;
    }
    // An axis that reads 0 at rest is not there: that line stays on the view axis.
    const CrossHairPoint p = CrossHairOfStick({10, 0, 0, 400});
    EXPECT_EQ(p.X, 199);
    EXPECT_EQ(p.Y, 198);
}

TEST_F(Frame, PointerScalingSurvivesAScreenWithoutASize) {
    const CrossHairPoint p = CrossHairOfPointer({3, 2000000000, 0, 0});
    EXPECT_EQ(p.X, 1200);
    EXPECT_EQ(p.Y, 1000000);
    Snapshot.Watch = true;
    Snapshot.CrossHair = p;
    Draw();
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(Frame, SoundTraceOnRequest) {
    Snapshot.Watch = true;
    Snapshot.CrossHair = {200, 0}; // low, away from row 0
    std::memset(Snapshot.SoundTrace, 0, sizeof Snapshot.SoundTrace);
    Draw();
    EXPECT_EQ(frame.At(5, 0), Backdrop);
    Snapshot.SoundTraceShown = true;
    Draw();
    for (int32_t x = 0; x < FrameWidth; ++x) {
        EXPECT_EQ(frame.At(x, 0), x < SoundTraceDots ? 20 : Backdrop) << x;
    }
}

// The same snapshot gives the same picture, whatever was drawn before it: nothing but the
// snapshot and the world goes into a frame. (This binary links the renderer without the window
// system, so no live pointer could place the cross-hair.)
TEST_F(Frame, IsDrawnFromTheSnapshotAlone) {
    Snapshot.Hud = {2, 300, 250, 120, 240};
    Snapshot.CrossHair = {77, 33};
    Draw();
    const std::vector<uint8_t> first(frame.Pixels(), frame.Pixels() + FrameBytes);
    FrameSnapshot other = SnapshotBeforeTheFirstLap();
    other.Watch = true;
    other.CrossHair = {300, 150};
    DrawFrame(frame.Pixels(), *World, other);
    Draw();
    EXPECT_EQ(std::vector<uint8_t>(frame.Pixels(), frame.Pixels() + FrameBytes), first);
    EXPECT_EQ(frame.At(77, FrameHeight - 1 - 33), 20);
}

// Two drivers face each other down the start straight. Each viewer's frame shows the other's
// car and never its own, its own HUD, and the cross-hair of its own input of the tick.
TEST(FrameOfAViewer, ShowsTheOtherDriversCarAndItsOwnInputs) {
    BuildAngleTables();
    BuildArcSinTable();
    // The shipped model: a car drawn at the camera would show its body round the view.
    const std::unique_ptr<RaceWorld> world = EmptyWorld(Backdrop);
    ScaleCarModel(WorldScale, world->CarModel);
    const auto state = std::make_unique<RaceState>();
    SetUpRace(*state, 2);
    state->CarTable.Count = 1; // the two drivers alone
    PlayerCarState& second = state->Drivers[1].PlayerCar;
    second.X = 4300;
    second.Z = 300;
    second.Heading = 270;
    state->Drivers[0].LapCount = 5;
    state->Drivers[1].LapCount = 3;
    TickInputs inputs = TickInputsAtStart;
    inputs.Drivers[0].CrossHair = {60, 50};
    inputs.Drivers[1].CrossHair = {330, 170};
    const RaceEvents events = StepRace(*state, *world, inputs);
    ASSERT_EQ(state->CarTable.Cars[1].X, 4300) << "the second car is mirrored where it stands";

    const uint8_t colours[2] = {CarColours[RaceCars], CarColours[1]};
    for (int32_t slot : {0, 1}) {
        RaceViewer viewer;
        StartViewing(viewer, *state, slot);
        FollowStep(viewer, *state, events);
        auto snapshot = std::make_unique<FrameSnapshot>();
        TakeFrameSnapshot(*state, viewer, inputs, *snapshot);
        EXPECT_EQ(snapshot->Hud.LapCount, slot == 0 ? 5 : 3);
        EXPECT_EQ(snapshot->CrossHair.X, inputs.Drivers[slot].CrossHair.X) << slot;
        EXPECT_EQ(snapshot->CrossHair.Y, inputs.Drivers[slot].CrossHair.Y) << slot;
        ASSERT_EQ(snapshot->Cars.Count, 1);
        EXPECT_EQ(snapshot->Cars.Cars[1].Colour, colours[1 - slot]) << slot;

        GuardedFrame frame;
        DrawFrame(frame.Pixels(), *world, *snapshot);
        EXPECT_GT(frame.CountOf(colours[1 - slot]), 0) << "viewer " << slot;
        EXPECT_EQ(frame.CountOf(colours[slot]), 0) << "viewer " << slot;
        const CrossHairPoint at = inputs.Drivers[slot].CrossHair;
        EXPECT_EQ(frame.At(at.X, FrameHeight - 1 - at.Y), ValueColour) << slot;
        EXPECT_TRUE(frame.GuardsIntact());
    }
}

} // namespace

// The lobby's board: a black panel across the middle with each line centred on it, the first
// in yellow; without lines nothing of it is drawn.
TEST_F(Frame, TheBoardCentresItsLinesOnAPanel) {
    Draw();
    EXPECT_EQ(frame.At(20, 90), Backdrop);
    Snapshot.Board.Count = 2;
    std::strcpy(Snapshot.Board.Lines[0], "NETWORK RACE");
    std::strcpy(Snapshot.Board.Lines[1], "1. alice (host)");
    Draw();
    // Two lines of 12 rows and the panel's margins: rows 84 .. 111.
    EXPECT_EQ(frame.At(4, 84), 0);
    EXPECT_EQ(frame.At(FrameWidth - 5, 111), 0);
    EXPECT_EQ(frame.At(4, 83), Backdrop);
    EXPECT_EQ(frame.At(4, 112), Backdrop);
    EXPECT_EQ(frame.At(3, 90), Backdrop);
    EXPECT_EQ(frame.At(20, 90), 0);
    EXPECT_TRUE(Shows(FrameWidth / 2 - 4 * 12, 88, 14, "NETWORK RACE"));
    EXPECT_TRUE(Shows(FrameWidth / 2 - 4 * 15, 100, 31, "1. alice (host)"));
}
