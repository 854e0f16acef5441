// The guard between the game's passes and the mixed buffers.
#include "sound/sound_guard.h"

std::atomic<int32_t> SoundTickCount{0};
std::atomic<int32_t> MixedBufferCount{0};

bool AdmitNextMix() {
    const int32_t ticks = SoundTickCount.load(std::memory_order_relaxed);
    int32_t mixed = MixedBufferCount.load(std::memory_order_relaxed);
    if (ticks - mixed < -10) {
        return false;
    }
    if (mixed < ticks) {
        mixed = ticks;
    }
    MixedBufferCount.store(mixed + 1, std::memory_order_relaxed);
    return true;
}
