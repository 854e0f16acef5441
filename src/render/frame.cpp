// Composes one frame from the scene, the HUD, the cross-hair and the debug overlays.
#include "render/frame.h"

#include "platform/pm.h"
#include "render/course_map.h"
#include "render/raster.h"
#include "render/scene.h"
#include "render/text.h"
#include "sim/cars.h"
#include "sim/coordination.h"
#include "sim/joystick.h"
#include "sim/lap_records.h"
#include "sim/laps.h"
#include "sim/settings.h"
#include "sound/mixer.h"
#include "sound/sound_buffer_view.h"

#include <algorithm>

namespace {

constexpr int32_t TopSpeedShown = 600;
constexpr uint8_t SpeedBarBackground = 17;
constexpr uint8_t SpeedBarFill = 26;
constexpr int32_t CrossHairReach = 10;
constexpr int32_t SoundBufferDots = 399;

bool AcquireNothing(void*) {
    return true;
}
void ReleaseNothing(void*) {}

HudValues ReadHudValues() {
    return {LapCount, LapTime, BestLapTime, PlayerCar.Speed, LapRecord.Ticks};
}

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

} // namespace

const SceneLock NoSceneLock = {AcquireNothing, ReleaseNothing, nullptr};

void DrawHud(const HudValues& Values) {
    DrawText(10, 10, LabelColour, "LAP:");
    const char lap[] = {static_cast<char>('0' + Values.LapCount / 10),
                        static_cast<char>('0' + Values.LapCount % 10)};
    DrawCharacters(50, 10, ValueColour, lap, sizeof lap);
    DrawText(90, 10, LabelColour, "TIME:");
    DrawTime(138, 10, Values.LapTime, ValueColour);
    if (Values.BestLapTime != NoBestLap) {
        DrawText(218, 10, LabelColour, "BEST:");
        DrawTime(266, 10, Values.BestLapTime, ValueColour);
    }
    // The course's record sits under the race's best, so the two are read together.
    if (Values.RecordLap > 0) {
        DrawText(218, 20, LabelColour, "REC:");
        DrawTime(266, 20, Values.RecordLap, ValueColour);
    }
    DrawSpeedBar(Values.Speed);
}

CrossHairPoint CrossHairPosition(int32_t PointerX, int32_t PointerY) {
    if (JoystickPresent.load(std::memory_order_acquire)) {
        const int32_t x = JoystickX.load(std::memory_order_relaxed);
        const int32_t y = JoystickY.load(std::memory_order_relaxed);
        const int32_t xCentre = JoystickXCentre.load(std::memory_order_relaxed);
        const int32_t yCentre = JoystickYCentre.load(std::memory_order_relaxed);
        return {StickPosition(x - xCentre, xCentre, ScreenCentreX, FrameWidth - 1),
                StickPosition(yCentre - y, yCentre, ScreenCentreY, FrameHeight - 1)};
    }
    return {Scale(PointerX, FrameWidth, ScreenWidth.load(std::memory_order_relaxed)),
            Scale(PointerY, FrameHeight, ScreenHeight.load(std::memory_order_relaxed))};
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

bool DrawFrame(uint8_t* Image, const SceneLock& Lock) {
    if (!Lock.Acquire(Lock.Context)) {
        return false;
    }
    FrameBuffer = Image;
    RenderScene(CameraX, CameraY, CameraZ, CameraHeading, CarTable);
    const HudValues hud = ReadHudValues();
    const bool mapShown = CourseMapShown.load(std::memory_order_relaxed);
    const CourseMapView map =
        mapShown ? ReadCourseMapView(GameSettings.WatchOnly) : CourseMapView{};
    Lock.Release(Lock.Context);

    // Read every frame, whatever steers the car.
    POINTL pointer{0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    if (!GameSettings.WatchOnly) {
        DrawHud(hud);
    }
    // Under the cross-hair, so the pointer stays visible over the map.
    if (mapShown) {
        DrawCourseMap(map);
    }
    DrawCrossHair(CrossHairPosition(pointer.x, pointer.y));
    if (GameSettings.DisplaySoundBuffer) {
        DrawSoundBuffer(FrameBuffer, ValueColour, SoundBufferDots);
    }
    FrameBuffer[MarkerOffset + (PlayingBuffer.load(std::memory_order_relaxed) != 0)] = LabelColour;
    return true;
}
