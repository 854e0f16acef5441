// Composes one frame from the scene, the HUD, the cross-hair and the debug overlays.
#include "render/frame.h"

#include "render/raster.h"
#include "render/text.h"
#include "sim/laps.h"
#include "sim/race_progress.h"
#include "sim/tick_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t TopSpeedShown = 600;
constexpr uint8_t SpeedBarBackground = 17;
constexpr uint8_t SpeedBarFill = 26;
constexpr int32_t CrossHairReach = 10;
constexpr uint8_t BoardColour = 0;       // black in the 16-colour set
constexpr uint8_t BoardTitleColour = 14; // yellow

static_assert(CrossHairAtRest.X == FrameWidth / 2 && CrossHairAtRest.Y == FrameHeight / 2,
              "a pointer at rest on the screen's centre is drawn at the image's centre");

// Value x Numerator div Denominator, truncating; a screen that reports no size counts as one
// pixel, and the result is held far enough out that the cross-hair's +-10 cannot overflow.
int32_t Scale(int32_t Value, int32_t Numerator, int32_t Denominator) {
    const int64_t scaled = int64_t{Value} * Numerator / std::max(Denominator, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, -1000000, 1000000));
}

// The stick's deflection from its rest count mapped round the view axis (199 and 99, so that a
// centred stick sits on it). An axis that reads 0 at rest is not there and stays centred, as
// the controls take it.
int32_t StickPosition(int32_t Offset, int32_t Centre, int32_t Axis, int32_t Last) {
    if (Centre <= 0) {
        return Axis;
    }
    return ClipToRange(Offset * Axis / Centre + Axis, 0, Last);
}

void DrawSpeedBar(int32_t Speed) {
    if (Speed <= 0 || Speed > TopSpeedShown) {
        return;
    }
    for (int32_t y = 2; y <= 8; ++y) {
        FillSpan(y, 0, TopSpeedShown / 2 - 1, SpeedBarBackground);
        if (Speed / 2 > 0) {
            FillSpan(y, 0, Speed / 2 - 1, SpeedBarFill);
        }
    }
}

// The viewer's car is slot 0 and is not drawn; every other car still in the race follows in
// slot order, so with one driver the table is the race's own.
void OthersAsSeenBy(const RaceState& State, int32_t Slot, CarTableType& Cars) {
    Cars = {};
    Cars.Cars[0] = State.CarTable.Cars[Slot];
    int32_t next = 1;
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        if (slot != Slot && !CarGone(State.CarTable, slot)) {
            Cars.Cars[next++] = State.CarTable.Cars[slot];
        }
    }
    Cars.Count = next - 1;
}

void ReadMap(const RaceState& State, const RaceViewer& Viewer, const CarTableType& Cars,
             CourseMapView& Map) {
    Map = {};
    Map.CarCount = ClipToRange(Cars.Count, 0, MaxComputerCars);
    for (int32_t slot = 1; slot <= Map.CarCount; ++slot) {
        Map.Cars[slot - 1] = {Cars.Cars[slot].X, Cars.Cars[slot].Z, Cars.Cars[slot].Colour};
    }
    Map.Watching = State.Watch;
    if (State.Watch) {
        Map.MarkerX = State.CameraX;
        Map.MarkerZ = State.CameraZ;
        Map.MarkerHeading = State.CameraHeading;
        return;
    }
    const PlayerCarState& car = State.Drivers[Viewer.Slot].PlayerCar;
    Map.MarkerX = car.X;
    Map.MarkerZ = car.Z;
    Map.MarkerHeading = car.Heading;
}

HudValues HudOf(const RaceState& State, int32_t Slot) {
    const DriverState& driver = State.Drivers[Slot];
    HudValues hud{driver.LapCount, driver.LapTime, driver.BestLapTime, driver.PlayerCar.Speed,
                  State.LapRecord.Ticks};
    if (!State.Watch && State.Laps > 0) {
        hud.Laps = State.Laps;
        hud.LapShown = std::min(State.Progress[Slot].CleanLaps + 1, State.Laps);
        hud.Place = PlaceOf(State, Slot);
        hud.Cars = State.CarTable.Count + 1;
    }
    return hud;
}

// "n/N", the lap of a race of laps being driven, or the place among the cars.
void DrawOfCount(int32_t X, int32_t Y, int32_t Value, int32_t Count) {
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(Value), static_cast<int>(Count));
    DrawText(X, Y, ValueColour, text);
}

} // namespace

void TakeFrameSnapshot(const RaceState& State, const RaceViewer& Viewer, const TickInputs& Inputs,
                       FrameSnapshot& Snapshot) {
    Snapshot.Watch = State.Watch;
    Snapshot.Camera = {Viewer.CameraX, Viewer.CameraY, Viewer.CameraZ, Viewer.CameraHeading};
    const int32_t slot = State.Watch ? 0 : Viewer.Slot;
    if (State.Watch) {
        Snapshot.Cars = State.CarTable;
        Snapshot.Ghost = {};
    } else {
        OthersAsSeenBy(State, slot, Snapshot.Cars);
        Snapshot.Ghost = State.Drivers[slot].GhostCar;
    }
    Snapshot.Hud = HudOf(State, slot);
    ReadMap(State, Viewer, Snapshot.Cars, Snapshot.Map);
    Snapshot.CrossHair = Inputs.Drivers[slot].CrossHair;
    TakeRaceOverlay(State, slot, Snapshot.Race);
}

// The HUD's clocks stop at 99:59:99: from 100 minutes on the tens of minutes would run past "9"
// and a lap left running would read ":0:43:90".
constexpr int32_t HundredMinutesTicks = 100 * 60 * LapClockTicksPerTenSeconds / 10;

void DrawHudTime(int32_t X, int32_t Y, int32_t Ticks) {
    if (Ticks >= HundredMinutesTicks) {
        DrawText(X, Y, ValueColour, "99:59:99");
    } else {
        DrawTime(X, Y, Ticks, ValueColour);
    }
}

void DrawHud(const HudValues& Values) {
    DrawText(10, 10, LabelColour, "LAP:");
    if (Values.Laps > 0) {
        DrawOfCount(50, 10, Values.LapShown, Values.Laps);
        DrawText(10, 20, LabelColour, "POS:");
        DrawOfCount(50, 20, Values.Place, Values.Cars);
    } else {
        const char lap[] = {static_cast<char>('0' + Values.LapCount / 10),
                            static_cast<char>('0' + Values.LapCount % 10)};
        DrawCharacters(50, 10, ValueColour, lap, sizeof lap);
    }
    DrawText(90, 10, LabelColour, "TIME:");
    DrawHudTime(138, 10, Values.LapTime);
    if (Values.BestLapTime != NoBestLap) {
        DrawText(218, 10, LabelColour, "BEST:");
        DrawHudTime(266, 10, Values.BestLapTime);
    }
    // The course's record sits under the race's best, so the two are read together.
    if (Values.RecordLap > 0) {
        DrawText(218, 20, LabelColour, "REC:");
        DrawHudTime(266, 20, Values.RecordLap);
    }
    DrawSpeedBar(Values.Speed);
}

CrossHairPoint CrossHairOfStick(const JoystickReading& Stick) {
    return {StickPosition(Stick.X - Stick.XCentre, Stick.XCentre, ScreenCentreX, FrameWidth - 1),
            StickPosition(Stick.YCentre - Stick.Y, Stick.YCentre, ScreenCentreY, FrameHeight - 1)};
}

CrossHairPoint CrossHairOfPointer(const PointerReading& Pointer) {
    return {Scale(Pointer.X, FrameWidth, Pointer.ScreenWidth),
            Scale(Pointer.Y, FrameHeight, Pointer.ScreenHeight)};
}

void DrawCrossHair(CrossHairPoint Point) {
    const int32_t bottom = FrameHeight - 1;
    const int32_t right = FrameWidth - 1;
    FillSpan(bottom - ClipToRange(Point.Y, 0, bottom),
             ClipToRange(Point.X - CrossHairReach, 0, right),
             ClipToRange(Point.X + CrossHairReach, 0, right), ValueColour);
    const int32_t column = ClipToRange(Point.X, 0, right);
    const int32_t from = ClipToRange(Point.Y - CrossHairReach, 0, bottom);
    const int32_t to = ClipToRange(Point.Y + CrossHairReach, 0, bottom);
    for (int32_t r = from; r <= to; ++r) {
        PutPixel(column, bottom - r, ValueColour);
    }
}

void DrawSoundTrace(const uint8_t* Bytes, int32_t Count, uint8_t Colour) {
    const int32_t count = std::min(Count, SoundTraceDots);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = Bytes[2 * i] >> 1;
        FrameBuffer[row * FrameWidth + i] = Colour;
    }
}

void DrawBoard(const BoardText& Board) {
    const int32_t count = ClipToRange(Board.Count, 0, MaxBoardLines);
    if (count == 0) {
        return;
    }
    constexpr int32_t lineHeight = 12;
    const int32_t top = FrameHeight / 2 - count * lineHeight / 2 - 4;
    const int32_t bottom = top + count * lineHeight + 4;
    for (int32_t row = top; row < bottom; ++row) {
        FillSpan(row, 4, FrameWidth - 5, BoardColour);
    }
    for (int32_t line = 0; line < count; ++line) {
        const char* text = Board.Lines[line];
        const auto length = static_cast<int32_t>(strnlen(text, BoardLineChars));
        DrawCharacters(FrameWidth / 2 - 4 * length, top + 4 + line * lineHeight,
                       line == 0 ? BoardTitleColour : LabelColour, text, length);
    }
}

void DrawFrame(uint8_t* Image, const RaceWorld& World, const FrameSnapshot& Snapshot) {
    FrameBuffer = Image;
    RenderScene(World, Snapshot.Camera, Snapshot.Cars, Snapshot.Ghost);
    if (!Snapshot.Watch) {
        DrawHud(Snapshot.Hud);
    }
    // Under the cross-hair, so the pointer stays visible over the map and the signs.
    if (Snapshot.MapShown) {
        DrawCourseMap(World.Course, World.Route, Snapshot.Map);
    }
    DrawRaceOverlay(Snapshot.Race);
    if (Snapshot.Notice[0] != '\0') {
        DrawNoticeLine(Snapshot.Notice);
    } else if (Snapshot.Race.ResultsShown) {
        DrawNoticeLine(Snapshot.Race.Networked ? NetResultsHintText : ResultsHintText);
    }
    DrawCrossHair(Snapshot.CrossHair);
    // Over the cross-hair, which rests where the pause found the pointer, often the middle.
    if (Snapshot.PausedShown) {
        DrawPausedSign();
    }
    if (Snapshot.SoundTraceShown) {
        DrawSoundTrace(Snapshot.SoundTrace, SoundTraceDots, ValueColour);
    }
    DrawBoard(Snapshot.Board);
    FrameBuffer[MarkerOffset + (Snapshot.PlayingBuffer != 0)] = LabelColour;
}
