// The whole-program session: data folder, probe window, script thread, clean exit.
#include "game_session.h"

#include "files/settings.h"
#include "platform/dos.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/window_table.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/kartloop_main.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

// Mp1 of this message carries a pointer to a heap-allocated packaged_task, and Mp2 goes unused.
constexpr ULONG WM_PROBE_TASK = 0x4321;
const char* const DataFiles[] = {"COURSE1.TXT", "RACE.LST", "car.wav", "impact.wav"};

// SetUp fills this in before RunGame starts the script thread, so the script can read it without a
// lock.
HWND ProbeWindow = 0;

// Tasks are called through the pointer and not deleted here: calling one makes its future ready,
// and OnMainThread, which made it, frees it.
MRESULT ProbeProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    if (Message == WM_PROBE_TASK) {
        (*reinterpret_cast<std::packaged_task<void()>*>(Mp1))();
        return 0;
    }
    return WinDefWindowProc(Window, Message, Mp1, Mp2);
}

// The path comes from the program path and not from Folder, so SetUp has to remove a leftover file
// by itself.
std::string SettingsPath() {
    return SettingsFileName(DosQueryProgramPath());
}

// SDL window IDs start at 1, so 0 stands for no frame window.
Uint32 FrameWindowId() {
    SDL_Window* frame = CurrentFrameSdlWindow();
    return frame != nullptr ? SDL_GetWindowID(frame) : 0;
}

} // namespace

void GameSession::SetUp() {
    // The drivers are chosen through the environment, so this has to come before the first call
    // that starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A message box must fail fast instead of waiting for a click on some real display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    // A fatal failure in SetUp makes gtest skip the test body, so no game starts without its data.
    ASSERT_NE(source, nullptr);
    char folderName[] = "/tmp/kartloop-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    Folder = folderName;
    for (const char* name : DataFiles) {
        std::filesystem::copy_file(std::filesystem::path(source) / "data" / name, Folder / name);
    }
    // The game looks for its data files in the current directory, which makes the copies in Folder
    // the ones it opens.
    std::filesystem::current_path(Folder);
    std::filesystem::remove(SettingsPath());
    // What the game keeps in the user's folders stays in this folder too.
    setenv("HOME", (Folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Folder / "data-home").c_str(), 1);

    // The game's own calls then find this thread connected and its queue made already.
    const HAB anchor = WinInitialize(0);
    ASSERT_NE(anchor, 0u);
    WinCreateMsgQueue(anchor, 0);
    WinRegisterClass(anchor, "Test Probe", ProbeProc, 0, 0);
    // The window belongs to the queue of the thread that creates it. That is the thread RunGame
    // later runs the game on, so the game's own message loop delivers the script's tasks.
    ProbeWindow =
        WinCreateWindow(HWND_OBJECT, "Test Probe", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(ProbeWindow, 0u);
}

void GameSession::RemoveDataFile(const char* Name) {
    std::filesystem::remove(Folder / Name);
}

void GameSession::WriteSettings(const std::array<uint8_t, 70>& Bytes) {
    std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
}

std::vector<uint8_t> GameSession::ReadSettings() const {
    // A file that can't be opened gives an iterator already at its end, hence an empty vector.
    std::ifstream file(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int GameSession::RunGame(const std::function<void()>& Script, const GameOptions& Options) {
    // The script starts before the game does, so its first task may wait in the queue until a
    // message loop runs. The join keeps whatever the script captured by reference alive until it
    // is done.
    std::thread script(Script);
    const int exitCode = KartloopMain(Options);
    script.join();
    return exitCode;
}

// The process ends here and gtest runs nothing after it, so a test that calls this needs a process
// of its own. _exit flushes no stdio buffers, hence the explicit fflush.
void GameSession::EndProcess() {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(Folder);
    std::fflush(nullptr);
    _exit(HasFailure() ? 1 : 0);
}

bool GameSession::OnMainThread(const std::function<void()>& Task) {
    // Left to the process's end when the loop never runs it, so a late run finds it alive.
    auto* task = new std::packaged_task<void()>(Task);
    std::future<void> done = task->get_future();
    // A refused post leaves no other holder of the pointer, so it can be freed at once.
    if (!WinPostMsg(ProbeWindow, WM_PROBE_TASK, reinterpret_cast<MPARAM>(task), 0)) {
        delete task;
        return false;
    }
    if (done.wait_for(10s) != std::future_status::ready) {
        return false;
    }
    delete task;
    return true;
}

// Condition is tested before the clock, so it runs at least once even with a zero Limit. Time
// spent inside Condition isn't cut short.
bool GameSession::WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Limit) {
    const auto end = std::chrono::steady_clock::now() + Limit;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

namespace {

void PushKey(SDL_Keycode Key, Uint16 Modifiers, bool Down) {
    SDL_Event event{};
    event.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = FrameWindowId();
    event.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = Key;
    // Both the key code and the scancode are filled in, as a real key press would have them.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
    event.key.keysym.mod = Modifiers;
    SDL_PushEvent(&event);
}

} // namespace

// Both events are pushed in one task, so no other script task falls between them. The call returns
// once they are queued, not handled, so callers poll for the effect.
void GameSession::PressKey(SDL_Keycode Key, Uint16 Modifiers) {
    OnMainThread([Key, Modifiers] {
        PushKey(Key, Modifiers, true);
        PushKey(Key, Modifiers, false);
    });
}

void GameSession::HoldKey(SDL_Keycode Key, bool Down) {
    OnMainThread([Key, Down] { PushKey(Key, KMOD_NONE, Down); });
}

void GameSession::UnderWorldLock(const std::function<void()>& Do) {
    ASSERT_TRUE(OnMainThread([&Do] {
        // The 5 s wait for the lock is shorter than the 10 s of OnMainThread, so a stuck lock is
        // reported as such. Without the lock this returns before Do runs.
        ASSERT_EQ(DosRequestMutexSem(WorldMutex, 5000), NO_ERROR);
        Do();
        DosReleaseMutexSem(WorldMutex);
    }));
}

void GameSession::SendWindowEvent(Uint8 Event) {
    OnMainThread([Event] {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Event;
        event.window.windowID = FrameWindowId();
        SDL_PushEvent(&event);
    });
}

std::string GameSession::Title() {
    std::string title;
    // If the task never runs, the title stays empty.
    OnMainThread([&title] { title = QueryWindowText(DisplayState.Frame); });
    return title;
}

bool GameSession::WaitForTitle(const std::string& Expected) {
    return WaitFor([&Expected] { return Title() == Expected; });
}

ClientView GameSession::LookAtClient() {
    ClientView view;
    // Size and pixels are read in one task, so they describe the same moment. Without a run the
    // view stays 0 x 0 with no pixels.
    OnMainThread([&view] {
        SWP client{};
        WinQueryWindowPos(DisplayState.Client, &client);
        view.Width = client.cx;
        view.Height = client.cy;
        view.Pixels = CopyOfClient().Pixels;
    });
    return view;
}
