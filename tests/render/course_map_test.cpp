// The course map: its cells, start line, cars and marker, its corner, and what stays readable
// over it.
#include "render/course_map.h"

#include "angles/angles.h"
#include "frame_guard.h"
#include "frame_state.h"
#include "render/frame.h"
#include "render/text.h"
#include "ring_course.h"
#include "sim/race_state.h"
#include "sim/race_viewer.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t Backdrop = 150;

// The map is drawn from the snapshot of a race (or a watch run) of the test's own, as a viewer
// of driver 0 sees it.
class CourseMap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildAngleTables(); }
    void SetUp() override {
        // Off-road everywhere but a ring of road round rows and columns 10 and 70 and the
        // start's stretch of row 3.
        std::memset(&World->Course, 0xFF, sizeof World->Course);
        for (int32_t i = 10; i <= 70; ++i) {
            SetRoad(i, 10);
            SetRoad(i, 70);
            SetRoad(10, i);
            SetRoad(70, i);
        }
        for (int32_t column = 30; column < 50; ++column) {
            SetRoad(column, 3);
        }
        // One driver and no other car yet.
        *State = {};
        State->DriverCount = 1;
        Driver().BestLapTime = NoBestLap;
    }
    void SetRoad(int32_t Column, int32_t Row) {
        World->Course.Rows[Row][Column / 8] &= static_cast<uint8_t>(~(1u << (Column % 8)));
    }
    DriverState& Driver() { return State->Drivers[0]; }
    PlayerCarState& Car() { return State->Drivers[0].PlayerCar; }
    std::vector<uint8_t> DrawWithMap(bool Shown) {
        RaceViewer viewer{};
        FrameSnapshot snapshot{};
        TakeFrameSnapshot(*State, viewer, Inputs, snapshot);
        snapshot.MapShown = Shown;
        DrawFrame(frame.Pixels(), *World, snapshot);
        return {frame.Pixels(), frame.Pixels() + FrameBytes};
    }
    // The map pixel of cell (Column, Row).
    uint8_t Cell(int32_t Column, int32_t Row) {
        return frame.At(CourseMapLeft + Column, CourseMapTop + CourseSize - 1 - Row);
    }
    bool OffRoad(int32_t Column, int32_t Row) const {
        return IsOffRoad(World->Course, Column, Row);
    }

    const std::unique_ptr<RaceWorld> World = EmptyWorld(Backdrop);
    const std::unique_ptr<RaceState> State = std::make_unique<RaceState>();
    TickInputs Inputs = TickInputsAtStart;
    GuardedFrame frame;
};

TEST_F(CourseMap, ShowsEveryCellTheStartLineTheCarsAndThePlayer) {
    Car().X = 2050; // cell (20, 70), heading along +x
    Car().Z = 7050;
    Car().Heading = 90;
    State->CarTable.Count = 2;
    State->CarTable.Cars[1] = {1050, 4050, 0, 0, 17}; // cell (10, 40)
    State->CarTable.Cars[2] = {7020, 1099, 0, 0, 22}; // cell (70, 10)
    DrawWithMap(true);
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const bool nearPlayer = std::abs(column - 20) <= 4 && std::abs(row - 70) <= 1;
            const bool car = (column == 10 && row == 40) || (column == 70 && row == 10);
            const bool line = column == 40 && row == 3;
            if (nearPlayer || car || line) {
                continue;
            }
            ASSERT_EQ(Cell(column, row), OffRoad(column, row) ? MapOffRoadColour : MapRoadColour)
                << "cell " << column << "," << row;
        }
    }
    // The line crosses the road at X 4080; the off-road cells of that column stay dark.
    EXPECT_EQ(Cell(40, 3), MapStartColour);
    EXPECT_EQ(Cell(40, 2), MapOffRoadColour);
    EXPECT_EQ(Cell(10, 40), 17);
    EXPECT_EQ(Cell(70, 10), 22);
    // The marker: a block on the car's cell and its heading to the right of it.
    for (int32_t dc = -1; dc <= 4; ++dc) {
        EXPECT_EQ(Cell(20 + dc, 70), MapPlayerColour) << dc;
    }
    EXPECT_EQ(Cell(19, 71), MapPlayerColour);
    EXPECT_EQ(Cell(21, 69), MapPlayerColour);
    EXPECT_EQ(Cell(23, 71), MapOffRoadColour) << "the heading line is one pixel wide";
    EXPECT_EQ(Cell(18, 70), MapRoadColour);
}

TEST_F(CourseMap, TheHeadingLinePointsTheWayTheCarFaces) {
    Car().X = 4050;
    Car().Z = 4050;
    const struct {
        int32_t heading, dc, dr; // the pixel four cells out along the heading
    } cases[] = {{0, 0, 4}, {90, 4, 0}, {180, 0, -4}, {270, -4, 0}, {45, 3, 3}, {225, -3, -3}};
    for (const auto& c : cases) {
        Car().Heading = c.heading;
        DrawWithMap(true);
        EXPECT_EQ(Cell(40 + c.dc, 40 + c.dr), MapPlayerColour) << c.heading;
        EXPECT_EQ(Cell(40 - c.dc, 40 - c.dr), MapOffRoadColour) << c.heading;
    }
}

TEST_F(CourseMap, StaysInTheLowerRightCornerUnderAnEighthOfThePicture) {
    Car().X = 8100; // on the map's corner: the marker is cut at the map's edge
    Car().Z = 0;
    Car().Heading = 135;
    const std::vector<uint8_t> without = DrawWithMap(false);
    const std::vector<uint8_t> with = DrawWithMap(true);
    int32_t left = FrameWidth, top = FrameHeight, right = -1, bottom = -1;
    for (int32_t i = 0; i < FrameBytes; ++i) {
        if (with[static_cast<size_t>(i)] != without[static_cast<size_t>(i)]) {
            left = std::min(left, i % FrameWidth);
            right = std::max(right, i % FrameWidth);
            top = std::min(top, i / FrameWidth);
            bottom = std::max(bottom, i / FrameWidth);
        }
    }
    EXPECT_EQ(left, CourseMapLeft);
    EXPECT_EQ(top, CourseMapTop);
    EXPECT_EQ(right, FrameWidth - 3);
    EXPECT_EQ(bottom, FrameHeight - 3);
    EXPECT_LE((right - left + 1) * (bottom - top + 1), FrameBytes / 8);
    EXPECT_TRUE(frame.GuardsIntact());
    EXPECT_EQ(Cell(81, 0), MapPlayerColour);
}

TEST_F(CourseMap, TheCrossHairAndTheHudStayReadableOverIt) {
    Driver().LapTime = 182;
    Driver().BestLapTime = 364;
    State->LapRecord.Ticks = 350;
    // The tick's cross-hair on the map's centre: (357, 157) of the image, 42 rows up.
    const CrossHairPoint p = {357, FrameHeight - 1 - 157};
    Inputs.Drivers[0].CrossHair = p;
    const std::vector<uint8_t> without = DrawWithMap(false);
    DrawWithMap(true);
    const int32_t row = FrameHeight - 1 - p.Y;
    ASSERT_GT(p.X - 10, CourseMapLeft);
    ASSERT_GT(row - 10, CourseMapTop);
    for (int32_t d = -10; d <= 10; ++d) {
        EXPECT_EQ(frame.At(p.X + d, row), ValueColour) << d;
        EXPECT_EQ(frame.At(p.X, row + d), ValueColour) << d;
    }
    // Above the map the picture is the one without it: the HUD rows and the record line.
    for (int32_t i = 0; i < CourseMapTop * FrameWidth; ++i) {
        ASSERT_EQ(frame.Pixels()[i], without[static_cast<size_t>(i)]) << "pixel " << i;
    }
}

TEST_F(CourseMap, InWatchModeTheMarkerIsTheCamera) {
    State->Watch = true;
    State->DriverCount = 0;
    State->CameraX = 5520;
    State->CameraZ = 220;
    State->CameraHeading = 270;
    Car().X = 2050;
    Car().Z = 2050;
    DrawWithMap(true);
    EXPECT_EQ(Cell(55, 2), MapCameraColour);
    EXPECT_EQ(Cell(51, 2), MapCameraColour); // its heading, to the left
    EXPECT_EQ(Cell(20, 20), MapOffRoadColour) << "no player's car in watch mode";
    // A camera flown off the course sits on the map's edge.
    State->CameraX = -3000;
    State->CameraZ = 99999;
    DrawWithMap(true);
    EXPECT_EQ(Cell(0, 81), MapCameraColour);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST_F(CourseMap, TheRecordLineSitsUnderTheBestLapOnceThereIsARecord) {
    Driver().BestLapTime = 364;
    DrawWithMap(false);
    for (int32_t y = 20; y < 28; ++y) {
        for (int32_t x = 218; x < 330; ++x) {
            ASSERT_EQ(frame.At(x, y), Backdrop) << x << "," << y;
        }
    }
    State->LapRecord.Ticks = 1092;
    DrawWithMap(false);
    std::vector<uint8_t> reference(FrameBytes, Backdrop);
    FrameBuffer = reference.data();
    DrawText(218, 20, LabelColour, "REC:");
    DrawText(266, 20, ValueColour, "01:00:00");
    for (int32_t y = 20; y < 28; ++y) {
        for (int32_t x = 218; x < 330; ++x) {
            ASSERT_EQ(frame.At(x, y), reference[static_cast<size_t>(y * FrameWidth + x)])
                << x << "," << y;
        }
    }
}

// The way round's chevrons: black, on the road, one at each mark and pointing along the way.
TEST_F(CourseMap, MarksTheWayRoundWithChevronsOnTheRoad) {
    PaveRing(World->Course);
    FindWayRound(World->Course, World->Route);
    ASSERT_GT(World->Route.MarkCount, 10);
    Car().X = 100; // on the grass in a corner, away from every chevron
    Car().Z = 8000;
    DrawWithMap(true);
    int32_t black = 0;
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            if (Cell(column, row) == MapWayColour) {
                ++black;
                EXPECT_FALSE(OffRoad(column, row)) << column << ", " << row;
            }
        }
    }
    for (int32_t n = 0; n < World->Route.MarkCount; ++n) {
        const WayRoundMark& m = World->Route.Marks[n];
        // The start line is drawn over them.
        if (m.Column != FinishLeft / CourseCellUnits) {
            EXPECT_EQ(Cell(m.Column, m.Row), MapWayColour) << "chevron " << n;
        }
    }
    EXPECT_GE(black, 2 * World->Route.MarkCount);
    // Along the straights the way runs +x: the arms lie a column back, one row either side.
    int32_t alongX = 0;
    for (int32_t n = 0; n < World->Route.MarkCount; ++n) {
        const WayRoundMark& m = World->Route.Marks[n];
        if (m.Heading == 90) {
            ++alongX;
            EXPECT_EQ(Cell(m.Column - 1, m.Row - 1), MapWayColour) << "chevron " << n;
            EXPECT_EQ(Cell(m.Column - 1, m.Row + 1), MapWayColour) << "chevron " << n;
        }
    }
    EXPECT_GT(alongX, 2);
}

} // namespace
