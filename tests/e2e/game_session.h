// The whole game in this test process: the game's main function runs on the test's main
// thread while a script on a helper thread types, clicks and looks, as a user would.
#pragma once

#include "platform/pm.h"
#include "shell/command_line.h"

#include <SDL.h>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// What the client area showed when it was looked at.
struct ClientView {
    LONG Width = 0;
    LONG Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB, top row first, as last blitted
};

class GameSession : public ::testing::Test {
  public:
    // ---- for the script (helper thread) ----
    // Runs Task on the game's main thread between two of its messages; false when the game's
    // message loop did not run it within 10 s.
    static bool OnMainThread(const std::function<void()>& Task);
    // Until Condition holds, polled every 10 ms; false after Limit.
    static bool WaitFor(const std::function<bool()>& Condition,
                        std::chrono::milliseconds Limit = 20s);
    static void PressKey(SDL_Keycode Key, Uint16 Modifiers = KMOD_NONE);
    // Presses Key without letting it go, or lets it go.
    static void HoldKey(SDL_Keycode Key, bool Down);
    // Runs Do on the main thread, which made the world lock, while holding it: the game logic
    // is out of the race meanwhile.
    static void UnderWorldLock(const std::function<void()>& Do);
    static void SendWindowEvent(Uint8 Event);
    static std::string Title();
    static bool WaitForTitle(const std::string& Expected);
    static ClientView LookAtClient();

  protected:
    // A fresh folder with the shipped data files as the current folder, headless drivers, no
    // settings file, and a probe window on this thread that runs script tasks here.
    void SetUp() override;

    void RemoveDataFile(const char* Name);
    void WriteSettings(const std::array<uint8_t, 70>& Bytes);
    // The settings file's bytes; empty when there is none.
    std::vector<uint8_t> ReadSettings() const;

    // Runs the game with Script on a helper thread; the game's exit code.
    int RunGame(const std::function<void()>& Script, const GameOptions& Options = {});
    // Leaves without global destructors (the sound thread may still wait in its queue); the
    // exit status says whether the test failed.
    [[noreturn]] void EndProcess();

    std::filesystem::path Folder;
};
