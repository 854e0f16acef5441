// How the render thread ends: every way out leaves it promptly, so the shutdown that waits for
// it never hangs.
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/render_thread.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(RenderThreadEnd, EveryWayOutEndsTheThread) {
    const struct {
        const char* Name;
        bool Running;
        int32_t Stop;
        bool StopWhileWaiting;
        bool CloseFrameEvent;
        bool PostFrame;
    } cases[] = {
        // The game-logic thread came and went before the render thread first looked.
        {"stop requested before the game ran", false, 1, false, false, false},
        {"stop requested while waiting for a step", true, 0, true, false, false},
        {"frame event closed", true, 0, false, true, false},
        {"image buffer refused", true, 0, false, false, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(DosCreateEventSem(nullptr, &FrameEvent, 0, false), NO_ERROR);
        ASSERT_EQ(DosCreateMutexSem(nullptr, &WorldMutex, 0, false), NO_ERROR);
        DisplayState = DisplayStateRecord{}; // no DIVE instance: every access is refused
        GameRunning = c.Running;
        StopRequested = c.Stop;
        if (c.CloseFrameEvent) {
            DosCloseEventSem(FrameEvent);
        }
        if (c.PostFrame) {
            DosPostEventSem(FrameEvent);
        }
        std::packaged_task<void()> body(
            [] { RenderThread(reinterpret_cast<uintptr_t>(&DisplayState)); });
        std::future<void> ended = body.get_future();
        std::thread thread(std::move(body));
        if (c.StopWhileWaiting) {
            std::this_thread::sleep_for(100ms);
            StopRequested = 1;
        }
        const bool endedInTime = ended.wait_for(5s) == std::future_status::ready;
        EXPECT_TRUE(endedInTime) << c.Name;
        if (!endedInTime) {
            StopRequested = 1; // let it go, so the test can end
        }
        thread.join();
        EXPECT_EQ(FrameCount.load(), 0) << c.Name;
        DosCloseEventSem(FrameEvent);
        DosCloseMutexSem(WorldMutex);
    }
}

} // namespace
