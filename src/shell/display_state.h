// The display record shared by the main thread, the client window and the render thread; the
// image buffer and the client-to-frame size conversions.
#pragma once

#include "platform/dive.h"
#include "platform/pm.h"

#include <cstdint>

// The main thread fills Frame, Client and Dive before any other thread reads them;
// SetUpImageBuffer fills the rest. Read-only once the workers run.
struct DisplayStateRecord {
    HWND Frame;
    HWND Client;
    HDIVE Dive;
    int32_t PaletteEntries;
    int32_t ImageWidth;
    int32_t ImageHeight;
    FOURCC ColourFormat;
    int32_t LineBytes;
};

extern DisplayStateRecord DisplayState;
extern ULONG ImageBufferNumber;

// A 400 x 200 LUT8 buffer cleared to colour 0; 0 on success, 1 when DIVE refuses it (a buffer
// allocated before a refused access is freed again).
ULONG SetUpImageBuffer(DisplayStateRecord* Display);

// Palette entry Index as the window system takes colours: 0x00RRGGBB.
ULONG PaletteColour(int32_t Index);

// The frame size that gives a client of the given size; the system values are read each call.
LONG FrameWindowWidth(LONG ClientWidth);
LONG FrameWindowHeight(LONG ClientHeight);
