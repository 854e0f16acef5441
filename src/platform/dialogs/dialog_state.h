// The running dialog: its controls, focus and result (internal; display thread only).
#pragma once

#include "platform/drawing/canvas.h"
#include "platform/resources.h"
#include "platform/windows/sdl_window.h"

#include <SDL.h>

constexpr int MostDialogControls = 32;

// Mouse messages the dialog's window gets: pointer in dialog pixels (origin top-left), x in
// the low and y in the high 16 bits of the first parameter.
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;

struct DialogControl {
    const DialogControlTemplate* Template = nullptr;
    int X = 0; // pixels from the dialog's top-left corner
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Checked = false;
};

struct DialogState {
    HWND Window = 0;
    const DialogTemplate* Template = nullptr;
    OwnedSdlWindow Sdl;
    DialogControl Controls[MostDialogControls];
    int ControlCount = 0;
    int Focus = -1;
    int Pressed = -1; // the control under a held mouse button
    bool Dismissed = false;
    ULONG Result = 0;
    Canvas Image;
};

// The running dialog if Window is it, else nullptr.
DialogState* RunningDialog(HWND Window);
void PaintDialog(DialogState& Dialog);

ULONG ControlKind(const DialogControl& Control); // the class style: BS_* or SS_*
bool IsPushButton(const DialogControl& Control);
bool IsCheckBox(const DialogControl& Control);
bool IsRadioButton(const DialogControl& Control);
