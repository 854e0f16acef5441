// The blitter: instances, 8-bit image buffers, blitter set-up and the colours of a blit; the
// display thread converts the colours as it scales, and presents.
#include "platform/dive.h"

#include "platform/blitter/presenter.h"
#include "platform/windows/display_palette.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int InstanceCapacity = 4;
constexpr int BufferCapacity = 4;
// Caps a buffer at 4096 x 4096 bytes, 16 MiB.
constexpr ULONG LargestSide = 4096;
constexpr ULONG LargestDestination = 16384;
constexpr ULONG FullSetupLength = 68;

// One byte per pixel. Rows are LineBytes apart, which may exceed Width, so pixel (x, y) is at
// Memory[y * LineBytes + x].
struct ImageBuffer {
    bool InUse = false;
    ULONG Width = 0;
    ULONG Height = 0;
    ULONG LineBytes = 0;
    std::vector<uint8_t> Memory;
};

// The default state is an inactive blitter, which DiveBlitImage refuses to use.
struct BlitterSetup {
    bool Active = false;
    FOURCC Destination = FOURCC_SCRN;
    ULONG SourceWidth = 0;
    ULONG SourceHeight = 0;
    PresentGeometry Geometry{};
};

// SourcePalette holds colours as 0x00RRGGBB, as StorePalette packs them, and starts all black.
struct DiveInstance {
    ImageBuffer Buffers[BufferCapacity];
    uint32_t SourcePalette[DisplayColourCount] = {};
    BlitterSetup Setup;
};

// Guards Instances and everything reached through them. LastBlitMs is atomic instead, so
// PicturesArriving needs no lock.
std::mutex DiveLock;
// Handle n lives in slot n - 1, and a null slot is free. A closed handle's number is therefore
// given out again by a later DiveOpen.
std::unique_ptr<DiveInstance> Instances[InstanceCapacity];
// When the last picture was blitted, in steady-clock milliseconds; 0 before the first.
std::atomic<int64_t> LastBlitMs{0};
constexpr int64_t PicturesStopAfterMs = 1000;

// The steady clock is unaffected by changes to the system time, so differences between two
// readings can be trusted as elapsed time.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Call with DiveLock held, and use the pointer only while it is held: DiveClose destroys the
// instance. Handle 0 must be refused first, since dive - 1 would wrap.
DiveInstance* FindInstance(HDIVE dive) {
    if (dive == 0 || dive > InstanceCapacity) {
        return nullptr;
    }
    return Instances[dive - 1].get();
}

// Buffer numbers count from 1; 0 is the screen.
ImageBuffer* FindBuffer(DiveInstance* instance, ULONG number) {
    // A null instance is accepted, so callers can pass FindInstance's result straight in and test
    // once.
    if (instance == nullptr || number == 0 || number > BufferCapacity) {
        return nullptr;
    }
    ImageBuffer& buffer = instance->Buffers[number - 1];
    return buffer.InUse ? &buffer : nullptr;
}

bool Bounded(LONG value) {
    return value >= -static_cast<LONG>(LargestDestination) &&
           value <= static_cast<LONG>(LargestDestination);
}

// Positions and rectangles are bounded here, so the scaling can do plain arithmetic on them.
bool PlacesFit(const SETUP_BLITTER& setup) {
    if (!Bounded(setup.lDstPosX) || !Bounded(setup.lDstPosY)) {
        return false;
    }
    // Only the first MostVisibleRects rectangles are checked, the same number DiveSetupBlitter
    // copies. Later ones are neither read nor kept.
    const ULONG count = std::min<ULONG>(setup.ulNumDstRects, MostVisibleRects);
    for (ULONG i = 0; i < count; ++i) {
        const RECTL& r = setup.pVisDstRects[i];
        if (!Bounded(r.xLeft) || !Bounded(r.yBottom) || !Bounded(r.xRight) || !Bounded(r.yTop)) {
            return false;
        }
    }
    return true;
}

ULONG CheckSetup(const SETUP_BLITTER& setup) {
    // The length comes first: a shorter structure may not contain the fields read below.
    if (setup.ulStructLen < FullSetupLength) {
        return DIVE_ERR_INVALID_BLITTER_DATA;
    }
    if (setup.fccSrcColorFormat != FOURCC_LUT8) {
        return DIVE_ERR_SOURCE_FORMAT;
    }
    if (setup.fccDstColorFormat != FOURCC_SCRN && setup.fccDstColorFormat != FOURCC_LUT8) {
        return DIVE_ERR_DESTINATION_FORMAT;
    }
    // The order matters: PlacesFit reads the rectangles, so a null pointer with a non-zero count
    // must be caught before it.
    if (setup.ulDstWidth > LargestDestination || setup.ulDstHeight > LargestDestination ||
        (setup.ulNumDstRects > 0 && setup.pVisDstRects == nullptr) || !PlacesFit(setup)) {
        return DIVE_ERR_INVALID_BLITTER_DATA;
    }
    return DIVE_SUCCESS;
}

ULONG StorePalette(uint32_t* palette, ULONG start, ULONG count, const uint8_t* entries) {
    // start is compared first so that the unsigned subtraction cannot wrap. Comparing count with
    // the room left also avoids an overflow in start + count.
    if (entries == nullptr || start > DisplayColourCount || count > DisplayColourCount - start) {
        return DIVE_ERR_INVALID_PALETTE;
    }
    for (ULONG i = 0; i < count; ++i) {
        // Entries are four bytes each: blue, green, red and one that is ignored. Bytes 0x10, 0x20,
        // 0x30, 0x00 become 0x00302010.
        const uint8_t* entry = &entries[4 * i];
        palette[start + i] = (static_cast<uint32_t>(entry[2]) << 16) |
                             (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
    }
    return DIVE_SUCCESS;
}

} // namespace

ULONG DiveOpen(HDIVE* Dive, BOOL, void** FrameBuffer) {
    if (Dive == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    // Callers get no pointer to the screen, only null; pictures reach it through DiveBlitImage.
    if (FrameBuffer != nullptr) {
        *FrameBuffer = nullptr;
    }
    std::lock_guard guard(DiveLock);
    for (int i = 0; i < InstanceCapacity; ++i) {
        if (Instances[i] == nullptr) {
            Instances[i] = std::make_unique<DiveInstance>();
            *Dive = static_cast<HDIVE>(i + 1);
            return DIVE_SUCCESS;
        }
    }
    return DIVE_ERR_TOO_MANY_INSTANCES;
}

ULONG DiveClose(HDIVE Dive) {
    std::lock_guard guard(DiveLock);
    if (FindInstance(Dive) == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    // Frees the image buffers too, so pointers from DiveBeginImageBufferAccess end here. The
    // handle is still passed on afterwards, to detach the staged frame from it.
    Instances[Dive - 1].reset();
    DisownStagedFrame(Dive);
    return DIVE_SUCCESS;
}

ULONG DiveAllocImageBuffer(HDIVE Dive, ULONG* BufferNumber, FOURCC Format, ULONG Width,
                           ULONG Height, ULONG LineBytes, uint8_t* Memory) {
    // Memory supplied by the caller is refused, because each buffer owns its pixels. The limits on
    // LineBytes and Height also bound the allocation below.
    if (BufferNumber == nullptr || Format != FOURCC_LUT8 || Memory != nullptr || Width == 0 ||
        Height == 0 || Width > LargestSide || Height > LargestSide || LineBytes < Width ||
        LineBytes > LargestSide) {
        return DIVE_ERR_SOURCE_FORMAT;
    }
    std::lock_guard guard(DiveLock);
    DiveInstance* instance = FindInstance(Dive);
    if (instance == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    for (ULONG i = 0; i < BufferCapacity; ++i) {
        ImageBuffer& buffer = instance->Buffers[i];
        if (!buffer.InUse) {
            buffer.InUse = true;
            buffer.Width = Width;
            buffer.Height = Height;
            buffer.LineBytes = LineBytes;
            // Every pixel starts as colour index 0.
            buffer.Memory.assign(static_cast<size_t>(LineBytes) * Height, 0);
            *BufferNumber = i + 1;
            return DIVE_SUCCESS;
        }
    }
    return DIVE_ERR_ALLOCATION_ERROR;
}

ULONG DiveFreeImageBuffer(HDIVE Dive, ULONG BufferNumber) {
    std::lock_guard guard(DiveLock);
    ImageBuffer* buffer = FindBuffer(FindInstance(Dive), BufferNumber);
    // A bad handle and a bad buffer number give the same error here, unlike in
    // DiveAllocImageBuffer.
    if (buffer == nullptr) {
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    *buffer = ImageBuffer{};
    return DIVE_SUCCESS;
}

// The pointer outlives the lock taken here. It stays good until the buffer is freed or its
// instance closed. LineBytes and Lines are optional.
ULONG DiveBeginImageBufferAccess(HDIVE Dive, ULONG BufferNumber, uint8_t** Buffer, ULONG* LineBytes,
                                 ULONG* Lines) {
    std::lock_guard guard(DiveLock);
    ImageBuffer* buffer = FindBuffer(FindInstance(Dive), BufferNumber);
    if (buffer == nullptr || Buffer == nullptr) {
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    *Buffer = buffer->Memory.data();
    if (LineBytes != nullptr) {
        *LineBytes = buffer->LineBytes;
    }
    if (Lines != nullptr) {
        *Lines = buffer->Height;
    }
    return DIVE_SUCCESS;
}

// Beginning access holds nothing, so there is nothing to release; only the numbers are checked.
ULONG DiveEndImageBufferAccess(HDIVE Dive, ULONG BufferNumber) {
    std::lock_guard guard(DiveLock);
    return FindBuffer(FindInstance(Dive), BufferNumber) != nullptr ? DIVE_SUCCESS
                                                                   : DIVE_ERR_INVALID_BUFFER_NUMBER;
}

ULONG DiveSetupBlitter(HDIVE Dive, const SETUP_BLITTER* Setup) {
    std::lock_guard guard(DiveLock);
    DiveInstance* instance = FindInstance(Dive);
    if (instance == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    // The old setup is dropped before the new one is examined, so a null or rejected Setup leaves
    // the blitter inactive and not on its former geometry.
    instance->Setup = BlitterSetup{};
    if (Setup == nullptr) {
        return DIVE_SUCCESS;
    }
    const ULONG check = CheckSetup(*Setup);
    if (check != DIVE_SUCCESS) {
        return check;
    }
    BlitterSetup& setup = instance->Setup;
    setup.Active = true;
    setup.Destination = Setup->fccDstColorFormat;
    // The source size is not compared with any buffer yet, since none is named here; DiveBlitImage
    // does that for each picture.
    setup.SourceWidth = Setup->ulSrcWidth;
    setup.SourceHeight = Setup->ulSrcHeight;
    PresentGeometry& g = setup.Geometry;
    g.DestX = Setup->lDstPosX;
    g.DestY = Setup->lDstPosY;
    g.DestWidth = static_cast<LONG>(Setup->ulDstWidth);
    g.DestHeight = static_cast<LONG>(Setup->ulDstHeight);
    // Capped to what g.Rects can take. With a count of 0, pVisDstRects may be null, and copy_n
    // then reads nothing.
    g.RectCount = static_cast<int>(std::min<ULONG>(Setup->ulNumDstRects, MostVisibleRects));
    std::copy_n(Setup->pVisDstRects, g.RectCount, g.Rects);
    // A paused game blits nothing: the last picture is shown again at the new size and place.
    RestageFrame(Dive, static_cast<int>(setup.SourceWidth), static_cast<int>(setup.SourceHeight),
                 g);
    return DIVE_SUCCESS;
}

ULONG DiveSetSourcePalette(HDIVE Dive, ULONG Start, ULONG Count, const uint8_t* Entries) {
    std::lock_guard guard(DiveLock);
    DiveInstance* instance = FindInstance(Dive);
    if (instance == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    return StorePalette(instance->SourcePalette, Start, Count, Entries);
}

ULONG DiveSetDestinationPalette(HDIVE Dive, ULONG Start, ULONG Count, const uint8_t* Entries) {
    std::lock_guard guard(DiveLock);
    if (FindInstance(Dive) == nullptr) {
        return DIVE_ERR_INVALID_INSTANCE;
    }
    // The entries are checked and converted into a local array, then dropped. No instance state
    // changes: for a FOURCC_LUT8 destination, DiveBlitImage asks for the display's colours itself.
    uint32_t matched[DisplayColourCount];
    return StorePalette(matched, Start, Count, Entries);
}

ULONG DiveBlitImage(HDIVE Dive, ULONG SourceBuffer, ULONG Destination) {
    std::lock_guard guard(DiveLock);
    DiveInstance* instance = FindInstance(Dive);
    const ImageBuffer* buffer = FindBuffer(instance, SourceBuffer);
    // A null instance also ends here, because FindBuffer passes it on as null, so instance can be
    // used below.
    if (buffer == nullptr || Destination != DIVE_BUFFER_SCREEN) {
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    const BlitterSetup& setup = instance->Setup;
    if (!setup.Active) {
        return DIVE_ERR_BLITTER_NOT_SETUP;
    }
    // The sizes must match exactly; a buffer larger than the setup's source is refused too, not
    // cropped.
    if (setup.SourceWidth != buffer->Width || setup.SourceHeight != buffer->Height) {
        return DIVE_ERR_SOURCE_FORMAT;
    }
    uint32_t displayColours[DisplayColourCount];
    const uint32_t* palette = instance->SourcePalette;
    // For a FOURCC_LUT8 destination the pixels are taken as indices into the display's own
    // colours, queried anew for each blit. For FOURCC_SCRN the instance's source palette applies.
    if (setup.Destination == FOURCC_LUT8) {
        QueryDisplayColours(displayColours);
        palette = displayColours;
    }
    // Called with DiveLock held, so no other thread can free the buffer or close the instance
    // during the call.
    StageFrame(Dive, buffer->Memory.data(), static_cast<int>(buffer->Width),
               static_cast<int>(buffer->Height), static_cast<int>(buffer->LineBytes), palette,
               setup.Geometry);
    // Relaxed order is enough, as readers use the time alone and infer nothing about other data
    // from it.
    LastBlitMs.store(NowMs(), std::memory_order_relaxed);
    return DIVE_SUCCESS;
}

bool PicturesArriving() {
    const int64_t last = LastBlitMs.load(std::memory_order_relaxed);
    // With the last blit at 5000 ms this is true at 5999 and false from 6000. The test for 0 keeps
    // it false before the first picture, even if the clock itself still reads low.
    return last != 0 && NowMs() - last < PicturesStopAfterMs;
}
