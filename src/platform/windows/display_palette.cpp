// The display palette: the system's own 256 colours until a window realises its palette.
#include "platform/windows/display_palette.h"

#include <algorithm>
#include <mutex>

namespace {

// The display's own colours: the sixteen classic colours, a 6 x 6 x 6 colour cube, then a
// grey ramp.
uint32_t SystemColour(int index) {
    if (index < 16) {
        const uint32_t level = (index & 8) != 0 ? 0xFF : 0x80;
        const uint32_t red = (index & 4) != 0 ? level : 0;
        const uint32_t green = (index & 2) != 0 ? level : 0;
        const uint32_t blue = (index & 1) != 0 ? level : 0;
        // Index 8 has no colour bit set and would come out black like index 0, so it gets its grey
        // here.
        return index == 8 ? 0x808080 : (red << 16) | (green << 8) | blue;
    }
    if (index < 232) {
        // The offset is read as three base-6 digits, red first: index 110 gives 94, digits 2, 3,
        // 4, so 0x6699CC.
        const int cube = index - 16;
        const auto step = [](int v) { return static_cast<uint32_t>(v * 51); };
        return (step(cube / 36) << 16) | (step(cube / 6 % 6) << 8) | step(cube % 6);
    }
    const uint32_t grey = static_cast<uint32_t>(8 + (index - 232) * 10);
    return (grey << 16) | (grey << 8) | grey;
}

struct DisplayPalette {
    std::mutex Lock;
    uint32_t Colours[DisplayColourCount];
    DisplayPalette() {
        for (int i = 0; i < DisplayColourCount; ++i) {
            Colours[i] = SystemColour(i);
        }
    }
};

DisplayPalette Display;

} // namespace

void QueryDisplayColours(uint32_t Colours[DisplayColourCount]) {
    // Copying under the lock keeps a caller from seeing a half-realised palette.
    std::lock_guard guard(Display.Lock);
    std::copy_n(Display.Colours, DisplayColourCount, Colours);
}

int RealiseDisplayColours(const uint32_t* Colours, int Count) {
    std::lock_guard guard(Display.Lock);
    int changed = 0;
    // A Count past the table is cut, and zero or less changes nothing; entries from Count on keep
    // what an earlier call left there.
    for (int i = 0; i < std::min(Count, DisplayColourCount); ++i) {
        // Flags in the top byte must go before the comparison, or an unchanged colour would count
        // as changed.
        const uint32_t colour = Colours[i] & 0xFFFFFF;
        changed += Display.Colours[i] != colour ? 1 : 0;
        Display.Colours[i] = colour;
    }
    return changed;
}
