// The ghost car in the scene: stippled in a colour no car has, in its place among the cars, and
// only while it is present and within reach.
#include "angles/angles.h"
#include "frame_guard.h"
#include "frame_state.h"
#include "render/scene.h"
#include "sim/computer_cars.h"
#include "sim/lap_records.h"
#include "world/world_loading.h"

#include <algorithm>
#include <memory>

namespace {

class Ghost : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    void SetUp() override { ScaleCarModel(WorldScale, World->CarModel); } // the shipped model
    // The start's view along +x, over the cars and the ghost as they are set.
    std::vector<uint8_t> Draw() {
        RenderScene(*World, {4000, 20, 300, 90}, Cars, GhostCar);
        return {frame.Pixels(), frame.Pixels() + FrameBytes};
    }
    void AddCar(int32_t X, int32_t Z) { Cars.Cars[++Cars.Count] = {X, Z, 90, 0, CarColours[1]}; }

    const std::unique_ptr<RaceWorld> World = EmptyWorld(150);
    GuardedFrame frame;
    CarTableType Cars{};
    GhostCarState GhostCar{};
};

std::vector<int32_t> Differences(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < FrameBytes; ++i) {
        if (A[static_cast<size_t>(i)] != B[static_cast<size_t>(i)]) {
            at.push_back(i);
        }
    }
    return at;
}

TEST_F(Ghost, IsStippledInItsOwnColour) {
    const std::vector<uint8_t> empty = Draw();
    GhostCar = {true, 4150, 300, 90};
    const std::vector<uint8_t> ghost = Draw();
    const std::vector<int32_t> changed = Differences(empty, ghost);
    ASSERT_GT(changed.size(), 200u) << "the ghost is not in view";
    int32_t body = 0;
    for (const int32_t i : changed) {
        const int32_t x = i % FrameWidth;
        const int32_t y = i / FrameWidth;
        ASSERT_EQ((x + y) % 2, 1) << "pixel " << x << "," << y << " hides what lies behind";
        const uint8_t colour = ghost[static_cast<size_t>(i)];
        body += colour == GhostBodyColour || colour == GhostBodyColour + 8;
    }
    EXPECT_GT(body, 20) << "of " << changed.size();
    // No car is drawn in the ghost's colours.
    for (const uint8_t colour : CarColours) {
        EXPECT_NE(colour, GhostBodyColour);
        EXPECT_NE(colour + 8, GhostBodyColour);
    }
    EXPECT_TRUE(frame.GuardsIntact());
}

// Whether it is shown at all is the snapshot's to say: a hidden ghost comes as one not present.
TEST_F(Ghost, IsLeftOutWhenGoneOrOutOfReach) {
    const std::vector<uint8_t> empty = Draw();
    const struct {
        const char* what;
        GhostCarState ghost;
    } cases[] = {
        {"past its line", {false, 4300, 300, 90}},
        {"beyond the cars' reach", {true, 4000 + CarDrawDistance / WorldScale + 1, 300, 90}},
    };
    for (const auto& c : cases) {
        GhostCar = c.ghost;
        EXPECT_TRUE(Differences(empty, Draw()).empty()) << c.what;
    }
}

// Driving on the ghost's line: a ghost that would cover more than a quarter of the picture is
// not drawn at all, and nearer than that it thins, so it fades in as it draws away.
TEST_F(Ghost, NeverBlindsAndFadesInAsItDrawsAway) {
    const std::vector<uint8_t> empty = Draw();
    GhostCar = {true, 4000, 300, 90};
    EXPECT_TRUE(Differences(empty, Draw()).empty()) << "drawn from the camera's own place";
    bool thinner = false;
    int32_t farthestHidden = -1;
    for (int32_t x = 4000; x <= 4600; x += 5) {
        GhostCar = {true, x, 300, 90};
        const std::vector<int32_t> changed = Differences(empty, Draw());
        EXPECT_LE(static_cast<int32_t>(changed.size()), FrameBytes / 8) << "ghost at " << x;
        if (changed.empty()) {
            farthestHidden = x;
        }
        // One in four or fewer: every drawn pixel on an odd row.
        const bool sparse =
            !changed.empty() && std::all_of(changed.begin(), changed.end(),
                                            [](int32_t i) { return i / FrameWidth % 2 == 1; });
        thinner = thinner || sparse;
    }
    EXPECT_GT(farthestHidden, 4000) << "hidden only where it is";
    EXPECT_TRUE(thinner) << "never thinned on its way in";
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(Ghost, TakesItsPlaceAmongTheCarsFarToNear) {
    // A car right in front of the ghost covers it; a ghost in front of the car shows through.
    AddCar(4200, 300);
    const std::vector<uint8_t> carOnly = Draw();
    Cars.Count = 0;
    const std::vector<uint8_t> empty = Draw();
    const std::vector<int32_t> carPixels = Differences(empty, carOnly);
    ASSERT_FALSE(carPixels.empty());

    AddCar(4200, 300);
    GhostCar = {true, 4400, 300, 90};
    const std::vector<uint8_t> ghostBehind = Draw();
    for (const int32_t i : carPixels) {
        ASSERT_EQ(ghostBehind[static_cast<size_t>(i)], carOnly[static_cast<size_t>(i)])
            << "the ghost behind painted over the car at pixel " << i;
    }
    GhostCar = {true, 4120, 300, 90};
    const std::vector<uint8_t> ghostInFront = Draw();
    const auto overCar = std::count_if(carPixels.begin(), carPixels.end(), [&](int32_t i) {
        return ghostInFront[static_cast<size_t>(i)] != carOnly[static_cast<size_t>(i)];
    });
    EXPECT_GT(overCar, 0) << "the ghost in front was hidden by the car";
}

} // namespace
