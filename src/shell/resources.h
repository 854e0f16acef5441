// The resources of the program's own file: menu 256, dialog 300 and bitmap 301.
#pragma once

#include "platform/resources.h"

constexpr ULONG MainMenuId = 256;
constexpr USHORT MenuBarSubmenuId = 0x101;
constexpr ULONG SettingsDialogId = 300;
constexpr ULONG TitleBitmapId = 301;

// Commands of the menu and keys; CmdSetTitle and CmdScreenWidth have no menu item.
constexpr USHORT CmdSnap1To1 = 0x102;
constexpr USHORT CmdSnap2To1 = 0x103;
constexpr USHORT CmdExit = 0x104;
constexpr USHORT CmdSetTitle = 0x105;
constexpr USHORT CmdStart = 0x106;
constexpr USHORT CmdPause = 0x107;
constexpr USHORT CmdScreenWidth = 0x108;
constexpr USHORT CmdExportGhost = 0x109;
constexpr USHORT CmdCourseMap = 0x110;
constexpr USHORT CmdGhostCar = 0x111;
constexpr USHORT CmdRestart = 0x112;
constexpr USHORT CmdRaceOf3Laps = 0x113;
constexpr USHORT CmdRaceOf5Laps = 0x114;
constexpr USHORT CmdEndlessRace = 0x115;

// Controls of the settings dialog.
constexpr USHORT DlgSoundMixing = 320;
constexpr USHORT DlgMouse = 321;
constexpr USHORT DlgJoystick = 322;
constexpr USHORT DlgWatchOnly = 323;
constexpr USHORT DlgDisplaySoundBuffer = 324;
constexpr USHORT DlgTranslateColours = 325;
constexpr USHORT DlgPauseOnFocusLoss = 326;

constexpr LONG TitleBitmapWidth = 448;
constexpr LONG TitleBitmapHeight = 80;

extern const MenuTemplate MainMenu;
extern const DialogTemplate SettingsDialog;
// Drawn by RegisterShellResources, in the colours of Palette.
extern const BitmapResource TitleBitmap;

// Draws the title picture (Palette must be built) and registers the three resources.
void RegisterShellResources();
