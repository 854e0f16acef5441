// The dialog manager's default handling: focus moves, activation of controls by key or click,
// and closing as a cancel.
#include "platform/dialog.h"
#include "platform/dialogs/dialog_state.h"

namespace {

// Turns key and mouse messages for the running dialog into changes of focus, check marks and
// posted commands. WinDefDlgProc finds the DialogState, sends keys through TakeKey and matches a
// button's press and release by ControlAt before it calls Activate. A push button, Escape or a
// close request only posts WM_COMMAND; the dialog is dismissed, with the id from that message,
// when it arrives here. Focus and Pressed are control indexes shared by these steps, -1 for none.
// Key and button messages end in a full repaint.
bool IsFocusable(const DialogControl& control) {
    return IsPushButton(control) || IsCheckBox(control) || IsRadioButton(control);
}

bool StartsGroup(const DialogControl& control) {
    return (control.Template->Style & WS_GROUP) != 0;
}

// Walks back to the nearest control with WS_GROUP, or to control 0. With WS_GROUP on 0 and 3 of
// six controls, index 4 gives 3 here and 6 from GroupEnd.
int GroupStart(const DialogState& dialog, int index) {
    while (index > 0 && !StartsGroup(dialog.Controls[index])) {
        --index;
    }
    return index;
}

int GroupEnd(const DialogState& dialog, int index) {
    // Stepping off the control first keeps its own WS_GROUP from ending the group at once; the
    // result is one past the last member.
    ++index;
    while (index < dialog.ControlCount && !StartsGroup(dialog.Controls[index])) {
        ++index;
    }
    return index;
}

void SelectRadio(DialogState& dialog, int index) {
    for (int i = GroupStart(dialog, index); i < GroupEnd(dialog, index); ++i) {
        if (IsRadioButton(dialog.Controls[i])) {
            dialog.Controls[i].Checked = i == index;
        }
    }
}

void Activate(DialogState& dialog, int index, bool byPointer) {
    DialogControl& control = dialog.Controls[index];
    if (IsCheckBox(control)) {
        control.Checked = !control.Checked;
    } else if (IsRadioButton(control)) {
        SelectRadio(dialog, index);
    } else if (IsPushButton(control)) {
        WinPostMsg(dialog.Window, WM_COMMAND, control.Template->Id,
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer ? TRUE : FALSE));
    }
}

// The next control from the focus in Step's direction, cycling through [first, end), that
// passes Wanted; -1 when none does.
template <typename Predicate>
int NextControl(const DialogState& dialog, int first, int end, int step, Predicate wanted) {
    const int span = end - first;
    // A focus outside the range counts as -step, so the first try lands on the range's first
    // control in either direction.
    const int from = dialog.Focus >= first && dialog.Focus < end ? dialog.Focus - first : -step;
    // The last try comes back to the focus itself. An empty range makes no try, so span is never a
    // zero divisor.
    for (int tries = 1; tries <= span; ++tries) {
        // A C++ remainder can be negative, hence the second round: from 0 with step -1 and span 5,
        // -1 becomes 4.
        const int candidate = first + ((from + tries * step) % span + span) % span;
        if (wanted(dialog.Controls[candidate])) {
            return candidate;
        }
    }
    return -1;
}

void MoveTab(DialogState& dialog, int step) {
    const int next = NextControl(dialog, 0, dialog.ControlCount, step, [](const DialogControl& c) {
        return IsFocusable(c) && (c.Template->Style & WS_TABSTOP) != 0;
    });
    if (next >= 0) {
        dialog.Focus = next;
    }
}

void MoveInGroup(DialogState& dialog, int step) {
    // GroupStart would hand back -1 here, and the search would read before the array.
    if (dialog.Focus < 0) {
        return;
    }
    const int next = NextControl(dialog, GroupStart(dialog, dialog.Focus),
                                 GroupEnd(dialog, dialog.Focus), step, IsFocusable);
    if (next >= 0) {
        dialog.Focus = next;
        // Arrow keys check a radio button as they reach it; other controls get only the focus.
        if (IsRadioButton(dialog.Controls[next])) {
            SelectRadio(dialog, next);
        }
    }
}

void PressEnter(DialogState& dialog) {
    // A focused push button goes before the default one; otherwise the first BS_DEFAULT button is
    // pressed and the focus stays put.
    if (dialog.Focus >= 0 && IsPushButton(dialog.Controls[dialog.Focus])) {
        Activate(dialog, dialog.Focus, false);
        return;
    }
    for (int i = 0; i < dialog.ControlCount; ++i) {
        if (IsPushButton(dialog.Controls[i]) &&
            (dialog.Controls[i].Template->Style & BS_DEFAULT) != 0) {
            Activate(dialog, i, false);
            return;
        }
    }
}

void TakeMnemonic(DialogState& dialog, char character) {
    // LabelMnemonic gives 0 for a label without a mnemonic, so a character of 0 would match the
    // first such control.
    for (int i = 0; i < dialog.ControlCount && character != 0; ++i) {
        const DialogControl& control = dialog.Controls[i];
        if (IsFocusable(control) && LabelMnemonic(control.Template->Text) == character) {
            dialog.Focus = i;
            Activate(dialog, i, false);
            return;
        }
    }
}

void TakeKey(DialogState& dialog, MPARAM mp1, MPARAM mp2) {
    if ((SHORT1FROMMP(mp1) & KC_KEYUP) != 0) {
        return;
    }
    switch (SHORT2FROMMP(mp2)) {
    case VK_TAB:
        return MoveTab(dialog, 1);
    case VK_BACKTAB:
        return MoveTab(dialog, -1);
    case VK_LEFT:
    case VK_UP:
        return MoveInGroup(dialog, -1);
    case VK_RIGHT:
    case VK_DOWN:
        return MoveInGroup(dialog, 1);
    case VK_SPACE:
        if (dialog.Focus >= 0) {
            Activate(dialog, dialog.Focus, false);
        }
        return;
    case VK_NEWLINE:
    case VK_ENTER:
        return PressEnter(dialog);
    case VK_ESC:
        WinPostMsg(dialog.Window, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
    default:
        break;
    }
    const int c = SHORT1FROMMP(mp2);
    // LabelMnemonic answers in lower case, so 'K' (75) goes on as 'k' (107); codes outside 32 to
    // 126 become 0.
    TakeMnemonic(dialog, c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                              : static_cast<char>(c >= 32 && c < 127 ? c : 0));
}

int ControlAt(const DialogState& dialog, MPARAM pointer) {
    const int x = SHORT1FROMMP(pointer);
    const int y = SHORT2FROMMP(pointer);
    for (int i = 0; i < dialog.ControlCount; ++i) {
        const DialogControl& c = dialog.Controls[i];
        // Right and bottom edges are exclusive: X 10 with Width 20 takes 10 to 29. Group boxes are
        // passed over, so a frame around buttons does not catch their clicks.
        if (IsFocusable(c) && x >= c.X && y >= c.Y && x < c.X + c.Width && y < c.Y + c.Height) {
            return i;
        }
    }
    return -1;
}

} // namespace

MRESULT WinDefDlgProc(HWND Dialog, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    DialogState* dialog = RunningDialog(Dialog);
    if (dialog == nullptr) {
        return 0;
    }
    switch (Message) {
    case WM_CHAR:
        TakeKey(*dialog, Mp1, Mp2);
        break;
    case WM_BUTTON1DOWN:
        dialog->Pressed = ControlAt(*dialog, Mp1);
        if (dialog->Pressed >= 0) {
            dialog->Focus = dialog->Pressed;
        }
        break;
    case WM_BUTTON1UP:
        // Dragging off the pressed control before letting go cancels the click.
        if (dialog->Pressed >= 0 && ControlAt(*dialog, Mp1) == dialog->Pressed) {
            Activate(*dialog, dialog->Pressed, true);
        }
        dialog->Pressed = -1;
        break;
    case WM_CLOSE:
        WinPostMsg(Dialog, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
    case WM_COMMAND:
        WinDismissDlg(Dialog, SHORT1FROMMP(Mp1));
        return 0;
    default:
        return 0;
    }
    PaintDialog(*dialog);
    return 1;
}
