// Posted titles, each in a copy of its own until the client window has set it.
#include "shell/window_title.h"

#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/resources.h"

#include <atomic>
#include <cstring>
#include <mutex>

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

// The tick count when the last notice was posted; none yet is as good as long ago.
std::atomic<bool> NoticePosted{false};
std::atomic<int32_t> NoticeTick{0};

std::atomic<bool> PictureNotices{false};
// The last notice's text for the picture, written by whoever posts, read by the render thread.
std::mutex NoticeTextLock;
char NoticeText[MaxTitleLength + 1];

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

void PostNotice(const char* Text) {
    {
        const std::lock_guard<std::mutex> lock(NoticeTextLock);
        std::strncpy(NoticeText, Text, MaxTitleLength);
        NoticeText[MaxTitleLength] = '\0';
    }
    NoticeTick.store(TickCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
    NoticePosted.store(true, std::memory_order_relaxed);
    PostTitle(Text);
}

bool NoticeHoldsTitle(int32_t Ticks) {
    if (!NoticePosted.load(std::memory_order_relaxed)) {
        return false;
    }
    // A count that went back (a new game in the same process) holds nothing.
    const int32_t age =
        TickCount.load(std::memory_order_relaxed) - NoticeTick.load(std::memory_order_relaxed);
    return age >= 0 && age < Ticks;
}

void ShowNoticesOnPicture(bool Shown) {
    PictureNotices.store(Shown, std::memory_order_relaxed);
}

bool NoticesOnPicture() {
    return PictureNotices.load(std::memory_order_relaxed);
}

void LastNotice(char (&Text)[256]) {
    static_assert(sizeof Text == sizeof NoticeText, "a whole title's text");
    const std::lock_guard<std::mutex> lock(NoticeTextLock);
    std::memcpy(Text, NoticeText, sizeof Text);
}
