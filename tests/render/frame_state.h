// What a test draws from, owned by the test: a world of its own (no scenery, all road, every
// backdrop row in one colour, a car model of the test's choosing) and a snapshot of a race
// before its first lap, the cross-hair at rest.
#pragma once

#include "frame_guard.h"
#include "render/frame.h"
#include "render/raster.h"
#include "render/text.h"
#include "sim/laps.h"
#include "world/polygon.h"
#include "world/race_world.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Zeroed, so the grid is all road and the car model draws nothing until a test gives it one.
inline std::unique_ptr<RaceWorld> EmptyWorld(uint8_t Backdrop) {
    auto world = std::make_unique<RaceWorld>();
    std::fill_n(world->BackdropColour, BackdropRows, Backdrop);
    return world;
}

// A stand-in car model in drawing units: nine upright panels side by side, 150 wide and 400
// high, so that every part shows on its own. Wheels (1..4) are grey and reach 5000, the sides
// (5, 6) light red; 7 and 8 take the car's colour, 9 (one-sided, facing back) the bright one.
inline void UsePanelCarModel(RaceWorld& World) {
    for (int32_t m = 0; m < CarModelParts; ++m) {
        const int32_t left = -900 + 200 * m;
        WorldPolygon& part = World.CarModel[m];
        part = {};
        part.VertexCount = 4;
        const int32_t xs[4] = {left, left, left + 150, left + 150};
        const int32_t ys[4] = {0, 400, 400, 0};
        std::copy_n(xs, 4, part.X);
        std::copy_n(ys, 4, part.Y);
        part.Extent = 150;
        part.Facing = m == 8 ? 0 : -1;
        part.ViewDistance = m < 4 ? 5000 : 10000;
        part.Colour = m < 4 ? 24 : 28;
    }
}

// A race's first frame as the HUD shows it: no lap done, no record, no other car.
inline FrameSnapshot SnapshotBeforeTheFirstLap() {
    FrameSnapshot snapshot{};
    snapshot.Hud.BestLapTime = NoBestLap;
    snapshot.CrossHair = CrossHairAtRest;
    return snapshot;
}

// Every pixel a plain text call over a Backdrop would set in Colour is Colour in Frame: the
// text stands there, whatever is drawn around it.
inline bool ShowsText(GuardedFrame& Frame, uint8_t Backdrop, int32_t X, int32_t Y, uint8_t Colour,
                      const char* Text) {
    std::vector<uint8_t> reference(FrameBytes, Backdrop);
    FrameBuffer = reference.data();
    DrawText(X, Y, Colour, Text);
    FrameBuffer = Frame.Pixels();
    bool any = false;
    for (size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == Colour && Frame.Pixels()[i] != Colour) {
            return false;
        }
        any = any || reference[i] == Colour;
    }
    return any;
}
