// Device contexts, presentation spaces, palettes and regions, as far as the game draws nothing
// itself: they carry a window, a palette to realise and the client's visible rectangles.
#include "platform/windows/display.h"
#include "platform/windows/display_palette.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_table.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Hands out numeric handles for presentation spaces, palettes and regions and looks them up in
// maps guarded by one mutex. A space ties a window to the palette selected into it; realising that
// palette copies its colours out and passes them to the display, whose current colours can then be
// read back. A region is a fixed array of rectangles, filled at creation or from a client window's
// visible area and read out in slices. The mutex is not recursive, so a helper that takes it must
// be called before its caller locks it.
constexpr int RegionCapacity = 64;

struct PresentationSpace {
    HWND Window = 0;
    HPAL Palette = 0;
};

// Only the first Count entries of Rects have a meaning, so readers must stop at Count.
struct Region {
    int Count = 0;
    RECTL Rects[RegionCapacity];
};

struct GpiObjects {
    std::mutex Lock;
    // One counter serves all three kinds, so a space's handle is never found among the palettes or
    // regions. It starts at 1 because 0 stands for failure or for no palette.
    uintptr_t Next = 1;
    std::map<HPS, PresentationSpace> Spaces;
    std::map<HPAL, std::vector<uint32_t>> Palettes;
    std::map<HRGN, Region> Regions;
};

GpiObjects Objects;

// The window is looked up before the lock is taken, so the window table is not entered with
// Objects.Lock held. An unknown window gives 0 and uses up no handle.
HPS AddSpace(HWND window) {
    WindowInfo info;
    if (!QueryWindow(window, &info)) {
        return 0;
    }
    std::lock_guard guard(Objects.Lock);
    const HPS space = Objects.Next++;
    Objects.Spaces[space] = PresentationSpace{window, 0};
    return space;
}

// An unknown or already removed handle gives FALSE. A palette selected into the space stays in
// Palettes until GpiDeletePalette.
BOOL RemoveSpace(HPS space) {
    std::lock_guard guard(Objects.Lock);
    return Objects.Spaces.erase(space) != 0 ? TRUE : FALSE;
}

bool SpaceExists(HPS space) {
    std::lock_guard guard(Objects.Lock);
    return Objects.Spaces.count(space) != 0;
}

} // namespace

// A window's device context is the window itself: we keep nothing else for it.
HDC WinOpenWindowDC(HWND Window) {
    WindowInfo info;
    return QueryWindow(Window, &info) ? static_cast<HDC>(Window) : 0;
}

HPS GpiCreatePS(HAB, HDC Context, const SIZEL*, ULONG) {
    return AddSpace(static_cast<HWND>(Context));
}
BOOL GpiDestroyPS(HPS Space) {
    return RemoveSpace(Space);
}
HPS WinGetPS(HWND Window) {
    return AddSpace(Window);
}
BOOL WinReleasePS(HPS Space) {
    return RemoveSpace(Space);
}
// Makes a new space on every call, even for the same window, so each one needs its own WinEndPaint
// to leave the map.
HPS WinBeginPaint(HWND Window, HPS, RECTL*) {
    return AddSpace(Window);
}
BOOL WinEndPaint(HPS Space) {
    return RemoveSpace(Space);
}

HPAL GpiCreatePalette(HAB, ULONG, ULONG Format, ULONG Count, const ULONG* Table) {
    if (Format != LCOLF_CONSECRGB || Table == nullptr || Count == 0 ||
        Count > static_cast<ULONG>(DisplayColourCount)) {
        return 0;
    }
    std::lock_guard guard(Objects.Lock);
    const HPAL palette = Objects.Next++;
    Objects.Palettes[palette].assign(Table, Table + Count);
    return palette;
}

BOOL GpiDeletePalette(HPAL Palette) {
    std::lock_guard guard(Objects.Lock);
    // Deselects the palette from every space that uses it before it goes, so no space is left
    // naming a dead handle.
    for (auto& [handle, space] : Objects.Spaces) {
        if (space.Palette == Palette) {
            space.Palette = 0;
        }
    }
    return Objects.Palettes.erase(Palette) != 0 ? TRUE : FALSE;
}

HPAL GpiSelectPalette(HPS Space, HPAL Palette) {
    std::lock_guard guard(Objects.Lock);
    const auto space = Objects.Spaces.find(Space);
    // Palette 0 is accepted without a lookup: it deselects whatever the space had.
    if (space == Objects.Spaces.end() || (Palette != 0 && Objects.Palettes.count(Palette) == 0)) {
        return static_cast<HPAL>(PAL_ERROR);
    }
    const HPAL previous = space->second.Palette;
    space->second.Palette = Palette;
    return previous;
}

LONG WinRealizePalette(HWND, HPS Space, ULONG* Changed) {
    std::vector<uint32_t> colours;
    {
        std::lock_guard guard(Objects.Lock);
        const auto space = Objects.Spaces.find(Space);
        if (space == Objects.Spaces.end()) {
            return PAL_ERROR;
        }
        const auto palette = Objects.Palettes.find(space->second.Palette);
        if (palette != Objects.Palettes.end()) {
            // Copies the colours so that the display is updated after the lock is released. With
            // no palette selected the vector stays empty and the display gets a count of 0.
            colours = palette->second;
        }
    }
    const int changed = RealiseDisplayColours(colours.data(), static_cast<int>(colours.size()));
    if (Changed != nullptr) {
        *Changed = static_cast<ULONG>(changed);
    }
    return changed;
}

LONG GpiQueryRealColors(HPS Space, ULONG, LONG Start, LONG Count, LONG* Colours) {
    if (!SpaceExists(Space) || Colours == nullptr || Start < 0 || Start >= DisplayColourCount ||
        Count < 0) {
        return 0;
    }
    uint32_t display[DisplayColourCount];
    QueryDisplayColours(display);
    // Count is clipped before it is added, so a huge value cannot overflow the sum. Start 10 with
    // Count 5 gives end 15, and colours 10 to 14 land in Colours[0] to Colours[4].
    const LONG end =
        std::min<LONG>(DisplayColourCount, Start + std::min<LONG>(Count, DisplayColourCount));
    for (LONG i = Start; i < end; ++i) {
        Colours[i - Start] = static_cast<LONG>(display[i]);
    }
    return std::max<LONG>(end - Start, 0);
}

HRGN GpiCreateRegion(HPS Space, LONG Count, const RECTL* Rectangles) {
    // SpaceExists locks and unlocks the mutex itself, so this test has to stay above the guard
    // below. An empty region may come with a null Rectangles.
    if (!SpaceExists(Space) || Count < 0 || Count > RegionCapacity ||
        (Count > 0 && Rectangles == nullptr)) {
        return static_cast<HRGN>(RGN_ERROR);
    }
    std::lock_guard guard(Objects.Lock);
    const HRGN region = Objects.Next++;
    Region& made = Objects.Regions[region];
    made.Count = Count;
    std::copy_n(Rectangles, Count, made.Rects);
    return region;
}

BOOL GpiDestroyRegion(HPS, HRGN Region) {
    std::lock_guard guard(Objects.Lock);
    return Objects.Regions.erase(Region) != 0 ? TRUE : FALSE;
}

LONG WinQueryVisibleRegion(HWND Window, HRGN Region) {
    RECTL rects[RegionCapacity];
    const bool client = OnDisplayThread() && FrameOfClient(Window) != 0;
    // The rectangles go into a local array first, so the frame code runs without Objects.Lock. On
    // any error the region keeps its old contents.
    const int count = client ? ClientVisibleRects(Window, rects, RegionCapacity) : 0;
    std::lock_guard guard(Objects.Lock);
    const auto region = Objects.Regions.find(Region);
    if (!client || region == Objects.Regions.end()) {
        return RGN_ERROR;
    }
    region->second.Count = count;
    std::copy_n(rects, count, region->second.Rects);
    return count == 0 ? RGN_NULL : count == 1 ? RGN_RECT : RGN_COMPLEX;
}

BOOL GpiQueryRegionRects(HPS, HRGN Region, const RECTL*, RGNRECT* Control, RECTL* Rectangles) {
    if (Control == nullptr || Control->ulDirection != RECTDIR_LFRT_TOPBOT ||
        (Control->crc > 0 && Rectangles == nullptr)) {
        return FALSE;
    }
    std::lock_guard guard(Objects.Lock);
    const auto region = Objects.Regions.find(Region);
    if (region == Objects.Regions.end()) {
        return FALSE;
    }
    // Counting starts at 1; 0 is taken as the first rectangle too.
    const ULONG first = std::max<ULONG>(Control->ircStart, 1) - 1;
    // With five rectangles, ircStart 3 and crc 10, first is 2, available is 3 and three rectangles
    // are copied. A start beyond the last one leaves 0 available, and the call still succeeds with
    // crcReturned 0.
    const ULONG available = first < static_cast<ULONG>(region->second.Count)
                                ? static_cast<ULONG>(region->second.Count) - first
                                : 0;
    const ULONG count = std::min(available, Control->crc);
    std::copy_n(region->second.Rects + first, count, Rectangles);
    Control->crcReturned = count;
    return TRUE;
}
