// The frame's menu bar: layout, drawing and what a key or a click does to it (internal).
#pragma once

#include "platform/drawing/canvas.h"
#include "platform/resources.h"

constexpr int MenuStripHeight = 14;

constexpr int MaxCheckedMenuItems = 16;

struct MenuBar {
    const MenuTemplate* Template = nullptr;
    int Open = -1;                            // the open submenu, -1 when none is open
    int Highlight = -1;                       // the highlighted item of the open submenu
    USHORT Checked[MaxCheckedMenuItems] = {}; // the items shown with a check mark
    int CheckedCount = 0;
};

// Shows or takes away the check mark of the items numbered Id; false when MaxCheckedMenuItems
// are checked already.
bool CheckMenuItem(MenuBar& Menu, USHORT Id, bool Checked);

// Window coordinates, origin top-left.
struct MenuRect {
    int X;
    int Y;
    int Width;
    int Height;
};

struct MenuOutcome {
    bool Consumed = false;      // the input was the menu's and reaches nobody else
    bool RegionChanged = false; // a drop-down opened, closed or was replaced
    bool Redraw = false;
    USHORT Command = 0; // a chosen item's number, 0 when nothing was chosen
};

// A key press (virtual key, lower-case character, Alt held). Alt with a bar mnemonic opens that
// submenu; an open menu takes every key: arrows, Enter, Esc and the items' mnemonics.
MenuOutcome MenuKey(MenuBar& Menu, USHORT VirtualKey, char Character, bool Alt);
// A button press: a bar title opens or closes its submenu, an item is chosen, a press anywhere
// else closes an open menu.
MenuOutcome MenuPress(MenuBar& Menu, int X, int Y);
// Closes an open drop-down (when the window loses the focus, say).
MenuOutcome CloseMenu(MenuBar& Menu);
// Pointer movement: highlights under the pointer while a menu is open.
MenuOutcome MenuHover(MenuBar& Menu, int X, int Y);
bool MenuDropDownRect(const MenuBar& Menu, MenuRect* Rect);
// The strip across the canvas's top and the open drop-down, a check mark left of each checked
// item.
void DrawMenuBar(const MenuBar& Menu, Canvas& Target);
