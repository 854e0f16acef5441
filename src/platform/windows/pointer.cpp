// The pointer-position cache: one writer at a time, any reader, never torn between x and y.
#include "platform/pm.h"

#include <atomic>

namespace {

// x in the high half, y in the low half, so that a reader never mixes two positions.
std::atomic<uint64_t> PointerCache{0};

} // namespace

BOOL WinQueryPointerPos(HWND, POINTL* Point) {
    if (Point == nullptr) {
        return FALSE;
    }
    const uint64_t packed = PointerCache.load(std::memory_order_relaxed);
    Point->x = static_cast<LONG>(static_cast<uint32_t>(packed >> 32));
    Point->y = static_cast<LONG>(static_cast<uint32_t>(packed));
    return TRUE;
}

void SetPointerPos(LONG X, LONG Y) {
    const uint64_t packed =
        (static_cast<uint64_t>(static_cast<uint32_t>(X)) << 32) | static_cast<uint32_t>(Y);
    PointerCache.store(packed, std::memory_order_relaxed);
}
