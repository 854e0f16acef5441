// One whole frame, drawn from a snapshot of what the viewer sees: the scene, the HUD, the course
// map when it is shown, the cross-hair, the sound-buffer trace and the marker pixel. The render
// thread and the screenshot tool both draw through it.
#pragma once

#include "render/course_map.h"
#include "render/race_overlay.h"
#include "render/scene.h"
#include "sim/controls.h"
#include "sim/race_state.h"
#include "sim/race_viewer.h"
#include "sim/tick_inputs.h"
#include "world/race_world.h"

#include <cstdint>

// The HUD's numbers.
struct HudValues {
    int32_t LapCount;
    int32_t LapTime;     // ticks
    int32_t BestLapTime; // ticks; NoBestLap until a lap is completed
    int32_t Speed;       // the viewer's car
    int32_t RecordLap;   // ticks of the course's lap record; 0 while it has none
    // A race of laps (Laps 0: the endless race): the lap being driven and the viewer's place.
    int32_t Laps = 0;
    int32_t LapShown = 0; // 1..Laps
    int32_t Place = 0;    // 1..Cars
    int32_t Cars = 0;
};

constexpr uint8_t LabelColour = 31;
constexpr uint8_t ValueColour = 20;
constexpr int32_t MarkerOffset = 4000; // row 10; plus the playing buffer's number
// The sound-buffer trace: a dot per column, from every other byte of the playing buffer.
constexpr int32_t SoundTraceDots = 399;
constexpr int32_t SoundTraceBytes = 2 * SoundTraceDots;

// Lines of text on a dark panel over the middle of the picture (the network lobby): the first
// line a title in yellow, the others in the label colour; nothing is drawn with Count 0.
constexpr int32_t MaxBoardLines = 8;
constexpr int32_t BoardLineChars = 48;
struct BoardText {
    int32_t Count;
    char Lines[MaxBoardLines][BoardLineChars + 1];
};

// Everything a frame shows, copied while the world lock is held, so that the drawing itself
// needs no lock.
struct FrameSnapshot {
    bool Watch; // no HUD
    SceneCamera Camera;
    CarTableType Cars; // slots 1..Count are drawn: every car but the viewer's own
    GhostCarState Ghost;
    HudValues Hud;
    bool MapShown;
    CourseMapView Map;
    CrossHairPoint CrossHair;
    RaceOverlay Race; // the start lights and the results of a race of laps
    char Notice[256]; // a notice drawn on the picture; "" for none
    bool PausedShown; // "PAUSED" drawn in the middle
    bool SoundTraceShown;
    uint8_t SoundTrace[SoundTraceBytes]; // the first bytes of the playing mix buffer
    int32_t PlayingBuffer;               // 0 or 1, shown by the marker pixel
    BoardText Board;
};

// What Viewer sees of State after the tick whose inputs were Inputs: its camera, every other
// car, its ghost, its HUD, the map's cars and marker, the race of laps' lights and results, and
// the tick's cross-hair. The map, the notice, the pause sign, the other drivers' names, the
// sound trace and the playing buffer are left off for the caller to set.
void TakeFrameSnapshot(const RaceState& State, const RaceViewer& Viewer, const TickInputs& Inputs,
                       FrameSnapshot& Snapshot);

// Draws the frame into Image (FrameBytes bytes), which becomes the FrameBuffer.
void DrawFrame(uint8_t* Image, const RaceWorld& World, const FrameSnapshot& Snapshot);

// Labels, lap number, lap time, best lap (once there is one), the course's record under it (once
// there is one) and the speed bar (0 < Speed <= 600), into FrameBuffer. In a race of laps the
// lap reads "n/N" and the place "POS: p/c" stands under it.
void DrawHud(const HudValues& Values);

// Where the cross-hair stands for a pointer (screen pixels, origin bottom-left), scaled from the
// whole screen to the image, or for the joystick's deflection round the view axis.
CrossHairPoint CrossHairOfPointer(const PointerReading& Pointer);
CrossHairPoint CrossHairOfStick(const JoystickReading& Stick);

// The board's panel and lines, centred, into FrameBuffer.
void DrawBoard(const BoardText& Board);

// Two 21-pixel lines crossing at Point, cut at the image border.
void DrawCrossHair(CrossHairPoint Point);

// The sound-buffer trace over the frame: dot i at column i and row (byte 2i) / 2, for Count
// dots (at most SoundTraceDots) of Bytes.
void DrawSoundTrace(const uint8_t* Bytes, int32_t Count, uint8_t Colour);
