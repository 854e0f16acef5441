// The blitter: 8-bit image buffers and their blit into the client window, scaled, clipped to
// its visible rectangles, with or without colour translation.
#pragma once

#include "platform/pm.h"

using HDIVE = uintptr_t;
using FOURCC = ULONG;

constexpr FOURCC MakeFourCC(char A, char B, char C, char D) {
    return static_cast<FOURCC>(static_cast<uint8_t>(A)) |
           (static_cast<FOURCC>(static_cast<uint8_t>(B)) << 8) |
           (static_cast<FOURCC>(static_cast<uint8_t>(C)) << 16) |
           (static_cast<FOURCC>(static_cast<uint8_t>(D)) << 24);
}
constexpr FOURCC FOURCC_SCRN = 0; // the screen's own format
constexpr FOURCC FOURCC_LUT8 = MakeFourCC('L', 'U', 'T', '8');

constexpr ULONG DIVE_SUCCESS = 0;
constexpr ULONG DIVE_ERR_INVALID_INSTANCE = 0x1001;
constexpr ULONG DIVE_ERR_SOURCE_FORMAT = 0x1002;
constexpr ULONG DIVE_ERR_DESTINATION_FORMAT = 0x1003;
constexpr ULONG DIVE_ERR_BLITTER_NOT_SETUP = 0x1004;
constexpr ULONG DIVE_ERR_INVALID_BUFFER_NUMBER = 0x1006;
constexpr ULONG DIVE_ERR_TOO_MANY_INSTANCES = 0x1008;
constexpr ULONG DIVE_ERR_ALLOCATION_ERROR = 0x100A;
constexpr ULONG DIVE_ERR_INVALID_PALETTE = 0x100C;
constexpr ULONG DIVE_ERR_INVALID_BLITTER_DATA = 0x100D;

constexpr ULONG DIVE_BUFFER_SCREEN = 0;

// Filled by the caller on every change of the visible region. Visible rectangles are in the
// client's coordinates (origin bottom-left); at most 50 are used.
struct SETUP_BLITTER {
    ULONG ulStructLen; // 68, the full record (the pointer counted as four bytes)
    ULONG fInvert;
    FOURCC fccSrcColorFormat;
    ULONG ulSrcWidth;
    ULONG ulSrcHeight;
    ULONG ulSrcPosX;
    ULONG ulSrcPosY;
    ULONG ulDitherType;
    FOURCC fccDstColorFormat;
    ULONG ulDstWidth;
    ULONG ulDstHeight;
    LONG lDstPosX;
    LONG lDstPosY;
    LONG lScreenPosX;
    LONG lScreenPosY;
    ULONG ulNumDstRects;
    RECTL* pVisDstRects;
};

// How a picture fills its destination: by default at the largest whole-number scale that fits,
// its shape kept, centred, black around it (a destination smaller than the picture shrinks it,
// shape kept); Stretch fills the destination exactly. Any thread; the next present uses it.
enum class PresentScaling { WholeNumber, Stretch };
void SetPresentScaling(PresentScaling Scaling);

// One instance per program is plenty; the frame buffer pointer is set to null.
ULONG DiveOpen(HDIVE* Dive, BOOL NonScreen, void** FrameBuffer);
ULONG DiveClose(HDIVE Dive);
// LUT8 only, lines of at least Width bytes, memory ours (a caller's own memory is refused).
ULONG DiveAllocImageBuffer(HDIVE Dive, ULONG* BufferNumber, FOURCC Format, ULONG Width,
                           ULONG Height, ULONG LineBytes, uint8_t* Memory);
ULONG DiveFreeImageBuffer(HDIVE Dive, ULONG BufferNumber);
// Between the two calls the address stays valid and all LineBytes x Height bytes may be written.
ULONG DiveBeginImageBufferAccess(HDIVE Dive, ULONG BufferNumber, uint8_t** Buffer, ULONG* LineBytes,
                                 ULONG* Lines);
ULONG DiveEndImageBufferAccess(HDIVE Dive, ULONG BufferNumber);
// Fixes source and destination until the next call; null stops blitting. A new set-up shows
// the last blitted picture again at the new size and place.
ULONG DiveSetupBlitter(HDIVE Dive, const SETUP_BLITTER* Setup);
// Entries of four bytes: blue, green, red, flags.
ULONG DiveSetSourcePalette(HDIVE Dive, ULONG Start, ULONG Count, const uint8_t* Entries);
// Our display is true-colour, so matching to it keeps every colour: the entries are checked
// and taken, and change nothing.
ULONG DiveSetDestinationPalette(HDIVE Dive, ULONG Start, ULONG Count, const uint8_t* Entries);
// The whole image, through the source palette (FOURCC_SCRN destination) or the display's
// palette (LUT8 destination), stretched to the destination, into the visible rectangles. Does
// nothing (DIVE_ERR_BLITTER_NOT_SETUP) while no blitter is set up. Callable from any thread;
// the display thread presents it.
ULONG DiveBlitImage(HDIVE Dive, ULONG SourceBuffer, ULONG Destination);
