// Keeping a remembered window inside the screen: its size first, then its place.
#include "shell/window_place.h"

#include <gtest/gtest.h>

namespace {

// Members not set here stay zero, and the test compares just these four. Y counts upwards from the
// lower edge of the screen.
SWP Place(LONG X, LONG Y, LONG Width, LONG Height) {
    SWP place{};
    place.x = X;
    place.y = Y;
    place.cx = Width;
    place.cy = Height;
    return place;
}

TEST(KeepInsideScreen, AWindowThatWouldLeaveTheScreenIsBroughtBack) {
    const SIZEL least{108, 70};
    const SIZEL screen{1024, 768};
    struct Case {
        const char* What;
        SWP Wanted;
        SWP Kept;
    };
    // The farthest place allowed is screen minus size: 1024 - 500 = 524 across and 768 - 300 = 468
    // up. The oversized row depends on the size being cut first: at 1024 x 768 the only place left
    // is 0, 0.
    const Case cases[] = {
        {"inside stays", Place(50, 60, 500, 300), Place(50, 60, 500, 300)},
        {"right of the screen", Place(5000, 60, 500, 300), Place(524, 60, 500, 300)},
        {"below and left", Place(-300, -20, 500, 300), Place(0, 0, 500, 300)},
        {"half over the top", Place(10, 600, 500, 300), Place(10, 468, 500, 300)},
        {"larger than the screen", Place(-5, -5, 99999, 2000), Place(0, 0, 1024, 768)},
        {"too small to drive by", Place(10, 10, 3, 0), Place(10, 10, 108, 70)},
    };
    for (const Case& c : cases) {
        const SWP kept = KeepInsideScreen(c.Wanted, least, screen);
        EXPECT_EQ(kept.x, c.Kept.x) << c.What;
        EXPECT_EQ(kept.y, c.Kept.y) << c.What;
        EXPECT_EQ(kept.cx, c.Kept.cx) << c.What;
        EXPECT_EQ(kept.cy, c.Kept.cy) << c.What;
    }
}

} // namespace
