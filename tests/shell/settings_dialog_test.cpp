// The settings dialog as the user meets it: check states from the settings file, what "~OK"
// saves, "~Abort" saving nothing, and the dialog centred on the screen.
#include "display_session.h"

#include "files/settings.h"
#include "platform/dialog.h"
#include "platform/dos.h"
#include "render/palette.h"
#include "shell/coordination.h"
#include "shell/file_writer.h"
#include "shell/resources.h"
#include "shell/settings_dialog.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace {

using Record = std::array<uint8_t, 70>;

// Drives the real settings dialog with queued key presses and compares the 70-byte settings file
// before and after. Bytes builds such records from a few offsets, and ReadSettingsFile brings back
// what was saved. The fixture's Run queues the keys, opens the dialog through
// PlacedSettingsDialogProc, which also notes its position, and waits for the file writer, so a
// test may read the file as soon as Run returns.
Record Bytes(std::initializer_list<std::pair<size_t, uint8_t>> Set) {
    Record record{};
    for (const auto& [offset, value] : Set) {
        record[offset] = value;
    }
    return record;
}

// Byte 6 is the only option stored as on by default. Byte 5 is inverted: 0 means colour
// translation is on, so its box starts checked.
const Record Defaults = Bytes({{6, 1}});

std::string SettingsPath() {
    return SettingsFileName(DosQueryProgramPath());
}

// No file gives nullopt, which keeps "nothing was saved" apart from a saved record of zeros.
std::optional<Record> ReadSettingsFile() {
    std::ifstream file(SettingsPath(), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    Record record{};
    EXPECT_EQ(bytes.size(), record.size());
    // The size check above does not stop the function, so the copy is limited to the shorter
    // length.
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return record;
}

// A global, because the dialog procedure is a plain function and Run passes it no data of its own.
SWP DialogPlace{};

// The dialog procedure under test, with a look at where it put the dialog.
MRESULT PlacedSettingsDialogProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    const MRESULT result = SettingsDialogProc(Dialog, Message, Mp1, Mp2);
    // Asked after the forwarded call, so that it sees where the procedure moved the dialog while
    // initialising.
    if (Message == WM_INITDLG) {
        WinQueryWindowPos(Dialog, &DialogPlace);
    }
    return result;
}

class SettingsDialogRun : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Display.Anchor, 0u);
        BuildPalette(Palette);
        RegisterShellResources();
        ScreenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        ScreenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // A file left from an earlier run would change which boxes start checked.
        std::filesystem::remove(SettingsPath());
    }
    void TearDown() override { std::filesystem::remove(SettingsPath()); }

    // Types the keys into the dialog and answers its result.
    ULONG Run(std::initializer_list<SDL_Keycode> Keys) {
        // The keys must be queued first, because WinDlgBox returns only once the dialog is closed.
        // The list therefore has to end with a key that closes it, or the test would hang.
        for (const SDL_Keycode key : Keys) {
            PushPress(key, KMOD_NONE, 0);
        }
        const ULONG answer = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlacedSettingsDialogProc,
                                       NULLHANDLE, SettingsDialogId, nullptr);
        // "OK" hands the file to the writer thread; the game waits for it at its end.
        FinishWriting();
        return answer;
    }

    DisplaySession Display;
};

TEST_F(SettingsDialogRun, OkSavesWhatTheChecksShow) {
    const struct {
        const char* Name;
        std::optional<Record> Before;
        std::initializer_list<SDL_Keycode> Keys;
        Record After;
    } cases[] = {
        {"first start confirms the defaults", std::nullopt, {SDLK_RETURN}, Defaults},
        {"joystick chosen", std::nullopt, {SDLK_j, SDLK_RETURN}, Bytes({{0, 1}, {6, 1}})},
        {"mouse chosen again", Bytes({{0, 1}, {6, 1}}), {SDLK_m, SDLK_RETURN}, Defaults},
        {"translation off is shown unchecked",
         Bytes({{5, 1}, {6, 1}}),
         {SDLK_t, SDLK_RETURN},
         Defaults},
        {"every option on",
         Bytes({{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 0}, {6, 1}}),
         {SDLK_RETURN},
         Bytes({{0, 1}, {1, 1}, {2, 1}, {4, 1}, {6, 1}})},
        {"any non-zero byte is on",
         Bytes({{1, 7}, {2, 0x80}, {4, 2}, {6, 0xFF}}),
         {SDLK_RETURN},
         Bytes({{1, 1}, {2, 1}, {4, 1}, {6, 1}})},
        {"each box toggled",
         std::nullopt,
         {SDLK_s, SDLK_w, SDLK_d, SDLK_t, SDLK_p, SDLK_RETURN},
         Bytes({{1, 1}, {2, 1}, {4, 1}, {5, 1}})},
    };
    // A Before of nullopt means no file at all. Toggling each box from the defaults turns bytes 1,
    // 2 and 4 on, sets the inverted byte 5 to 1 and clears byte 6. Any non-zero byte read is
    // written back as 1, so 0x80 becomes 1.
    for (const auto& c : cases) {
        std::filesystem::remove(SettingsPath());
        if (c.Before) {
            std::ofstream(SettingsPath(), std::ios::binary)
                .write(reinterpret_cast<const char*>(c.Before->data()), 70);
        }
        EXPECT_EQ(Run(c.Keys), 1u) << c.Name;
        EXPECT_EQ(ReadSettingsFile(), c.After) << c.Name;
        // OK must also update the settings in memory, not just the file.
        EXPECT_EQ(GameSettings.UseJoystick, c.After[0]) << c.Name;
        EXPECT_EQ(GameSettings.NoColourTranslation, c.After[5]) << c.Name;
    }
}

TEST_F(SettingsDialogRun, AbortAndEscSaveNothing) {
    // J comes first so that there is a changed choice to throw away.
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_a}) {
        EXPECT_EQ(Run({SDLK_j, key}), 0u);
        EXPECT_EQ(ReadSettingsFile(), std::nullopt);
    }
}

TEST_F(SettingsDialogRun, IsCentredOnTheScreen) {
    ASSERT_EQ(Run({SDLK_ESCAPE}), 0u);
    EXPECT_GT(DialogPlace.cx, 0);
    // Each half is rounded down by itself: a width of 301 on a screen of 640 gives 320 - 150 =
    // 170, where (640 - 301) / 2 would give 169.
    EXPECT_EQ(DialogPlace.x, ScreenWidth / 2 - DialogPlace.cx / 2);
    EXPECT_EQ(DialogPlace.y, ScreenHeight / 2 - DialogPlace.cy / 2);
}

} // namespace
