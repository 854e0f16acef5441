// Whole frames of the shipped course along an autopilot lap, checked by what any frame must show.
#include "frame_guard.h"
#include "tool_run.h"
#include "tool_world.h"

#include "platform/dos.h"
#include "render/frame.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

class CourseFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(LoadToolWorld(*World, std::string(source) + "/data"));
    }
    // A race (or a watch run) from the start, begun and not yet stepped.
    void Begin(bool Watch, bool Autopilot) {
        ToolRunPlan plan;
        plan.Watch = Watch;
        plan.Autopilot = Autopilot;
        SetUpToolRun(*Tool, *World, plan);
        BeginToolRun(*Tool);
    }
    void Step() { ASSERT_TRUE(StepToolRun(*Tool)); }
    void Draw() {
        TakeFrameSnapshot(Run().State, Run().Viewer, Run().Inputs, *Snapshot);
        DrawFrame(frame.Pixels(), *World, *Snapshot);
    }
    RaceRun& Run() { return Tool->Run; }
    std::set<int> ColoursOfRows(int32_t From, int32_t To) {
        std::set<int> colours;
        for (int32_t y = From; y <= To; ++y) {
            for (int32_t x = 0; x < FrameWidth; ++x) {
                colours.insert(frame.At(x, y));
            }
        }
        return colours;
    }

    const std::unique_ptr<RaceWorld> World = std::make_unique<RaceWorld>();
    const std::unique_ptr<ToolRun> Tool = std::make_unique<ToolRun>();
    const std::unique_ptr<FrameSnapshot> Snapshot = std::make_unique<FrameSnapshot>();
    GuardedFrame frame;
};

// Counts distinct colours from From to To, not pixels: {25, 27, 40} with 25 to 30 gives 2.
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
    Begin(false, false);
    Step();
    Draw();
    EXPECT_TRUE(ColoursOfRows(101, 199).count(16)) << "no road";
    // The grid's cars ahead are seen from behind: several bright rear panels.
    EXPECT_GE(CountOf(ColoursOfRows(0, 199), 25, 30), 3);
    EXPECT_TRUE(ColoursOfRows(10, 17).count(31)); // HUD labels
    ExpectPaletteColoursOnly(ColoursOfRows(0, 199), 1);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(CourseFrames, AutopilotLapAlwaysShowsRoadAndSky) {
    Begin(false, true);
    const DriverState& driver = Run().State.Drivers[0];
    for (int32_t tick = 1; tick <= 700 && driver.LapCount == 0; ++tick) {
        Step();
        if (tick % 10 != 0) {
            continue;
        }
        Draw();
        // The driver sits on the road, so it shows below the horizon; the top rows stay sky.
        EXPECT_TRUE(ColoursOfRows(101, 199).count(16)) << "no road at tick " << tick;
        EXPECT_EQ(frame.At(399, 30), 100 + 30 * 99 / 199) << tick;
        ExpectPaletteColoursOnly(ColoursOfRows(0, 199), tick);
        ASSERT_TRUE(frame.GuardsIntact()) << tick;
    }
    EXPECT_EQ(driver.LapCount, 1);
}

TEST_F(CourseFrames, WatchModeSeesTheField) {
    Begin(true, false);
    for (int32_t tick = 0; tick < 60; ++tick) {
        Step();
    }
    Draw();
    // The field starts ahead of the free camera: car bodies show.
    EXPECT_GE(CountOf(ColoursOfRows(0, 199), 17, 22), 2);
    EXPECT_TRUE(frame.GuardsIntact());
}

// As the game's two threads do it: the steps under the lock, the snapshot under the lock, and
// the drawing outside it, beside the next steps (TSan watches the world they share).
TEST_F(CourseFrames, DrawsFromASnapshotBesideTheGameLogicThread) {
    HMTX lock = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &lock, 0, false), NO_ERROR);
    Begin(false, true);
    std::thread gameLogic([this, lock] {
        for (int32_t tick = 0; tick < 300; ++tick) {
            DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
            StepToolRun(*Tool);
            DosReleaseMutexSem(lock);
        }
    });
    int32_t drawn = 0;
    for (int32_t n = 0; n < 100; ++n) {
        if (DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT) != NO_ERROR) {
            break;
        }
        TakeFrameSnapshot(Run().State, Run().Viewer, Run().Inputs, *Snapshot);
        DosReleaseMutexSem(lock);
        DrawFrame(frame.Pixels(), *World, *Snapshot);
        drawn += frame.GuardsIntact();
    }
    gameLogic.join();
    EXPECT_EQ(drawn, 100);
    EXPECT_EQ(Run().State.StepTickCount, 299) << "the first step comes before the timer's count";
    DosCloseMutexSem(lock);
}

} // namespace
