// The way round: on every shipped course each road cell leads, in either state of the lap rule,
// to the finish through the checkpoint, with the distance to go falling on the way; its chevrons
// lie on the road; a course without a lap has no way round anywhere and says where it breaks.
#include "world/way_round.h"

#include "ring_course.h"
#include "shipped_course.h"
#include "way_walk.h"
#include "world/course.h"
#include "world/lap_marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class ShippedWayRound : public ::testing::TestWithParam<const char*> {
  protected:
    const std::unique_ptr<RaceWorld> World = LoadShippedWorld(GetParam());
};

// The most the distance to go may rise from one step of a walk to the next: the cells' own
// distances never rise along the way, only their refinement within a cell wavers.
constexpr int32_t Wavering = 10;

TEST_P(ShippedWayRound, EveryRoadCellLeadsToTheFinishThroughTheCheckpoint) {
    ASSERT_NE(World, nullptr);
    const WayRound& route = World->Route;
    ASSERT_TRUE(route.Found);
    EXPECT_GT(route.LapLength, 10000);
    int32_t walks = 0;
    for (const bool passed : {false, true}) {
        for (int32_t row = 0; row < CourseSize; ++row) {
            for (int32_t column = 0; column < CourseSize; ++column) {
                const int32_t x = column * CourseCellUnits + CourseCellUnits / 2;
                const int32_t z = row * CourseCellUnits + CourseCellUnits / 2;
                // Once the checkpoint is behind, the finish zone has ended the lap.
                if (IsOffRoad(World->Course, column, row) || (passed && InFinishZone(x, z))) {
                    continue;
                }
                const std::string where = std::to_string(column) + ", " + std::to_string(row) +
                                          (passed ? " past the checkpoint" : "");
                ASSERT_TRUE(PlaceOnWayRound(route, passed, x, z).OnWay) << where;
                const WayWalk walk = WalkTheWayRound(route, x, z, passed);
                ASSERT_TRUE(walk.ReachedFinish) << where;
                EXPECT_TRUE(passed || walk.PassedCheckpoint) << where;
                // A driver following the headings keeps to the road but for a corner's cut.
                EXPECT_LE(walk.LongestOffRoad, 4) << where;
                bool behind = passed;
                int32_t last = -1;
                for (const WayPoint& p : walk.Points) {
                    behind = behind || AtCheckpoint(p.X, p.Z);
                    const WayRoundPlace place = PlaceOnWayRound(route, behind, p.X, p.Z);
                    if (!place.OnWay) {
                        continue;
                    }
                    ASSERT_TRUE(last < 0 || place.ToGo <= last + Wavering)
                        << where << ": " << place.ToGo << " after " << last << " at " << p.X << ", "
                        << p.Z;
                    last = place.ToGo;
                }
                ++walks;
            }
        }
    }
    EXPECT_GT(walks, 2000);
}

// A lap from the line, the way round's own, enters the sectors one after the other.
TEST_P(ShippedWayRound, ALapFromTheLineGoesThroughTheSectorsInOrder) {
    ASSERT_NE(World, nullptr);
    const WayRound& route = World->Route;
    const WayWalk walk = WalkTheWayRound(route, FinishLeft + 50, 300, false);
    ASSERT_TRUE(walk.ReachedFinish);
    int32_t next = 0;
    bool behind = false;
    for (const WayPoint& p : walk.Points) {
        behind = behind || AtCheckpoint(p.X, p.Z);
        const WayRoundPlace place = PlaceOnWayRound(route, behind, p.X, p.Z);
        if (!place.OnWay) {
            continue;
        }
        EXPECT_GE(place.Sector, next - 1) << "went back a sector at " << p.X << ", " << p.Z;
        EXPECT_LE(place.Sector, next) << "left out a sector at " << p.X << ", " << p.Z;
        if (place.Sector == next) {
            ++next;
        }
    }
    EXPECT_EQ(next, WayRoundSectors);
    // Behind the line, still to cross it at the start, a car is in the last sector of no lap.
    EXPECT_EQ(PlaceOnWayRound(route, false, 4000, 300).Sector, WayRoundSectors - 1);
    EXPECT_GT(PlaceOnWayRound(route, false, 4000, 300).ToGo, route.LapLength);
}

TEST_P(ShippedWayRound, ItsChevronsStandOnTheRoadOffTheLine) {
    ASSERT_NE(World, nullptr);
    const WayRound& route = World->Route;
    EXPECT_GE(route.MarkCount, 20);
    for (int32_t n = 0; n < route.MarkCount; ++n) {
        const WayRoundMark& m = route.Marks[n];
        EXPECT_FALSE(IsOffRoad(World->Course, m.Column, m.Row)) << "chevron " << n;
        EXPECT_FALSE(InFinishZone(m.Column * CourseCellUnits + 50, m.Row * CourseCellUnits + 50))
            << "chevron " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, ShippedWayRound,
                         ::testing::Values("data", "data/courses/downs", "data/courses/docks"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             const std::string folder = Info.param;
                             return folder == "data" ? std::string("loop")
                                                     : folder.substr(folder.rfind('/') + 1);
                         });

void Block(CourseGrid& Course, int32_t Column, int32_t Row) {
    Course.Rows[Row][Column / 8] |= static_cast<uint8_t>(1u << (Column % 8));
}

struct BrokenRing {
    const char* What;
    void (*Break)(CourseGrid&);
    WayRoundGap Gap;
    int32_t Column;
    int32_t Row;
};

const BrokenRing BrokenRings[] = {
    {"whole", [](CourseGrid&) {}, WayRoundGap::None, -1, -1},
    {"gap before the checkpoint",
     [](CourseGrid& C) {
         for (int32_t column = 66; column <= 70; ++column) {
             Block(C, column, 31);
         }
     },
     WayRoundGap::EndsShortOfCheckpoint, 70, 30},
    {"gap after the checkpoint",
     [](CourseGrid& C) {
         for (int32_t column = 10; column <= 14; ++column) {
             Block(C, column, 31);
         }
     },
     WayRoundGap::EndsShortOfFinish, 10, 32},
    {"line on the grass",
     [](CourseGrid& C) {
         for (int32_t row = 0; row <= 5; ++row) {
             for (int32_t column = 40; column <= 43; ++column) {
                 Block(C, column, row);
             }
         }
     },
     WayRoundGap::FinishOffRoad, 41, 0},
};

TEST(WayRound, AmongRingRoadsOnlyAWholeOneHasAWayRound) {
    BuildAngleTables();
    const auto route = std::make_unique<WayRound>();
    auto course = std::make_unique<CourseGrid>();
    for (const BrokenRing& ring : BrokenRings) {
        PaveRing(*course);
        ring.Break(*course);
        FindWayRound(*course, *route);
        const bool whole = ring.Gap == WayRoundGap::None;
        EXPECT_EQ(route->Found, whole) << ring.What;
        EXPECT_EQ(route->Gap, ring.Gap) << ring.What;
        EXPECT_EQ(route->GapColumn, ring.Column) << ring.What;
        EXPECT_EQ(route->GapRow, ring.Row) << ring.What;
        EXPECT_EQ(route->MarkCount > 0, whole) << ring.What;
        // Without a way round no cell has one, so no lap can be clean anywhere.
        EXPECT_EQ(PlaceOnWayRound(*route, false, 5000, 300).OnWay, whole) << ring.What;
        EXPECT_EQ(PlaceOnWayRound(*route, true, 6800, 3000).OnWay, whole) << ring.What;
    }
}

} // namespace
