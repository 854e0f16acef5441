// The menu bar: titles across the strip, one drop-down at a time, chosen by mouse or keys.
#include "platform/windows/menu_bar.h"

#include "platform/pm.h"

#include <algorithm>

// Keeps the state of one menu bar and turns keys, presses and pointer moves into changes of it.
// Each input function updates Open and Highlight and returns a MenuOutcome, which tells the caller
// whether to pass the input on, what to redraw and which command was chosen. Positions are worked
// out afresh from the template each time, so hit tests and drawing share the same rectangles.
// Checked marks are an unordered set of item numbers without duplicates: removal moves the last
// entry into the gap, and adding a number already there succeeds even when the set is full.
bool CheckMenuItem(MenuBar& Menu, USHORT Id, bool Checked) {
    USHORT* const end = Menu.Checked + Menu.CheckedCount;
    USHORT* const found = std::find(Menu.Checked, end, Id);
    if (!Checked) {
        if (found != end) {
            *found = *(end - 1);
            --Menu.CheckedCount;
        }
        return true;
    }
    if (found != end) {
        return true;
    }
    if (Menu.CheckedCount == MaxCheckedMenuItems) {
        return false;
    }
    Menu.Checked[Menu.CheckedCount++] = Id;
    return true;
}

// Reports the input as consumed even when nothing was open; RegionChanged and Redraw are set only
// when a drop-down really went away.
MenuOutcome CloseMenu(MenuBar& Menu) {
    const bool wasOpen = Menu.Open >= 0;
    Menu.Open = -1;
    Menu.Highlight = -1;
    return MenuOutcome{true, wasOpen, wasOpen, 0};
}

namespace {

constexpr int BarMargin = 4;
constexpr int TitlePadding = 8;
constexpr int ItemHeight = 12;
constexpr int SeparatorHeight = 6;
constexpr int DropDownPadding = 12;
constexpr int KeyGap = 24;
constexpr uint32_t MenuFace = 0xC0C0C0;
constexpr uint32_t MenuText = 0x000000;
constexpr uint32_t HighlightFace = 0x000080;
constexpr uint32_t HighlightText = 0xFFFFFF;
constexpr int CheckMarkX = 2; // in the drop-down's padding, left of the item's text
// The cast is needed because 251 does not fit a signed char, and narrowing inside braces would not
// compile.
constexpr char CheckMark[] = {static_cast<char>(251), '\0'};

// Looks up by number, so items sharing an Id are all shown checked together.
bool IsChecked(const MenuBar& menu, USHORT id) {
    return std::find(menu.Checked, menu.Checked + menu.CheckedCount, id) !=
           menu.Checked + menu.CheckedCount;
}

// A bar without a template counts as having no titles, so no title is ever looked up through the
// null pointer.
int TitleCount(const MenuBar& menu) {
    return menu.Template != nullptr ? static_cast<int>(menu.Template->ItemCount) : 0;
}

const MenuItemTemplate& Title(const MenuBar& menu, int index) {
    return menu.Template->Items[index];
}

int ItemCount(const MenuBar& menu) {
    return menu.Open >= 0 ? static_cast<int>(Title(menu, menu.Open).ItemCount) : 0;
}

// Valid only while a submenu is open, since Open is the index of the title; loops reach it safely
// because ItemCount is 0 when Open is -1.
const MenuItemTemplate& Item(const MenuBar& menu, int index) {
    return Title(menu, menu.Open).Items[index];
}

bool IsSeparator(const MenuItemTemplate& item) {
    return (item.Style & MIS_SEPARATOR) != 0;
}

// Adds up the widths of the titles before this one. If the first label is 32 wide, its rectangle
// starts at 4 and is 32 + 16 = 48 wide, so the second starts at 52.
MenuRect TitleRect(const MenuBar& menu, int index) {
    int x = BarMargin;
    for (int i = 0; i < index; ++i) {
        x += LabelWidth(Title(menu, i).Text) + 2 * TitlePadding;
    }
    return MenuRect{x, 0, LabelWidth(Title(menu, index).Text) + 2 * TitlePadding, MenuStripHeight};
}

// Index may equal the item count, which gives the bottom of the last item; MenuDropDownRect relies
// on that. For item, separator, item the tops are 16, 28 and 34, and index 3 gives 46.
int ItemTop(const MenuBar& menu, int index) {
    int y = MenuStripHeight + 2;
    for (int i = 0; i < index; ++i) {
        y += IsSeparator(Item(menu, i)) ? SeparatorHeight : ItemHeight;
    }
    return y;
}

// The right and bottom edges are outside, so a pixel where two titles meet belongs to one of them
// only.
bool Inside(const MenuRect& rect, int x, int y) {
    return x >= rect.X && y >= rect.Y && x < rect.X + rect.Width && y < rect.Y + rect.Height;
}

int TitleAt(const MenuBar& menu, int x, int y) {
    for (int i = 0; i < TitleCount(menu); ++i) {
        if (Inside(TitleRect(menu, i), x, y)) {
            return i;
        }
    }
    return -1;
}

// Gives -1 for separators and for the thin margins above and below the items as well as for points
// outside, so callers never get an item that cannot be chosen.
int ItemAt(const MenuBar& menu, int x, int y) {
    MenuRect dropDown;
    if (!MenuDropDownRect(menu, &dropDown) || !Inside(dropDown, x, y)) {
        return -1;
    }
    for (int i = 0; i < ItemCount(menu); ++i) {
        const int height = IsSeparator(Item(menu, i)) ? SeparatorHeight : ItemHeight;
        if (y >= ItemTop(menu, i) && y < ItemTop(menu, i) + height) {
            return IsSeparator(Item(menu, i)) ? -1 : i;
        }
    }
    return -1;
}

int FirstItem(const MenuBar& menu) {
    for (int i = 0; i < ItemCount(menu); ++i) {
        if (!IsSeparator(Item(menu, i))) {
            return i;
        }
    }
    return -1;
}

// Also serves to switch from one open submenu to another. Open has to be set first because
// FirstItem reads the items of the open submenu; Highlight becomes -1 when there is nothing but
// separators.
MenuOutcome OpenTitle(MenuBar& menu, int index) {
    menu.Open = index;
    menu.Highlight = FirstItem(menu);
    return MenuOutcome{true, true, true, 0};
}

// The number is read before closing, because CloseMenu sets Open to -1 and the item could no
// longer be reached.
MenuOutcome Choose(MenuBar& menu, int item) {
    const USHORT command = Item(menu, item).Id;
    MenuOutcome outcome = CloseMenu(menu);
    outcome.Command = command;
    return outcome;
}

MenuOutcome StepHighlight(MenuBar& menu, int step) {
    const int count = ItemCount(menu);
    int next = menu.Highlight;
    // At most one round of the items, so a submenu of separators alone ends with the highlight
    // unchanged, and an empty one never reaches the division by count.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the sum from going negative when moving up: from item 0 of 5, (0 - 1
        // + 5) % 5 is 4, the last item.
        next = (next + step + count) % count;
        if (!IsSeparator(Item(menu, next))) {
            menu.Highlight = next;
            break;
        }
    }
    return MenuOutcome{true, false, true, 0};
}

int TitleWithMnemonic(const MenuBar& menu, char character) {
    // A character of 0 means the key has none, so it must not match any title.
    for (int i = 0; i < TitleCount(menu); ++i) {
        if (character != 0 && LabelMnemonic(Title(menu, i).Text) == character) {
            return i;
        }
    }
    return -1;
}

int ItemWithMnemonic(const MenuBar& menu, char character) {
    for (int i = 0; i < ItemCount(menu); ++i) {
        if (character != 0 && !IsSeparator(Item(menu, i)) &&
            LabelMnemonic(Item(menu, i).Text) == character) {
            return i;
        }
    }
    return -1;
}

MenuOutcome KeyInOpenMenu(MenuBar& menu, USHORT key, char character) {
    const int titles = TitleCount(menu);
    switch (key) {
    case VK_ESC:
        return CloseMenu(menu);
    case VK_LEFT:
        // Wraps round at both ends: with three titles, left from title 0 gives (0 + 3 - 1) % 3 =
        // 2. An open submenu implies at least one title, so the divisor is not 0.
        return OpenTitle(menu, (menu.Open + titles - 1) % titles);
    case VK_RIGHT:
        return OpenTitle(menu, (menu.Open + 1) % titles);
    case VK_UP:
        return StepHighlight(menu, -1);
    case VK_DOWN:
        return StepHighlight(menu, 1);
    case VK_NEWLINE:
    case VK_ENTER:
        // Without a highlighted item Enter just closes the menu.
        return menu.Highlight >= 0 ? Choose(menu, menu.Highlight) : CloseMenu(menu);
    default:
        break;
    }
    const int item = ItemWithMnemonic(menu, character);
    // A key that matches nothing is still consumed, so it does not reach the client while a menu
    // is open.
    return item >= 0 ? Choose(menu, item) : MenuOutcome{true, false, false, 0};
}

} // namespace

MenuOutcome MenuKey(MenuBar& Menu, USHORT VirtualKey, char Character, bool Alt) {
    if (Menu.Open >= 0) {
        return KeyInOpenMenu(Menu, VirtualKey, Character);
    }
    // The mnemonic counts only with Alt while the menu is closed; without it the default outcome
    // leaves the key to others.
    const int title = Alt ? TitleWithMnemonic(Menu, Character) : -1;
    return title >= 0 ? OpenTitle(Menu, title) : MenuOutcome{};
}

MenuOutcome MenuPress(MenuBar& Menu, int X, int Y) {
    // Titles are tested before items, so pressing the open title closes its submenu and pressing
    // another switches directly.
    const int title = TitleAt(Menu, X, Y);
    if (title >= 0) {
        return title == Menu.Open ? CloseMenu(Menu) : OpenTitle(Menu, title);
    }
    if (Menu.Open < 0) {
        // With no menu open, the empty part of the strip still swallows the press; below the strip
        // it is left to the client.
        return MenuOutcome{Y < MenuStripHeight, false, false, 0};
    }
    const int item = ItemAt(Menu, X, Y);
    // A press on a separator or outside the drop-down closes the menu and is consumed, so it does
    // not also act on what lies beneath.
    return item >= 0 ? Choose(Menu, item) : CloseMenu(Menu);
}

MenuOutcome MenuHover(MenuBar& Menu, int X, int Y) {
    if (Menu.Open < 0) {
        return MenuOutcome{};
    }
    const int title = TitleAt(Menu, X, Y);
    if (title >= 0 && title != Menu.Open) {
        return OpenTitle(Menu, title);
    }
    const int item = ItemAt(Menu, X, Y);
    // Off the items the last highlight stays, so Enter can still choose it; no redraw is asked for
    // when nothing changes.
    if (item < 0 || item == Menu.Highlight) {
        return MenuOutcome{true, false, false, 0};
    }
    Menu.Highlight = item;
    return MenuOutcome{true, false, true, 0};
}

// Rect is left untouched when no submenu is open. The width follows the widest row: a label of 40
// with a key text of 32 needs 40 + 24 + 32 = 96, plus 12 of padding on each side, 120 in all.
bool MenuDropDownRect(const MenuBar& Menu, MenuRect* Rect) {
    if (Menu.Open < 0) {
        return false;
    }
    int width = 0;
    for (int i = 0; i < ItemCount(Menu); ++i) {
        const char* keyText = LabelKeyText(Item(Menu, i).Text);
        const int keyWidth = keyText != nullptr ? KeyGap + LabelWidth(keyText) : 0;
        width = std::max(width, LabelWidth(Item(Menu, i).Text) + keyWidth);
    }
    // ItemTop starts 2 pixels below the strip and 2 more are added here, leaving equal margins:
    // items ending at 46 give 46 - 14 + 2 = 34.
    const int height = ItemTop(Menu, ItemCount(Menu)) - MenuStripHeight + 2;
    *Rect = MenuRect{TitleRect(Menu, Menu.Open).X, MenuStripHeight, width + 2 * DropDownPadding,
                     height};
    return true;
}

void DrawMenuBar(const MenuBar& Menu, Canvas& Target) {
    FillRect(Target, 0, 0, Target.Width, MenuStripHeight, MenuFace);
    FillRect(Target, 0, MenuStripHeight - 1, Target.Width, 1, 0x808080);
    const int textTop = (MenuStripHeight - GlyphSize) / 2 - 1;
    for (int i = 0; i < TitleCount(Menu); ++i) {
        const MenuRect title = TitleRect(Menu, i);
        const bool open = i == Menu.Open;
        if (open) {
            // One pixel shorter than the strip, so the grey line along its bottom stays visible
            // under an open title.
            FillRect(Target, title.X, title.Y, title.Width, title.Height - 1, HighlightFace);
        }
        DrawLabel(Target, title.X + TitlePadding, textTop, Title(Menu, i).Text,
                  open ? HighlightText : MenuText);
    }
    MenuRect dropDown;
    if (!MenuDropDownRect(Menu, &dropDown)) {
        return;
    }
    FillRect(Target, dropDown.X, dropDown.Y, dropDown.Width, dropDown.Height, MenuFace);
    DrawBevel(Target, dropDown.X, dropDown.Y, dropDown.Width, dropDown.Height, true);
    for (int i = 0; i < ItemCount(Menu); ++i) {
        const int top = ItemTop(Menu, i);
        const MenuItemTemplate& item = Item(Menu, i);
        if (IsSeparator(item)) {
            // A dark line directly above a light one makes a groove in the middle of the
            // separator: with a height of 6 they lie at top + 2 and top + 3.
            FillRect(Target, dropDown.X + 3, top + SeparatorHeight / 2 - 1, dropDown.Width - 6, 1,
                     0x808080);
            FillRect(Target, dropDown.X + 3, top + SeparatorHeight / 2, dropDown.Width - 6, 1,
                     0xFFFFFF);
            continue;
        }
        const bool lit = i == Menu.Highlight;
        if (lit) {
            FillRect(Target, dropDown.X + 2, top, dropDown.Width - 4, ItemHeight, HighlightFace);
        }
        const uint32_t colour = lit ? HighlightText : MenuText;
        const int textY = top + (ItemHeight - GlyphSize) / 2 - 1;
        DrawLabel(Target, dropDown.X + DropDownPadding, textY, item.Text, colour);
        if (IsChecked(Menu, item.Id)) {
            DrawLabel(Target, dropDown.X + CheckMarkX, textY, CheckMark, colour);
        }
        if (const char* keyText = LabelKeyText(item.Text)) {
            // Key texts are aligned by their right ends, so the start depends on each one's width.
            DrawLabel(Target, dropDown.X + dropDown.Width - DropDownPadding - LabelWidth(keyText),
                      textY, keyText, colour);
        }
    }
}
