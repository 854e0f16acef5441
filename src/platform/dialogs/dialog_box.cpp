// Running a modal dialog: built from its template in its own SDL window, fed by the display
// thread's message loop until it is dismissed.
#include "platform/dialog.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/windows/display.h"
#include "platform/windows/key_translation.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_table.h"

#include <cstdio>

namespace {

// Doubles as the guard against a second dialog: PrepareDialog refuses while it is set, and
// WinDlgBox clears it at the end.
DialogState* Running = nullptr; // display thread only; points at WinDlgBox's own state

constexpr ULONG ClassStyleMask = 0x000F;
constexpr LONG LargestSide = 2048; // dialog units

// Template values are bounded before they are scaled, so no product can overflow.
bool Bounded(LONG value) {
    // Negative values pass, since a position may lie left of or below the dialog. At the limits, y
    // -2048 with height 0 in a dialog 2048 high gives 4096 + 4096 = 8192 pixels, far inside an
    // int.
    return value >= -LargestSide && value <= LargestSide;
}

// Checks the count and the number ranges only; a control may still lie partly or wholly outside
// the dialog. A size of zero passes, a negative one does not.
bool ControlsFit(const DialogTemplate& t) {
    if (t.Controls == nullptr || t.ControlCount == 0 ||
        t.ControlCount > static_cast<ULONG>(MostDialogControls)) {
        return false;
    }
    for (ULONG i = 0; i < t.ControlCount; ++i) {
        const DialogControlTemplate& c = t.Controls[i];
        if (!Bounded(c.X) || !Bounded(c.Y) || !Bounded(c.Width) || !Bounded(c.Height) ||
            c.Width < 0 || c.Height < 0) {
            return false;
        }
    }
    return true;
}

// Checks nothing itself: PrepareDialog must have accepted the size and ControlsFit the controls
// first. Each control keeps a pointer to its template entry, which must stay in place while the
// dialog runs.
void BuildControls(DialogState& dialog) {
    const DialogTemplate& t = *dialog.Template;
    const LONG height = t.Height * DialogUnitPixels;
    for (ULONG i = 0; i < t.ControlCount; ++i) {
        const DialogControlTemplate& c = t.Controls[i];
        DialogControl& control = dialog.Controls[i];
        control.Template = &c;
        control.X = static_cast<int>(c.X * DialogUnitPixels);
        // Moves the origin from bottom-left to top-left: height 60, y 5 and control height 10 give
        // 120 - 15 * 2 = 90, so the control covers rows 90 to 110.
        control.Y = static_cast<int>(height - (c.Y + c.Height) * DialogUnitPixels);
        control.Width = static_cast<int>(c.Width * DialogUnitPixels);
        control.Height = static_cast<int>(c.Height * DialogUnitPixels);
    }
    dialog.ControlCount = static_cast<int>(t.ControlCount);
}

// The result becomes the starting focus; it is -1 when no control has WS_TABSTOP.
int FirstTabStop(const DialogState& dialog) {
    for (int i = 0; i < dialog.ControlCount; ++i) {
        if ((dialog.Controls[i].Template->Style & WS_TABSTOP) != 0) {
            return i;
        }
    }
    return -1;
}

// Why the dialog cannot run, or nullptr when it is built and its hidden window open.
const char* PrepareDialog(DialogState& dialog, PFNWP procedure, ULONG id) {
    // The checks that need no resources come first, so a refusal there leaves nothing to release.
    if (procedure == nullptr) {
        return "no dialog procedure";
    }
    if (!OnDisplayThread() || CurrentThreadQueue() == 0) {
        return "no display";
    }
    if (Running != nullptr) {
        return "another dialog is running";
    }
    dialog.Template = FindDialogResource(id);
    if (dialog.Template == nullptr) {
        return "no template under this id";
    }
    const DialogTemplate& t = *dialog.Template;
    // Must precede BuildControls and the window size below, which multiply these values without
    // further tests.
    if (t.Width <= 0 || t.Height <= 0 || t.Width > LargestSide || t.Height > LargestSide ||
        !ControlsFit(t)) {
        return "the template needs a size and 1 to 32 controls that fit";
    }
    BuildControls(dialog);
    const int width = static_cast<int>(t.Width * DialogUnitPixels);
    const int height = static_cast<int>(t.Height * DialogUnitPixels);
    // Stays hidden until WinDlgBox has sent WM_INITDLG, so the first thing seen is the prepared
    // state.
    dialog.Sdl.reset(SDL_CreateWindow(t.Title != nullptr ? t.Title : "", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN));
    if (dialog.Sdl == nullptr) {
        // This text belongs to SDL and a later SDL error can replace it, so the caller prints it
        // straight away.
        return SDL_GetError();
    }
    ResizeCanvas(dialog.Image, width, height);
    // The last step that can fail, so no refusal leaves an entry in the window table to be
    // removed.
    dialog.Window = AddWindow(WindowKind::Dialog, procedure, CurrentThreadQueue(), 0, t.Title);
    if (dialog.Window == 0) {
        return "too many windows";
    }
    dialog.Focus = FirstTabStop(dialog);
    return nullptr;
}

void RunLoop(DialogState& dialog) {
    QMSG message;
    // WinDismissDlg only sets the flag, so the loop ends once the message in hand has been
    // dispatched.
    while (!dialog.Dismissed) {
        if (WinGetMsg(0, &message, 0, 0, 0) == FALSE) {
            // The program is quitting: close the dialog, and leave the quit for the caller's loop.
            WinSendMsg(dialog.Window, WM_CLOSE, 0, 0);
            // WM_CLOSE leaves the decision to the procedure. If it keeps the dialog open, this
            // ends it with DID_ERROR so that the quit can go on.
            if (!dialog.Dismissed) {
                WinDismissDlg(dialog.Window, DID_ERROR);
            }
            // WinGetMsg has already taken the quit off the queue; without posting it again, the
            // loop that called WinDlgBox would go on waiting.
            PostToQueue(CurrentThreadQueue(), message.hwnd, WM_QUIT, message.mp1, message.mp2);
            return;
        }
        WinDispatchMsg(0, &message);
    }
}

// Running is tested first because there is no SDL window to ask when no dialog is up.
bool IsDialogWindowId(uint32_t id) {
    return Running != nullptr && id == SDL_GetWindowID(Running->Sdl.get());
}

// Each coordinate is cut to 16 bits, x in the low half and y in the high: x 16, y 2 gives
// 0x00020010.
MPARAM PointerParam(int x, int y) {
    return MPFROM2SHORT(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

} // namespace

// Drops flags such as WS_TABSTOP and leaves the button kind, which the tests below compare
// together with the class.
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

// The gate for the functions that take a dialog handle: a stale, zero or foreign handle gives
// nullptr instead of another dialog's state.
DialogState* RunningDialog(HWND Window) {
    return Running != nullptr && Window != 0 && Running->Window == Window ? Running : nullptr;
}

// Parent, owner and module play no part. The state sits on this stack frame, so the procedure must
// not use the dialog after this returns.
ULONG WinDlgBox(HWND, HWND, PFNWP DialogProc, HMODULE, ULONG DialogId, void* CreateParams) {
    DialogState dialog;
    if (const char* refusal = PrepareDialog(dialog, DialogProc, DialogId)) {
        std::fprintf(stderr, "Dialog %u: %s\n", static_cast<unsigned>(DialogId), refusal);
        return DID_ERROR;
    }
    // Must come before WM_INITDLG: the procedure's calls to set check boxes or dismiss the dialog
    // find it through this pointer.
    Running = &dialog;
    EnterModal();
    DialogProc(dialog.Window, WM_INITDLG, 0, reinterpret_cast<MPARAM>(CreateParams));
    // Already dismissed during WM_INITDLG: the window never appears and no message is waited for,
    // but the clean-up below still runs.
    if (!dialog.Dismissed) {
        SDL_ShowWindow(dialog.Sdl.get());
        SDL_RaiseWindow(dialog.Sdl.get());
        PaintDialog(dialog);
        RunLoop(dialog);
    }
    DropPendingInput();
    LeaveModal();
    // Sent while Running is still set, so the procedure can read its check boxes one last time. It
    // comes however the dialog ended, including a dismissal during WM_INITDLG, but not after a
    // refusal.
    DialogProc(dialog.Window, WM_DESTROY, 0, 0);
    // Cleared before the state goes out of scope, so that later events and handles cannot reach
    // it.
    Running = nullptr;
    RemoveWindow(dialog.Window);
    return dialog.Result;
}

// Returns to its caller at once; the dialog is taken down later, by WinDlgBox. If called more than
// once, the last result counts.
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
        // Ids need not be unique; only the first control with this one is asked or changed.
        if (control.Template->Id != Id) {
            continue;
        }
        const bool checkable = IsCheckBox(control) || IsRadioButton(control);
        if (Message == BM_QUERYCHECK) {
            return checkable && control.Checked ? 1 : 0;
        }
        if (Message == BM_SETCHECK && checkable) {
            const bool was = control.Checked;
            // Gives back the earlier state. Only the low 16 bits of Mp1 are tested, so 0x10000
            // clears the mark. Other radio buttons in the group are not touched.
            control.Checked = SHORT1FROMMP(Mp1) != 0;
            PaintDialog(*dialog);
            return was ? 1 : 0;
        }
        return 0;
    }
    return 0;
}

// Tells the caller whether the event is used up. Keys and clicks become posted messages that
// RunLoop dispatches later; only an exposed window is repainted on the spot.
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
    // Swallowed, so that no other window sees the release of a key whose press went to the dialog.
    case SDL_KEYUP:
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Over the dialog, a button other than the left is used up without a message; a click in
        // another window returns false.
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

// While a dialog is up, a quit request only asks that dialog to close; with none running, false
// leaves it to the caller.
bool DialogTakesQuit() {
    if (Running == nullptr) {
        return false;
    }
    WinPostMsg(Running->Window, WM_CLOSE, 0, 0);
    return true;
}

// A borrowed pointer, null for any handle but the running dialog's.
SDL_Window* DialogSdlWindow(HWND Dialog) {
    DialogState* dialog = RunningDialog(Dialog);
    return dialog != nullptr ? dialog->Sdl.get() : nullptr;
}
