// The settings dialog (template 300): shows GameSettings and saves them on "~OK".
#pragma once

#include "platform/pm.h"

// WinDlgBox answers 1 after "~OK" (the choices are in GameSettings and saved) and 0 after
// "~Abort", Esc or closing the dialog (nothing saved).
MRESULT SettingsDialogProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2);
