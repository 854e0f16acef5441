// The window of one slot's inputs.
#include "net/input_queue.h"

namespace {

// Ticks 1 and 513 share an entry, so only ticks within one window may be looked up.
int32_t Index(int32_t Tick) {
    return Tick % InputWindowTicks;
}

} // namespace

void InputQueue::Reset() {
    *this = InputQueue{};
}

bool InputQueue::Put(int32_t Tick, const NetTickInput& Input) {
    if (Tick < 1 || Tick >= Base + InputWindowTicks) {
        return false;
    }
    // Last is never below Base - 1, so ticks under Base stop here before Present answers for a
    // later tick.
    if (Tick <= Last || Present[Index(Tick)]) {
        return true; // a repeat, or a tick let go: what came first stands
    }
    Present[Index(Tick)] = true;
    Inputs[Index(Tick)] = Input;
    Advance();
    return true;
}

bool InputQueue::Has(int32_t Tick) const {
    return Tick >= Base && Tick < Base + InputWindowTicks && Present[Index(Tick)];
}

const NetTickInput& InputQueue::At(int32_t Tick) const {
    return Inputs[Index(Tick)];
}

void InputQueue::LetGo(int32_t Tick) {
    for (; Base <= Tick; ++Base) {
        Present[Index(Base)] = false;
        // A missing tick let go counts as complete, or Last would wait for it for ever.
        if (Last < Base) {
            Last = Base;
        }
    }
    Advance();
}

void InputQueue::Advance() {
    // The bound stops a full window from wrapping round to Base's entry.
    while (Last + 1 < Base + InputWindowTicks && Present[Index(Last + 1)]) {
        ++Last;
    }
}
