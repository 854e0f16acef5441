// Modal dialogs built from a template registered under its id (resources.h): push buttons,
// auto check boxes, auto radio buttons, group boxes, static text and bitmaps.
#pragma once

#include "platform/pm.h"

constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;

// Dialog units are 2 pixels each way.
constexpr LONG DialogUnitPixels = 2;

// Runs the dialog in its own window until WinDismissDlg; returns the value given there.
// WM_INITDLG (second parameter: CreateParams) reaches DialogProc first, then the window is
// shown. While it runs the frame window ignores input. DID_ERROR without a display, for an
// unknown template, one with no controls or too many, or while another dialog runs.
ULONG WinDlgBox(HWND Parent, HWND Owner, PFNWP DialogProc, HMODULE Resources, ULONG DialogId,
                void* CreateParams);
BOOL WinDismissDlg(HWND Dialog, ULONG Result);
// The dialog manager's own handling: keys (Tab, Shift+Tab, arrows within a group, Space, Enter
// for the focused or default push button, Esc, mnemonics with or without Alt), mouse clicks,
// WM_CLOSE as DID_CANCEL, and any WM_COMMAND dismissing the dialog with its number.
MRESULT WinDefDlgProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2);
// BM_SETCHECK and BM_QUERYCHECK on the first control with that id; 0 for anything else.
MRESULT WinSendDlgItemMsg(HWND Dialog, ULONG Id, ULONG Message, MPARAM Mp1, MPARAM Mp2);
