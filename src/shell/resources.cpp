// The menu, the settings dialog template and the title picture of the settings dialog.
#include "shell/resources.h"

#include "platform/bitmap_font.h"
#include "platform/dialog.h"
#include "render/palette.h"
#include "shell/display_state.h"

#include <cstring>
#include <iterator>

namespace {

// Describes the menu bar and the settings dialog as constant tables, paints the dialog's title
// picture into memory, and registers all three under their ids. The tables are linked by pointer:
// the bar points to its item arrays, the dialog to its controls, the picture to its pixel and
// colour buffers. RegisterShellResources is the entry point and paints the picture before handing
// it over. In the labels, ~ marks the mnemonic letter and the text after the tab only shows the
// shortcut key.
const MenuItemTemplate RaceItems[] = {
    {MIS_TEXT, CmdStart, "~Start\tF10", nullptr, 0},
    {MIS_TEXT, CmdPause, "~Pause\tF5", nullptr, 0},
    {MIS_TEXT, CmdRestart, "~Restart\tCtrl+R", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, CmdRaceOf3Laps, "Race of ~3 Laps", nullptr, 0},
    {MIS_TEXT, CmdRaceOf5Laps, "Race of ~5 Laps", nullptr, 0},
    {MIS_TEXT, CmdEndlessRace, "~Endless Race", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, CmdExportGhost, "Export ~Ghost", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, CmdExit, "E~xit\tF3", nullptr, 0},
};

const MenuItemTemplate OptionsItems[] = {
    {MIS_TEXT, CmdSnap1To1, "~Snap 1:1\tF1", nullptr, 0},
    {MIS_TEXT, CmdSnap2To1, " Snap ~2:1\tF2", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, CmdCourseMap, "Course ~Map\tM", nullptr, 0},
    {MIS_TEXT, CmdGhostCar, "~Ghost Car", nullptr, 0},
};

// The item counts come from std::size, so an entry added to either array above shows up without a
// change here.
const MenuItemTemplate MenuBarItems[] = {
    {MIS_TEXT | MIS_SUBMENU, MenuBarSubmenuId, "~Race", RaceItems, std::size(RaceItems)},
    {MIS_TEXT | MIS_SUBMENU, MenuBarSubmenuId, "~Options", OptionsItems, std::size(OptionsItems)},
};

// The kinds of control that repeat.
constexpr ULONG CheckBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// Has no WS_GROUP. A group runs from one WS_GROUP control to the next, so the two radio buttons
// must stay together in the table, ahead of the group box that ends their group; otherwise
// choosing one would not clear the other.
constexpr ULONG RadioButton = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG GroupBox = SS_GROUPBOX | WS_GROUP | WS_VISIBLE;
constexpr ULONG CentredText = SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP | WS_VISIBLE;

// Template order is also the tab order.
const DialogControlTemplate SettingsControls[] = {
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, DID_OK, "~OK", 60, 4, 45, 15},
    {WC_STATIC, SS_BITMAP | WS_GROUP | WS_VISIBLE, TitleBitmapId, "#301", 4, 120, 21, 21},
    {WC_BUTTON, CheckBox, DlgSoundMixing, "~Sound Mixing", 12, 80, 68, 10},
    {WC_BUTTON, RadioButton, DlgMouse, "~Mouse", 16, 64, 60, 10},
    {WC_BUTTON, RadioButton, DlgJoystick, "~Joystick 1", 16, 52, 60, 10},
    {WC_STATIC, GroupBox, 313, "Game Control", 12, 48, 76, 32},
    {WC_BUTTON, CheckBox, DlgWatchOnly, "~Watch only", 124, 80, 100, 10},
    {WC_BUTTON, CheckBox, DlgDisplaySoundBuffer, "~Display Sound Buffer", 124, 68, 96, 10},
    {WC_STATIC, GroupBox, 312, "Game Settings", 4, 44, 100, 56},
    {WC_BUTTON, CheckBox, DlgTranslateColours, "~Translate Colors", 124, 56, 88, 10},
    {WC_BUTTON, CheckBox, DlgPauseOnFocusLoss, "~Pause on lost Focus", 124, 44, 96, 10},
    {WC_STATIC, GroupBox, 314, "Debug Settings", 120, 44, 108, 56},
    {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, DID_CANCEL, "~Abort", 120, 4, 45, 15},
    {WC_STATIC, CentredText, 301, "a game programming demonstration", 4, 112, 220, 8},
    {WC_STATIC, CentredText, 302, "written from scratch by the KARTLOOP developers", 4, 104, 220,
     8},
    {WC_STATIC, CentredText, 303, "This early demo might cause your system to hang", 4, 32, 224, 8},
    {WC_STATIC, CentredText, 304, "if incompatibilities or programming errors occur.", 8, 24, 220,
     8},
};

// The picture: the name in the HUD font, seven times enlarged and shadowed, over the sky and
// the ground ramps of the game's palette.
constexpr const char* TitleText = "KARTLOOP";
// Eight letters of 8 glyph pixels, each 7 wide, take 8 * 8 * 7 = 448 pixels, and the shadow
// reaches 3 further.
constexpr LONG TitleScale = 7;
// The letters cover rows 8 to 63 and their shadow rows 11 to 66, so both stay above the ground at
// row 68.
constexpr LONG TitleTop = 8;
constexpr LONG GroundTop = 68;
constexpr LONG ShadowOffset = 3;
constexpr uint8_t LetterColour = 28; // bright red
constexpr uint8_t ShadowColour = 16; // black
// First palette index of the sky: with RampLength 50 it uses 100 to 149, and the ground follows
// with 150 to 199.
constexpr int32_t SkyRamp = 100;
constexpr int32_t GroundRamp = 150;
constexpr int32_t RampLength = 50;

// One palette index per pixel, row after row without padding. Static, as TitleBitmap keeps
// pointers to both arrays; they are all zero until DrawTitleBitmap fills them.
uint8_t TitlePixels[TitleBitmapWidth * TitleBitmapHeight];
ULONG TitleColours[PaletteEntries];

bool GlyphPixelSet(char Character, LONG Column, LONG Row) {
    // Unsigned, so that a character above 127 cannot give a negative index where char is signed.
    const auto glyph = static_cast<uint8_t>(Character);
    const uint8_t bits = BitmapFont[glyph * BitmapFontGlyphBytes + Row];
    // The highest bit is the leftmost pixel: column 0 tests 0x80, column 3 tests 0x10.
    return (bits & (0x80 >> Column)) != 0;
}

void PaintBackdrop() {
    for (LONG row = 0; row < TitleBitmapHeight; ++row) {
        // Multiplies before dividing, since the integer quotient row / GroundTop would be 0 for
        // the whole sky. Row 34 gives 100 + 34 * 50 / 68 = 125, row 67 gives 149, and row 68
        // starts the ground at 150.
        const int32_t colour = row < GroundTop ? SkyRamp + row * RampLength / GroundTop
                                               : GroundRamp + (row - GroundTop) * RampLength /
                                                                  (TitleBitmapHeight - GroundTop);
        std::memset(TitlePixels + row * TitleBitmapWidth, colour, TitleBitmapWidth);
    }
}

// Writes only the set glyph pixels, so the backdrop shows between the strokes. Left and Top must
// not be negative, as clipping is done at the right and bottom edges only.
void PaintLetters(LONG Left, LONG Top, uint8_t Colour) {
    const LONG letterWidth = 8 * TitleScale;
    for (LONG i = 0; TitleText[i] != '\0'; ++i) {
        for (LONG y = 0; y < 8 * TitleScale; ++y) {
            for (LONG x = 0; x < letterWidth; ++x) {
                const LONG column = Left + i * letterWidth + x;
                const LONG row = Top + y;
                // Dividing by the scale turns each font pixel into a 7 by 7 block: x from 0 to 6
                // reads column 0, x = 55 reads column 7.
                if (column < TitleBitmapWidth && row < TitleBitmapHeight &&
                    GlyphPixelSet(TitleText[i], x / TitleScale, y / TitleScale)) {
                    TitlePixels[row * TitleBitmapWidth + column] = Colour;
                }
            }
        }
    }
}

void DrawTitleBitmap() {
    for (int32_t i = 0; i < PaletteEntries; ++i) {
        TitleColours[i] = PaletteColour(i);
    }
    PaintBackdrop();
    // The order matters: each pass overwrites the last, so the shadow goes over the backdrop and
    // the red letters over the shadow.
    PaintLetters(ShadowOffset, TitleTop + ShadowOffset, ShadowColour);
    PaintLetters(0, TitleTop, LetterColour);
}

} // namespace

const MenuTemplate MainMenu = {MenuBarItems, std::size(MenuBarItems)};

const DialogTemplate SettingsDialog = {
    FCF_TITLEBAR | FCF_SYSMENU,
    FS_DLGBORDER | FS_SCREENALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS,
    "KartLoop v.0.1",
    232,
    156,
    SettingsControls,
    std::size(SettingsControls),
};

// Holds only the addresses of the buffers, so it can be set up before the picture is painted.
const BitmapResource TitleBitmap = {TitleBitmapWidth, TitleBitmapHeight, TitlePixels, TitleColours};

void RegisterShellResources() {
    DrawTitleBitmap();
    AddMenuResource(MainMenuId, &MainMenu);
    AddDialogResource(SettingsDialogId, &SettingsDialog);
    AddBitmapResource(TitleBitmapId, &TitleBitmap);
}
