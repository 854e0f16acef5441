// What a race of laps puts on the picture, drawn from the snapshot alone: the lap and the place
// in the HUD, the start lights, the results table, and the notice line and the pause sign.
#include "frame_guard.h"
#include "frame_state.h"
#include "render/frame.h"
#include "render/race_overlay.h"
#include "render/text.h"
#include "sim/race_progress.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Checks the race display by reading pixels back from a drawn frame. A test either writes fields
// of Snapshot directly or changes State and has TakeRaceOverlay carry the result into
// Snapshot.Race; Draw then paints the snapshot, and Shows and CountIn look for text or count
// pixels of one colour. Draw never reads State, so TakeRaceOverlay has to run again after State
// changes and before the next Draw. Backdrop goes both to the empty world and to ShowsText, which
// must agree on it.
constexpr uint8_t Backdrop = 150;

class RaceOnThePicture : public ::testing::Test {
  protected:
    void Draw() { DrawFrame(frame.Pixels(), *World, Snapshot); }
    bool Shows(int32_t X, int32_t Y, uint8_t Colour, const char* Text) {
        return ShowsText(frame, Backdrop, X, Y, Colour, Text);
    }
    // Both corners are included: 200 to 263 by 73 to 80 is 64 by 8 pixels, the room of a time of
    // eight characters.
    int32_t CountIn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, uint8_t Colour) {
        int32_t count = 0;
        for (int32_t y = Top; y <= Bottom; ++y) {
            for (int32_t x = Left; x <= Right; ++x) {
                count += frame.At(x, y) == Colour;
            }
        }
        return count;
    }

    const std::unique_ptr<RaceWorld> World = EmptyWorld(Backdrop);
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    FrameSnapshot Snapshot = SnapshotBeforeTheFirstLap();
    GuardedFrame frame;
};

TEST_F(RaceOnThePicture, TheHudReadsTheLapOfTheRaceAndThePlace) {
    Snapshot.Hud.LapCount = 4;
    Snapshot.Hud.Laps = 5;
    // LapCount is 4 and LapShown 2, so "2/5" can come only from LapShown and Laps.
    Snapshot.Hud.LapShown = 2;
    Snapshot.Hud.Place = 3;
    Snapshot.Hud.Cars = 7;
    Draw();
    EXPECT_TRUE(Shows(10, 10, 31, "LAP:"));
    EXPECT_TRUE(Shows(50, 10, 20, "2/5"));
    EXPECT_TRUE(Shows(10, 20, 31, "POS:"));
    EXPECT_TRUE(Shows(50, 20, 20, "3/7"));
    EXPECT_FALSE(Shows(50, 10, 20, "04")) << "the endless race's count";
}

TEST_F(RaceOnThePicture, TheStartLightsComeOnOneASecondAndGoOutForGo) {
    SetUpRace(*State, 1, 3);
    const struct {
        int32_t Tick;
        int32_t Lit;
        bool Go;
    } moments[] = {{0, 1, false},
                   {StartLightTicks, 2, false},
                   {StartSignalTicks - 1, 3, false},
                   {StartSignalTicks, 0, true},
                   {StartSignalTicks + StartLightTicks, 0, false}};
    // The frame is reused from moment to moment, so lights left from the last one would spoil the
    // counts. At tick 0 one light of 16 by 16 gives 256 pixels of colour 28, the two unlit ones
    // 512 of colour 20.
    for (const auto& m : moments) {
        State->StepTickCount = m.Tick;
        TakeRaceOverlay(*State, 0, Snapshot.Race);
        Draw();
        EXPECT_EQ(CountIn(0, 40, FrameWidth - 1, 70, 28), m.Lit * 16 * 16) << m.Tick;
        EXPECT_EQ(CountIn(0, 40, FrameWidth - 1, 70, 20), m.Lit > 0 ? (3 - m.Lit) * 16 * 16 : 0)
            << m.Tick << ": the unlit lights";
        EXPECT_EQ(Shows(192, 50, 26, "GO"), m.Go) << m.Tick;
    }
}

TEST_F(RaceOnThePicture, TheResultsTablePlacesEveryCarWithItsTimes) {
    SetUpRace(*State, 1, 1);
    // The driver first, car 3 second; the rest still racing, car 5 ahead of them.
    for (int32_t slot = 0; slot <= State->CarTable.Count; ++slot) {
        State->Progress[slot].ToGo = 10000 + 100 * slot;
    }
    // These three lines must follow the loop, which would overwrite them. The loop gives 10000 or
    // more to go, so 50 puts car 5 ahead of the others still racing.
    State->Progress[5].ToGo = 50;
    State->Progress[0] = {false, 0, 0, 1, 0, 500, 600, 1, 600};
    State->Progress[3] = {false, 0, 0, 1, 0, 555, 620, 2, 620};
    State->StepTickCount = 700;
    TakeRaceOverlay(*State, 0, Snapshot.Race);
    ASSERT_TRUE(Snapshot.Race.ResultsShown);
    Draw();
    EXPECT_TRUE(Shows(64, 47, 31, "RESULTS"));
    EXPECT_TRUE(Shows(96, 57, 30, "you"));
    EXPECT_TRUE(Shows(200, 57, 30, "00:30:00")); // 600 - 54 ticks from the start signal
    // The last pair is hundredths: 546 ticks read as 30.00 seconds, 18.2 ticks a second, so 500
    // ticks give 27.47. The 54 ticks are not taken off here.
    EXPECT_TRUE(Shows(272, 57, 30, "00:27:47"));
    EXPECT_TRUE(Shows(96, 65, 31, "car 3"));
    EXPECT_TRUE(Shows(96, 73, 31, "car 5"));
    // Still racing: no time yet, nor the mark of a car placed where it stood.
    EXPECT_EQ(CountIn(200, 73, 263, 80, 31), 0);
    EXPECT_TRUE(Shows(48, 32, 31, "Return: race again   Esc: end the game"));
    // The race over, the cars that had not finished are marked.
    State->OverTick = 700;
    for (int32_t slot = 1; slot <= State->CarTable.Count; ++slot) {
        // No two slots share a place: 1, 2 and 4 get 4, 5 and 7, clear of places 2 and 3.
        State->Progress[slot].Place = slot == 3 ? 2 : (slot == 5 ? 3 : slot + 3);
    }
    TakeRaceOverlay(*State, 0, Snapshot.Race);
    Draw();
    EXPECT_GT(CountIn(200, 73, 263, 80, 31), 0);
}

TEST_F(RaceOnThePicture, ANoticeTakesOneLineAndAPauseTheMiddle) {
    std::strcpy(Snapshot.Notice, "New lap record 00:29:94");
    Snapshot.PausedShown = true;
    Draw();
    // Centred: 23 characters of 8 pixels take 184, and (400 - 184) / 2 = 108.
    EXPECT_TRUE(Shows(108, 32, 31, "New lap record 00:29:94"));
    EXPECT_TRUE(Shows(176, 96, 31, "PAUSED"));
    const std::string longer(60, 'x');
    std::strcpy(Snapshot.Notice, longer.c_str());
    Snapshot.PausedShown = false;
    Draw();
    // A row holds 400 / 8 = 50 characters, so 47 are kept and three dots fill it from column 0.
    EXPECT_TRUE(Shows(0, 32, 31, (std::string(47, 'x') + "...").c_str()));
    EXPECT_EQ(CountIn(150, 90, 250, 110, 31), 0);
    EXPECT_TRUE(frame.GuardsIntact());
}

} // namespace
