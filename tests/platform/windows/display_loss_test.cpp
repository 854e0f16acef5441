// A lost display found by several threads at once: one line, exit code 1.
#include "platform/windows/display_loss.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Every thread that talks to the server (the display thread, a blit, a pointer query) meets
// the broken connection on its own, and may do so while another is still saying so.
[[noreturn]] void LoseTheDisplayOnManyThreadsAtOnce() {
    EndProcessOnDisplayLoss();
    const XIOErrorHandler handler = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(handler);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            while (!go.load()) {
            }
            handler(nullptr);
        });
    }
    go.store(true);
    handler(nullptr);
    std::abort(); // the handler came back
}

TEST(DisplayLoss, FoundByManyThreadsIsSaidOnceAndEndsWithExitCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int round = 0; round < 20; ++round) {
        EXPECT_EXIT(LoseTheDisplayOnManyThreadsAtOnce(), testing::ExitedWithCode(1),
                    "^Display lost: the connection to the display has ended, the game stops\n$")
            << "round " << round;
    }
}

} // namespace
