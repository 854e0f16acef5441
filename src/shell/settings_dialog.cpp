// The settings dialog procedure: check states in from the settings file, out on "~OK".
#include "shell/settings_dialog.h"

#include "files/settings.h"
#include "platform/dialog.h"
#include "shell/coordination.h"
#include "shell/file_writer.h"
#include "shell/resources.h"

namespace {

void SetCheck(HWND Dialog, USHORT Id, bool Checked) {
    WinSendDlgItemMsg(Dialog, Id, BM_SETCHECK, Checked ? 1 : 0, 0);
}

// Folds the answer to 0 or 1, so a nonzero state other than 1 is still stored as 1.
uint8_t QueryCheck(HWND Dialog, USHORT Id) {
    return WinSendDlgItemMsg(Dialog, Id, BM_QUERYCHECK, 0, 0) != 0 ? 1 : 0;
}

void ShowSettings(HWND Dialog) {
    SetCheck(Dialog, DlgSoundMixing, GameSettings.SoundMixing != 0);
    // Only the button of the current choice is checked here; the other one gets no message and
    // keeps the state it was created with.
    SetCheck(Dialog, GameSettings.UseJoystick != 0 ? DlgJoystick : DlgMouse, true);
    SetCheck(Dialog, DlgWatchOnly, GameSettings.WatchOnly != 0);
    SetCheck(Dialog, DlgDisplaySoundBuffer, GameSettings.DisplaySoundBuffer != 0);
    // The stored flag has the opposite sense of the box: NoColourTranslation 0 shows as checked,
    // and TakeSettings turns it round again.
    SetCheck(Dialog, DlgTranslateColours, GameSettings.NoColourTranslation == 0);
    SetCheck(Dialog, DlgPauseOnFocusLoss, GameSettings.PauseOnFocusLoss != 0);
}

// Mouse control is the absence of joystick control, so "~Mouse" itself is not read.
void TakeSettings(HWND Dialog) {
    GameSettings.SoundMixing = QueryCheck(Dialog, DlgSoundMixing);
    GameSettings.UseJoystick = QueryCheck(Dialog, DlgJoystick);
    GameSettings.WatchOnly = QueryCheck(Dialog, DlgWatchOnly);
    GameSettings.DisplaySoundBuffer = QueryCheck(Dialog, DlgDisplaySoundBuffer);
    GameSettings.NoColourTranslation = QueryCheck(Dialog, DlgTranslateColours) != 0 ? 0 : 1;
    GameSettings.PauseOnFocusLoss = QueryCheck(Dialog, DlgPauseOnFocusLoss);
}

// Halves are truncated separately: a dialog 301 wide on a 1024 screen gets x = 512 - 150 = 362.
// Without SWP_SIZE the two zero sizes are ignored, so the dialog keeps its own size.
void CentreOnScreen(HWND Dialog) {
    SWP position{};
    WinQueryWindowPos(Dialog, &position);
    const LONG x = ScreenWidth.load(std::memory_order_relaxed) / 2 - position.cx / 2;
    const LONG y = ScreenHeight.load(std::memory_order_relaxed) / 2 - position.cy / 2;
    WinSetWindowPos(Dialog, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

} // namespace

MRESULT SettingsDialogProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    switch (Message) {
    case WM_INITDLG:
        // Must come before ShowSettings, which fills the boxes from GameSettings.
        LoadSettings();
        ShowSettings(Dialog);
        CentreOnScreen(Dialog);
        return 0;
    case WM_COMMAND:
        if (SHORT1FROMMP(Mp1) == DID_OK) {
            // Must come before the lambda below is created, since its capture copies GameSettings
            // at that moment.
            TakeSettings(Dialog);
            // Saved by the writer from a copy: the race starts while the disk works.
            WriteLater([record = GameSettings] { SaveSettings(record); });
            WinDismissDlg(Dialog, 1);
        } else {
            // Every command other than DID_OK ends up here, so the choices in the boxes are
            // dropped without reaching GameSettings.
            WinDismissDlg(Dialog, 0);
        }
        return 0;
    default:
        return WinDefDlgProc(Dialog, Message, Mp1, Mp2);
    }
}
