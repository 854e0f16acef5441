// The race held without the window system, the sound or the shell: this binary links world,
// sim, render, angles, files and platform_base alone, replays the committed race through them to
// its end state and draws its last picture.
#include "files/demo_replay.h"
#include "render/frame.h"
#include "render/raster.h"
#include "sim/race_run.h"
#include "world/world_loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(RaceLayers, ReplayTheCommittedRaceInStepAndDrawItsLastPicture) {
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto world = std::make_unique<RaceWorld>();
    std::string reason;
    ASSERT_TRUE(LoadRaceWorld(*world, std::string(source) + "/data", reason)) << reason;
    DemoReplay replay;
    ASSERT_TRUE(replay.Open(std::string(source) + "/tests/data/autopilot_race.demo",
                            world->CourseHash, reason))
        << reason;

    const auto run = std::make_unique<RaceRun>();
    const auto noRecord = std::make_unique<LapRecordType>();
    replay.SetUpRun(run->State, *noRecord);
    run->Source = &replay;
    ASSERT_TRUE(AddRaceWatcher(*run, replay));
    StartRun(*run, 0);
    int32_t ticks = 0;
    while (ticks <= 2000 && StepRun(*run, *world)) {
        ++ticks;
    }
    EXPECT_EQ(ticks, 2000);
    EXPECT_EQ(replay.Report.TicksPlayed.load(), 2000);
    // Every checksum on the way and the end entry's agree.
    EXPECT_EQ(replay.Report.FirstMismatchTick.load(), -1);
    EXPECT_TRUE(replay.Report.Finished.load());

    // Drawn from its snapshot alone: nothing of what the image held before shows through.
    const auto snapshot = std::make_unique<FrameSnapshot>();
    TakeFrameSnapshot(run->State, run->Viewer, run->Inputs, *snapshot);
    std::vector<uint8_t> onBlack(FrameBytes, 0);
    std::vector<uint8_t> onWhite(FrameBytes, 0xFF);
    DrawFrame(onBlack.data(), *world, *snapshot);
    DrawFrame(onWhite.data(), *world, *snapshot);
    EXPECT_EQ(onBlack, onWhite);
}

} // namespace
