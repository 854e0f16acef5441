// Quit signals: a flag the event pump turns into the close request, and the end of a message
// box's process when one is up.
#include "platform/windows/quit_signals.h"

#include "platform/windows/display_wake.h"

#include <atomic>
#include <csignal>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// In memory shared with the box's child. The signal handler stores Quit before it reads Child,
// the child stores Child before it reads Quit: whichever comes second sees the other's store,
// so a signal that arrives while the child is being born still ends it.
struct BoxProcess {
    std::atomic<pid_t> Child{0};
    std::atomic<bool> Quit{false};
};

const int QuitSignals[] = {SIGHUP, SIGTERM, SIGINT};

std::atomic<bool> QuitPending{false};
std::atomic<bool> BoxUp{false};
BoxProcess* Box = nullptr;
bool InBoxChild = false;

void OnQuitSignal(int) {
    QuitPending.store(true);
    WakeDisplayThreadFromSignal();
    if (Box != nullptr && BoxUp.load()) {
        Box->Quit.store(true);
        const pid_t child = Box->Child.load();
        if (child > 0) {
            ::kill(child, SIGKILL);
        }
    }
}

void SetQuitSignalHandler(void (*Handler)(int), int Flags) {
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = Flags;
    for (const int signal : QuitSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

// Runs in every child right after a fork: only what is async-signal-safe, as the parent has
// other threads. A child forked for anything but the box is left alone.
void AfterForkInChild() {
    if (Box == nullptr || !BoxUp.load()) {
        return;
    }
    InBoxChild = true;
    SetQuitSignalHandler(SIG_DFL, 0); // Ctrl+C reaches both processes; the box just goes
    Box->Child.store(::getpid());
    if (Box->Quit.load()) {
        ::_exit(1);
    }
}

} // namespace

void CatchQuitSignals() {
    static bool caught = false;
    if (caught) {
        return;
    }
    caught = true;
    void* page = ::mmap(nullptr, sizeof(BoxProcess), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        Box = new (page) BoxProcess;
    }
    ::pthread_atfork(nullptr, nullptr, AfterForkInChild);
    SetQuitSignalHandler(OnQuitSignal, SA_RESTART);
}

bool TakeQuitSignal() {
    return QuitPending.exchange(false);
}

void MessageBoxShowing(bool Up) {
    if (Box == nullptr) {
        return;
    }
    if (Up) {
        Box->Child.store(0);
        // A signal that came before the box ends it as soon as it is there.
        Box->Quit.store(QuitPending.load());
    }
    BoxUp.store(Up);
    // While the box is up a signal interrupts the wait for it, so the wait comes round again:
    // where a handler runs only between calls (as under the thread sanitizer), it runs then
    // instead of after the box.
    SetQuitSignalHandler(OnQuitSignal, Up ? 0 : SA_RESTART);
}

bool InMessageBoxProcess() {
    return InBoxChild;
}
