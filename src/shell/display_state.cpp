// The display record, the image buffer set-up and the frame sizes around a client.
#include "shell/display_state.h"

#include "render/palette.h"

#include <cstring>

// Holds the display record and the number of its one image buffer, and fills the image side of the
// record. SetUpImageBuffer needs Display->Dive to be open already, and sets the size and format
// fields before it allocates from them. The colour and frame size helpers only convert values and
// leave this state alone.
DisplayStateRecord DisplayState{};
ULONG ImageBufferNumber = 0;

namespace {

constexpr int32_t ImagePaletteEntries = 256;
constexpr int32_t ImageWidth = 400;
constexpr int32_t ImageHeight = 200;

} // namespace

ULONG SetUpImageBuffer(DisplayStateRecord* Display) {
    Display->PaletteEntries = ImagePaletteEntries;
    Display->ImageWidth = ImageWidth;
    Display->ImageHeight = ImageHeight;
    // LUT8 takes one byte per pixel, so a line has as many bytes as pixels.
    Display->LineBytes = ImageWidth;
    Display->ColourFormat = FOURCC_LUT8;
    if (DiveAllocImageBuffer(Display->Dive, &ImageBufferNumber, Display->ColourFormat, ImageWidth,
                             static_cast<ULONG>(Display->ImageHeight),
                             static_cast<ULONG>(Display->LineBytes), nullptr) != DIVE_SUCCESS) {
        return 1;
    }
    uint8_t* image = nullptr;
    ULONG lineBytes = 0;
    ULONG lines = 0;
    if (DiveBeginImageBufferAccess(Display->Dive, ImageBufferNumber, &image, &lineBytes, &lines) !=
        DIVE_SUCCESS) {
        // The caller sees the same 1 for both failures, so the buffer has to be freed here.
        DiveFreeImageBuffer(Display->Dive, ImageBufferNumber);
        return 1;
    }
    std::memset(image, 0, static_cast<size_t>(Display->ImageWidth * Display->ImageHeight));
    DiveEndImageBufferAccess(Display->Dive, ImageBufferNumber);
    return 0;
}

ULONG PaletteColour(int32_t Index) {
    const PaletteEntry& entry = Palette[Index];
    // Red 0xd6, green 0x22 and blue 0x22 give 0x00d62222.
    return static_cast<ULONG>(entry.Red) << 16 | static_cast<ULONG>(entry.Green) << 8 | entry.Blue;
}

LONG FrameWindowWidth(LONG ClientWidth) {
    return ClientWidth + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
}

LONG FrameWindowHeight(LONG ClientHeight) {
    // With size borders of 4, borders of 1, and a menu and title bar of 20 each, a client of 200
    // needs 200 + 8 + 2 + 20 + 20 = 250.
    return ClientHeight + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) +
           2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER) +
           WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
           WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
}
