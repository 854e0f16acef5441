// One whole frame: the scene under the caller's lock, the HUD, the course map when it is shown,
// the cross-hair, the sound-buffer trace and the marker pixel. The render thread and the screenshot
// tool both draw through it.
#pragma once

#include <cstdint>

// How the caller keeps the game logic out while the scene is painted. Acquire answers whether
// the lock was granted; the render thread takes WorldMutex, single-threaded tools need none.
struct SceneLock {
    bool (*Acquire)(void* Context);
    void (*Release)(void* Context);
    void* Context;
};
extern const SceneLock NoSceneLock; // always granted, for callers without threads

// The HUD's numbers, copied while the lock is held.
struct HudValues {
    int32_t LapCount;
    int32_t LapTime;     // ticks
    int32_t BestLapTime; // ticks; NoBestLap until a lap is completed
    int32_t Speed;       // the player's car
    int32_t RecordLap;   // ticks of the course's lap record; 0 while it has none
};

// A cross-hair position in image pixels, y counted up from the bottom row.
struct CrossHairPoint {
    int32_t X;
    int32_t Y;
};

constexpr uint8_t LabelColour = 31;
constexpr uint8_t ValueColour = 20;
constexpr int32_t MarkerOffset = 4000; // row 10; plus the playing buffer's number

// Draws the frame into Image (FrameBytes bytes), which becomes the FrameBuffer. When the lock
// is not granted nothing is drawn and the image keeps its previous picture; answers false.
bool DrawFrame(uint8_t* Image, const SceneLock& Lock);

// Labels, lap number, lap time, best lap (once there is one), the course's record under it (once
// there is one) and the speed bar (0 < Speed <= 600), into FrameBuffer.
void DrawHud(const HudValues& Values);

// From the joystick when one is present, otherwise from the pointer (screen pixels, origin
// bottom-left) scaled from the whole screen to the image.
CrossHairPoint CrossHairPosition(int32_t PointerX, int32_t PointerY);

// Two 21-pixel lines crossing at Point, cut at the image border.
void DrawCrossHair(CrossHairPoint Point);
