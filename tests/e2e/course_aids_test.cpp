// The course map, the way back to the road and the lap record in the whole game, headless: the
// M key and the menu items, what they leave in the preferences, Backspace, and the record line.
#include "game_session.h"

#include "files/lap_record_file.h"
#include "platform/dos.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/game_race.h"
#include "shell/resources.h"
#include "sim/back_to_road.h"
#include "sim/race_state.h"
#include "world/course.h"
#include "world/course_hash.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// The start line's pixel on the map: column 40, row 3 of the course.
constexpr int StartLineX = 400 - 82 - 2 + 40;
constexpr int StartLineY = 200 - 82 - 2 + 81 - 3;

uint32_t Rgb(int Colour) {
    PaletteEntry palette[PaletteEntries];
    BuildPalette(palette);
    return static_cast<uint32_t>(palette[Colour].Red) << 16 |
           static_cast<uint32_t>(palette[Colour].Green) << 8 | palette[Colour].Blue;
}

bool MapShows(bool Shown) {
    return GameSession::WaitFor([Shown] {
        const ClientView view = GameSession::LookAtClient();
        return view.Width == 400 &&
               (view.Pixels.at(StartLineY * 400 + StartLineX) == Rgb(31)) == Shown;
    });
}

void StartRace() {
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor([] { return GameRunning.load(); }));
    ASSERT_TRUE(GameSession::WaitFor([] { return TickCount.load() > 2; }));
}

class CourseAids : public GameSession {
  protected:
    std::filesystem::path Preferences() const {
        return Folder / "config" / "kartloop" / "kartloop.conf";
    }
    std::string ReadPreferences() const {
        std::ifstream in(Preferences());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(CourseAids, TheMapKeyAndTheMenuItemsSwitchAndAreRemembered) {
    const int exitCode = RunGame([this] {
        StartRace();
        EXPECT_TRUE(MapShows(false)) << "the map is off at the first start";
        PressKey(SDLK_m);
        EXPECT_TRUE(WaitForTitle("Course map on"));
        EXPECT_TRUE(MapShows(true));
        EXPECT_NE(ReadPreferences().find("map = on\n"), std::string::npos);
        OnMainThread(
            [] { WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(CmdGhostCar, 0), 0); });
        EXPECT_TRUE(WaitForTitle("Ghost car off"));
        OnMainThread(
            [] { WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(CmdCourseMap, 0), 0); });
        EXPECT_TRUE(WaitForTitle("Course map off"));
        EXPECT_TRUE(MapShows(false));
        PressKey(SDLK_m, KMOD_LSHIFT);
        EXPECT_TRUE(WaitForTitle("Course map on"));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    // The window's place is remembered beside them.
    const std::string remembered = ReadPreferences();
    EXPECT_NE(remembered.find("map = on\n"), std::string::npos) << remembered;
    EXPECT_NE(remembered.find("ghost = off\n"), std::string::npos) << remembered;
    EndProcess();
}

// The frame-rate report comes every 40 ticks; one due just after a notice waits until the
// notice has been up for 40 ticks, so the player can read it. The notice comes 30 ticks after
// a report, where without the wait the next report would replace it 10 ticks later.
TEST_F(CourseAids, ANoticeStaysUpForAWholeFrameRateInterval) {
    const int exitCode = RunGame([] {
        StartRace();
        ASSERT_TRUE(WaitFor([] { return Title().find(" Fps") != std::string::npos; }));
        const int32_t reported = TickCount.load();
        ASSERT_TRUE(WaitFor([reported] { return TickCount.load() >= reported + 30; }));
        PressKey(SDLK_m);
        ASSERT_TRUE(WaitForTitle("Course map on"));
        // At or after the notice's own tick; sampling late only shortens the span measured.
        const int32_t seen = TickCount.load();
        ASSERT_TRUE(WaitFor([] { return Title() != "Course map on"; }));
        const int32_t replaced = TickCount.load();
        EXPECT_GE(replaced - seen, 30) << "replaced by: " << Title();
        EXPECT_NE(Title().find(" Fps"), std::string::npos) << Title();
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(CourseAids, TheMapRememberedOnIsThereFromTheStart) {
    std::filesystem::create_directories(Preferences().parent_path());
    std::ofstream(Preferences()) << "map = on\n";
    const int exitCode = RunGame([] {
        StartRace();
        EXPECT_TRUE(MapShows(true));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(CourseAids, BackspacePutsTheCarBackOnTheRoad) {
    const int exitCode = RunGame([] {
        StartRace();
        const CourseGrid& course = GameRace().World.Course;
        DriverState& driver = GameRace().Run.State.Drivers[0];
        RoadCellRecord expected{};
        UnderWorldLock([&] {
            ASSERT_TRUE(IsOffRoad(course, 0, 0));
            expected = driver.LastRoadCell;
            driver.PlayerCar.X = 50; // the course's corner, far out in the field
            driver.PlayerCar.Z = 50;
        });
        ASSERT_TRUE(WaitFor([&driver] {
            int32_t ticks = 0;
            UnderWorldLock([&] { ticks = driver.OffRoadTicks; });
            return ticks > 0;
        }));
        PressKey(SDLK_BACKSPACE);
        EXPECT_TRUE(WaitForTitle("Back on the road"));
        UnderWorldLock([&] {
            EXPECT_EQ(driver.PlayerCar.X / 100, expected.Column);
            EXPECT_EQ(driver.PlayerCar.Z / 100, expected.Row);
            EXPECT_FALSE(IsOffRoad(course, driver.PlayerCar.X / 100, driver.PlayerCar.Z / 100));
        });
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

TEST_F(CourseAids, TheCoursesRecordIsShownUnderTheBestLap) {
    auto file = std::make_unique<LapRecordFile>();
    file->CourseHash = CourseHash("");
    file->Title = "shipped";
    file->Record.Ticks = file->Record.Path.Ticks = 1092;
    for (int32_t t = 0; t <= 1092; ++t) {
        file->Record.Path.Points[t] = {4000, 300, 90};
    }
    const std::vector<uint8_t> bytes = EncodeLapRecord(*file);
    const std::filesystem::path folder = Folder / "data-home" / "kartloop" / "records";
    std::filesystem::create_directories(folder);
    std::ofstream(LapRecordFileName(folder, CourseHash("")), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const int exitCode = RunGame([] {
        StartRace();
        EXPECT_TRUE(WaitFor([] {
            // "REC:" in white at (218, 20): its first column's set pixels.
            const ClientView view = LookAtClient();
            return view.Width == 400 && view.Pixels.at(20 * 400 + 218 + 1) == Rgb(31);
        }));
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

} // namespace
