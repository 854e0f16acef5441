// Running a modal dialog: built from its template in its own SDL window, fed by the display
// thread's message loop until it is dismissed.
#include "platform/dialog.h"
#include "platform/dialog_state.h"
#include "platform/dialog_window.h"
#include "platform/display.h"
#include "platform/key_translation.h"
#include "platform/message_queue.h"
#include "platform/window_table.h"

#include <cstdio>

namespace {

// Null except while WinDlgBox is between its setup and its return. The event functions and
// RunningDialog all test it, so they do nothing when no dialog is up.
DialogState* Running = nullptr; // display thread only; points at WinDlgBox's own state

// The low four bits of a control's style, which tell the kinds within one class apart.
constexpr ULONG ClassStyleMask = 0x000F;

void Refuse(ULONG id, const char* why) {
    std::fprintf(stderr, "Dialog %u: %s\n", static_cast<unsigned>(id), why);
}

// Fills the control array from the template, in pixels with a top-left origin. It keeps pointers
// into the template's controls, so the template must outlive the dialog.
bool BuildControls(DialogState& dialog) {
    const DialogTemplate& t = *dialog.Template;
    if (t.Controls == nullptr || t.ControlCount == 0 ||
        t.ControlCount > static_cast<ULONG>(MostDialogControls)) {
        return false;
    }
    const LONG height = t.Height * DialogUnitPixels;
    for (ULONG i = 0; i < t.ControlCount; ++i) {
        const DialogControlTemplate& c = t.Controls[i];
        DialogControl& control = dialog.Controls[i];
        control.Template = &c;
        control.X = static_cast<int>(c.X * DialogUnitPixels);
        // Template y counts up from the bottom edge. In a dialog 100 units high, a control at y 10
        // with height 12 gets 200 - 22 * 2 = 156, and its lower edge at 180 lies 20 pixels above
        // the bottom.
        control.Y = static_cast<int>(height - (c.Y + c.Height) * DialogUnitPixels);
        control.Width = static_cast<int>(c.Width * DialogUnitPixels);
        control.Height = static_cast<int>(c.Height * DialogUnitPixels);
    }
    dialog.ControlCount = static_cast<int>(t.ControlCount);
    return true;
}

// Searches in template order; -1 means that no control can take the focus.
int FirstTabStop(const DialogState& dialog) {
    for (int i = 0; i < dialog.ControlCount; ++i) {
        if ((dialog.Controls[i].Template->Style & WS_TABSTOP) != 0) {
            return i;
        }
    }
    return -1;
}

bool OpenWindow(DialogState& dialog) {
    const DialogTemplate& t = *dialog.Template;
    const int width = static_cast<int>(t.Width * DialogUnitPixels);
    const int height = static_cast<int>(t.Height * DialogUnitPixels);
    // The limit is in pixels, so 2048 dialog units a side.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        return false;
    }
    // Created hidden, so that the procedure can set its controls during WM_INITDLG before anything
    // is seen.
    dialog.Sdl.reset(SDL_CreateWindow(t.Title != nullptr ? t.Title : "", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN));
    if (dialog.Sdl == nullptr) {
        return false;
    }
    ResizeCanvas(dialog.Image, width, height);
    return true;
}

void RunLoop(DialogState& dialog) {
    QMSG message;
    // Tested after each dispatch: a handler that calls WinDismissDlg runs to its end, and then no
    // further message is taken here.
    while (!dialog.Dismissed) {
        if (WinGetMsg(0, &message, 0, 0, 0) == FALSE) {
            // The program is quitting: close the dialog, and leave the quit for the caller's loop.
            WinSendMsg(dialog.Window, WM_CLOSE, 0, 0);
            // The procedure may handle WM_CLOSE without dismissing; the dialog is then ended by
            // force, so a quit cannot be held up.
            if (!dialog.Dismissed) {
                WinDismissDlg(dialog.Window, DID_ERROR);
            }
            PostToQueue(CurrentThreadQueue(), message.hwnd, WM_QUIT, message.mp1, message.mp2);
            return;
        }
        WinDispatchMsg(0, &message);
    }
}

bool IsDialogWindowId(uint32_t id) {
    return Running != nullptr && id == SDL_GetWindowID(Running->Sdl.get());
}

// Packs x into the low 16 bits and y into the high: x 5, y 3 gives 0x00030005. The coordinates
// keep SDL's top-left origin, the same as the controls' X and Y.
MPARAM PointerParam(int x, int y) {
    return MPFROM2SHORT(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

} // namespace

// The value has a meaning only together with the class, so the three tests below compare both.
ULONG ControlKind(const DialogControl& Control) {
    return Control.Template->Style & ClassStyleMask;
}

bool IsPushButton(const DialogControl& Control) {
    return Control.Template->Class == WC_BUTTON && ControlKind(Control) == BS_PUSHBUTTON;
}
bool IsCheckBox(const DialogControl& Control) {
    return Control.Template->Class == WC_BUTTON && ControlKind(Control) == BS_AUTOCHECKBOX;
}
bool IsRadioButton(const DialogControl& Control) {
    return Control.Template->Class == WC_BUTTON && ControlKind(Control) == BS_AUTORADIOBUTTON;
}

// Turns a handle into the dialog's state. Zero, or the handle of any other window, gives nullptr,
// which the callers treat as nothing to do.
DialogState* RunningDialog(HWND Window) {
    return Running != nullptr && Window != 0 && Running->Window == Window ? Running : nullptr;
}

// The parent, owner and module arguments are ignored. Every refusal comes before EnterModal, so
// those paths have no modal state to undo.
ULONG WinDlgBox(HWND, HWND, PFNWP DialogProc, HMODULE, ULONG DialogId, void* CreateParams) {
    const HMQ queue = CurrentThreadQueue();
    if (!OnDisplayThread() || queue == 0 || DialogProc == nullptr) {
        Refuse(DialogId, "no display");
        return DID_ERROR;
    }
    if (Running != nullptr) {
        Refuse(DialogId, "another dialog is running");
        return DID_ERROR;
    }
    // Lives on this stack frame for the whole run, so Running must be cleared before the function
    // returns.
    DialogState dialog;
    dialog.Template = FindDialogResource(DialogId);
    if (dialog.Template == nullptr || !BuildControls(dialog)) {
        Refuse(DialogId, "no template with controls (at most 32) under this id");
        return DID_ERROR;
    }
    if (!OpenWindow(dialog)) {
        Refuse(DialogId, SDL_GetError());
        return DID_ERROR;
    }
    dialog.Window = AddWindow(WindowKind::Dialog, DialogProc, queue, 0, dialog.Template->Title);
    if (dialog.Window == 0) {
        Refuse(DialogId, "too many windows");
        return DID_ERROR;
    }
    dialog.Focus = FirstTabStop(dialog);
    // Set before WM_INITDLG, because the procedure may call WinSendDlgItemMsg or WinDismissDlg
    // there, and both look the dialog up through Running.
    Running = &dialog;
    EnterModal();
    DialogProc(dialog.Window, WM_INITDLG, 0, reinterpret_cast<MPARAM>(CreateParams));
    // A procedure that dismisses the dialog during WM_INITDLG skips showing and the loop; its
    // result is still returned.
    if (!dialog.Dismissed) {
        SDL_ShowWindow(dialog.Sdl.get());
        SDL_RaiseWindow(dialog.Sdl.get());
        PaintDialog(dialog);
        RunLoop(dialog);
    }
    DropPendingInput();
    LeaveModal();
    Running = nullptr;
    RemoveWindow(dialog.Window);
    return dialog.Result;
}

// Only marks the dialog as finished and hides it. The state stays valid until WinDlgBox returns,
// so the calling handler can still read its controls; a second call replaces the result.
BOOL WinDismissDlg(HWND Dialog, ULONG Result) {
    DialogState* dialog = RunningDialog(Dialog);
    if (dialog == nullptr) {
        return FALSE;
    }
    dialog->Dismissed = true;
    dialog->Result = Result;
    SDL_HideWindow(dialog->Sdl.get());
    return TRUE;
}

MRESULT WinSendDlgItemMsg(HWND Dialog, ULONG Id, ULONG Message, MPARAM Mp1, MPARAM) {
    DialogState* dialog = RunningDialog(Dialog);
    if (dialog == nullptr) {
        return 0;
    }
    for (int i = 0; i < dialog->ControlCount; ++i) {
        DialogControl& control = dialog->Controls[i];
        // The first match settles the answer, even if it is a control that cannot be checked,
        // which gives 0.
        if (control.Template->Id != Id) {
            continue;
        }
        const bool checkable = IsCheckBox(control) || IsRadioButton(control);
        if (Message == BM_QUERYCHECK) {
            return checkable && control.Checked ? 1 : 0;
        }
        if (Message == BM_SETCHECK && checkable) {
            const bool was = control.Checked;
            // Only the low 16 bits count. Checking a radio button here leaves the others in its
            // group as they are, so the caller must clear them.
            control.Checked = SHORT1FROMMP(Mp1) != 0;
            PaintDialog(*dialog);
            return was ? 1 : 0;
        }
        return 0;
    }
    return 0;
}

// True means the event is used up. Input is posted to the queue instead of being handled here, so
// the procedure sees it from RunLoop's dispatch.
bool DialogTakesEvent(const SDL_Event& Event) {
    if (Running == nullptr) {
        return false;
    }
    const HWND window = Running->Window;
    switch (Event.type) {
    case SDL_KEYDOWN: {
        // A modal dialog takes the keys typed into any of our windows.
        const KeyMessage key = TranslateKey(Event.key);
        WinPostMsg(window, WM_CHAR, key.Mp1, key.Mp2);
        return true;
    }
    case SDL_KEYUP:
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Other mouse buttons over the dialog are swallowed without a message, while clicks in
        // other windows are left to the caller.
        if (!IsDialogWindowId(Event.button.windowID) || Event.button.button != SDL_BUTTON_LEFT) {
            return IsDialogWindowId(Event.button.windowID);
        }
        WinPostMsg(window, Event.type == SDL_MOUSEBUTTONDOWN ? WM_BUTTON1DOWN : WM_BUTTON1UP,
                   PointerParam(Event.button.x, Event.button.y), 0);
        return true;
    case SDL_WINDOWEVENT:
        if (!IsDialogWindowId(Event.window.windowID)) {
            return false;
        }
        if (Event.window.event == SDL_WINDOWEVENT_CLOSE) {
            WinPostMsg(window, WM_CLOSE, 0, 0);
        } else if (Event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            PaintDialog(*Running);
        }
        return true;
    default:
        return false;
    }
}

// Turns a request to quit into WM_CLOSE for the running dialog; true tells the caller that the
// request has been taken.
bool DialogTakesQuit() {
    if (Running == nullptr) {
        return false;
    }
    WinPostMsg(Running->Window, WM_CLOSE, 0, 0);
    return true;
}

// The dialog keeps ownership; the pointer must not be used after WinDlgBox returns.
SDL_Window* DialogSdlWindow(HWND Dialog) {
    DialogState* dialog = RunningDialog(Dialog);
    return dialog != nullptr ? dialog->Sdl.get() : nullptr;
}
