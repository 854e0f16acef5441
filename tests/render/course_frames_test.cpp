// Whole frames of the shipped course along an autopilot lap, checked by what any frame must show.
#include "autopilot.h"
#include "frame_guard.h"
#include "tool_world.h"

#include "render/frame.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/game_loop.h"
#include "sim/laps.h"
#include "files/settings.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace {

class CourseFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::filesystem::current_path(std::filesystem::path(source) / "data");
        ASSERT_TRUE(LoadToolWorld());
        GameSettings = {};
    }
    std::set<int> ColoursOfRows(int32_t From, int32_t To) {
        std::set<int> colours;
        for (int32_t y = From; y <= To; ++y) {
            for (int32_t x = 0; x < FrameWidth; ++x) {
                colours.insert(frame.At(x, y));
            }
        }
        return colours;
    }
    GuardedFrame frame;
};

int CountOf(const std::set<int>& Colours, int From, int To) {
    int count = 0;
    for (int c = From; c <= To; ++c) {
        count += static_cast<int>(Colours.count(c));
    }
    return count;
}

// Only the palette's set colours and ramps are ever drawn.
void ExpectPaletteColoursOnly(const std::set<int>& Colours, int32_t Tick) {
    for (int c : Colours) {
        EXPECT_TRUE(c < 32 || (c >= 100 && c < 200)) << "colour " << c << " at tick " << Tick;
    }
}

TEST_F(CourseFrames, StartGridFromTheDriversSeat) {
    SetUpRace();
    RunSimulationTick(false, false);
    ASSERT_TRUE(DrawFrame(frame.Pixels(), NoSceneLock));
    EXPECT_TRUE(ColoursOfRows(101, 199).count(16)) << "no road";
    // The grid's cars ahead are seen from behind: several bright rear panels.
    EXPECT_GE(CountOf(ColoursOfRows(0, 199), 25, 30), 3);
    EXPECT_TRUE(ColoursOfRows(10, 17).count(31)); // HUD labels
    ExpectPaletteColoursOnly(ColoursOfRows(0, 199), 1);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(CourseFrames, AutopilotLapAlwaysShowsRoadAndSky) {
    SetUpRace();
    for (int32_t tick = 1; tick <= 700 && LapCount == 0; ++tick) {
        RunSimulationTick(false, true);
        if (tick % 10 != 0) {
            continue;
        }
        ASSERT_TRUE(DrawFrame(frame.Pixels(), NoSceneLock));
        // The driver sits on the road, so it shows below the horizon; the top rows stay sky.
        EXPECT_TRUE(ColoursOfRows(101, 199).count(16)) << "no road at tick " << tick;
        EXPECT_EQ(frame.At(399, 30), 100 + 30 * 99 / 199) << tick;
        ExpectPaletteColoursOnly(ColoursOfRows(0, 199), tick);
        ASSERT_TRUE(frame.GuardsIntact()) << tick;
    }
    EXPECT_EQ(LapCount, 1);
}

TEST_F(CourseFrames, WatchModeSeesTheField) {
    GameSettings.WatchOnly = 1;
    SetUpWatch();
    for (int32_t tick = 0; tick < 60; ++tick) {
        RunSimulationTick(true, false);
    }
    ASSERT_TRUE(DrawFrame(frame.Pixels(), NoSceneLock));
    // The field starts ahead of the free camera: car bodies show.
    EXPECT_GE(CountOf(ColoursOfRows(0, 199), 17, 22), 2);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(CourseFrames, DrawsBesideTheGameLogicThread) {
    ASSERT_EQ(DosCreateMutexSem(nullptr, &WorldMutex, 0, false), NO_ERROR);
    SetUpRace();
    std::thread gameLogic([] {
        for (int32_t tick = 0; tick < 300; ++tick) {
            DosRequestMutexSem(WorldMutex, SEM_INDEFINITE_WAIT);
            SteerByAutopilot();
            RaceStep();
            DosReleaseMutexSem(WorldMutex);
        }
    });
    const SceneLock worldLock = {
        [](void*) { return DosRequestMutexSem(WorldMutex, SEM_INDEFINITE_WAIT) == NO_ERROR; },
        [](void*) { DosReleaseMutexSem(WorldMutex); }, nullptr};
    int32_t drawn = 0;
    for (int32_t n = 0; n < 100; ++n) {
        drawn += DrawFrame(frame.Pixels(), worldLock);
    }
    gameLogic.join();
    EXPECT_EQ(drawn, 100);
    EXPECT_TRUE(frame.GuardsIntact());
    DosCloseMutexSem(WorldMutex);
}

} // namespace
