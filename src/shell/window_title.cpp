// Posted titles, each in a copy of its own until the client window has set it.
#include "shell/window_title.h"

#include "shell/display_state.h"
#include "shell/resources.h"

#include <atomic>
#include <cstring>

namespace {

constexpr size_t MaxTitleLength = 255;
// The render thread posts a title every two seconds and a pause posts one per key press, so
// a handful of copies covers any main thread that is still running.
constexpr int TitleCopyCount = 16;

struct TitleCopy {
    char Text[MaxTitleLength + 1];
    std::atomic<bool> Pending;
};

TitleCopy TitleCopies[TitleCopyCount];

TitleCopy* ClaimCopy() {
    for (TitleCopy& copy : TitleCopies) {
        bool free = false;
        if (copy.Pending.compare_exchange_strong(free, true, std::memory_order_acquire)) {
            return &copy;
        }
    }
    return nullptr;
}

} // namespace

void PostTitle(const char* Text) {
    TitleCopy* copy = ClaimCopy();
    if (copy == nullptr) {
        return;
    }
    std::strncpy(copy->Text, Text, MaxTitleLength);
    copy->Text[MaxTitleLength] = '\0';
    if (!WinPostMsg(DisplayState.Frame, WM_COMMAND, MPFROM2SHORT(CmdSetTitle, 0),
                    reinterpret_cast<MPARAM>(copy->Text))) {
        copy->Pending.store(false, std::memory_order_release);
    }
}

void SetPostedTitle(HWND Frame, MPARAM TextAddress) {
    const auto* text = reinterpret_cast<const char*>(TextAddress);
    WinSetWindowText(Frame, text);
    for (TitleCopy& copy : TitleCopies) {
        if (copy.Text == text) {
            copy.Pending.store(false, std::memory_order_release);
        }
    }
}
