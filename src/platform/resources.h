// Resources of the program's own file: menu, dialog and bitmap templates, registered at start.
#pragma once

#include "platform/pm.h"

// A menu item: "~" marks the mnemonic, a tab separates the key text shown on the right.
constexpr ULONG MIS_TEXT = 0x0001;
constexpr ULONG MIS_SUBMENU = 0x0010;
constexpr ULONG MIS_SEPARATOR = 0x0004;

struct MenuItemTemplate {
    ULONG Style;
    USHORT Id;
    const char* Text;
    const MenuItemTemplate* Items; // the submenu's items, with MIS_SUBMENU
    ULONG ItemCount;
};

struct MenuTemplate {
    const MenuItemTemplate* Items;
    ULONG ItemCount;
};

// Control classes and styles of a dialog template.
constexpr ULONG WC_BUTTON = 3;
constexpr ULONG WC_STATIC = 5;

constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_GROUPBOX = 0x0005;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_VCENTER = 0x0200;

// Positions in dialog units from the dialog's lower-left corner.
struct DialogControlTemplate {
    ULONG Class;
    ULONG Style; // class style | WS_TABSTOP | WS_GROUP | WS_VISIBLE
    USHORT Id;
    const char* Text;
    LONG X;
    LONG Y;
    LONG Width;
    LONG Height;
};

struct DialogTemplate {
    ULONG FrameFlags; // FCF_*
    ULONG Style;      // FS_* | WS_*
    const char* Title;
    LONG Width; // dialog units
    LONG Height;
    const DialogControlTemplate* Controls; // in tab order
    ULONG ControlCount;
};

// A 256-colour picture: Width x Height indices, top row first, colours 0x00RRGGBB. A static
// bitmap control shows the one named in its text ("#301"), or else the one under its own id.
struct BitmapResource {
    LONG Width;
    LONG Height;
    const uint8_t* Pixels;
    const ULONG* Colours;
};

// The templates must stay valid for the program's life; a later registration of the same id
// replaces the earlier one. False when the table is full or the template is null.
BOOL AddMenuResource(ULONG Id, const MenuTemplate* Menu);
BOOL AddDialogResource(ULONG Id, const DialogTemplate* Dialog);
BOOL AddBitmapResource(ULONG Id, const BitmapResource* Bitmap);

const MenuTemplate* FindMenuResource(ULONG Id);
const DialogTemplate* FindDialogResource(ULONG Id);
const BitmapResource* FindBitmapResource(ULONG Id);
