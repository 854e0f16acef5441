// Drawing a dialog: a bevelled grey face, raised push buttons, sunken check and radio marks,
// etched group boxes, centred static text and bitmaps at their own size.
#include "platform/dialog.h"
#include "platform/dialogs/dialog_state.h"

#include <charconv>
#include <cstring>

namespace {

// Redraws the whole dialog into its canvas, then copies the canvas to the window. PaintDialog lays
// down the face first and paints the controls over it in array order, so a later control covers an
// earlier one where they overlap. PaintControl passes over controls without WS_VISIBLE and picks
// the drawing function by window class, then by kind. The drawing functions only read the controls
// and write canvas pixels.
constexpr uint32_t Face = 0xC0C0C0;
constexpr uint32_t Ink = 0x000000;
constexpr uint32_t Shadow = 0x808080;
constexpr uint32_t Paper = 0xFFFFFF;
constexpr int MarkSize = 10;
constexpr int MarkGap = 4;

int CentredTop(const DialogControl& c) {
    return c.Y + (c.Height - GlyphSize) / 2;
}

void Outline(Canvas& canvas, int x, int y, int width, int height, uint32_t colour) {
    FillRect(canvas, x, y, width, 1, colour);
    FillRect(canvas, x, y + height - 1, width, 1, colour);
    FillRect(canvas, x, y, 1, height, colour);
    FillRect(canvas, x + width - 1, y, 1, height, colour);
}

// The frame stands two pixels out, which leaves one clear pixel between it and the label.
void FocusMark(Canvas& canvas, int x, int y, int width, int height) {
    Outline(canvas, x - 2, y - 2, width + 4, height + 4, Shadow);
}

void PushButton(Canvas& canvas, const DialogControl& c, bool focused) {
    FillRect(canvas, c.X, c.Y, c.Width, c.Height, Face);
    const bool isDefault = (c.Template->Style & BS_DEFAULT) != 0;
    if (isDefault) {
        Outline(canvas, c.X, c.Y, c.Width, c.Height, Ink);
    }
    // A default button's black frame takes the outermost pixel, so the bevel moves in by one on
    // each side.
    const int inset = isDefault ? 1 : 0;
    DrawBevel(canvas, c.X + inset, c.Y + inset, c.Width - 2 * inset, c.Height - 2 * inset, true);
    const int width = LabelWidth(c.Template->Text);
    const int x = c.X + (c.Width - width) / 2;
    DrawLabel(canvas, x, CentredTop(c), c.Template->Text, Ink);
    if (focused) {
        // The extra row takes in the mnemonic underline, which DrawLabel puts just below the
        // glyphs.
        FocusMark(canvas, x, CentredTop(c), width, GlyphSize + 1);
    }
}

void CheckMark(Canvas& canvas, int x, int y) {
    // Two crossing strokes over columns 2 to 7 and rows 2 to 8 of the ten-pixel mark; the bevel in
    // rows and columns 0 and 9 stays whole.
    for (int i = 0; i < MarkSize - 4; ++i) {
        FillRect(canvas, x + 2 + i, y + 2 + i, 1, 2, Ink);
        FillRect(canvas, x + MarkSize - 3 - i, y + 2 + i, 1, 2, Ink);
    }
}

void RadioMark(Canvas& canvas, int x, int y, bool checked) {
    const int r2 = (MarkSize / 2) * (MarkSize / 2);
    for (int dy = 0; dy < MarkSize; ++dy) {
        for (int dx = 0; dx < MarkSize; ++dx) {
            // An even-sized mark has its centre between pixels; doubled offsets keep the sums in
            // whole numbers, here -9 to 9.
            const int ox = 2 * dx - (MarkSize - 1);
            const int oy = 2 * dy - (MarkSize - 1);
            const int d = ox * ox + oy * oy; // four times the squared distance from the centre
            // With r2 at 25 the disc ends at 100, the ring takes 61 to 100 and the dot ends at 25.
            // Pixel (0, 4) gives 81 + 1 = 82, ring; (3, 3) gives 9 + 9 = 18, dot; corner (0, 0)
            // gives 162 and is left as it was.
            if (d <= 4 * r2) {
                const bool ring = d > 4 * r2 - 4 * MarkSize;
                const bool dot = checked && d <= r2;
                const uint32_t colour = ring ? (oy + ox < 0 ? Shadow : Paper) : dot ? Ink : Paper;
                FillRect(canvas, x + dx, y + dy, 1, 1, colour);
            }
        }
    }
}

void CheckOrRadio(Canvas& canvas, const DialogControl& c, bool focused) {
    const int markTop = c.Y + (c.Height - MarkSize) / 2;
    if (IsCheckBox(c)) {
        FillRect(canvas, c.X, markTop, MarkSize, MarkSize, Paper);
        DrawBevel(canvas, c.X, markTop, MarkSize, MarkSize, false);
        if (c.Checked) {
            CheckMark(canvas, c.X, markTop);
        }
    } else {
        RadioMark(canvas, c.X, markTop, c.Checked);
    }
    const int textX = c.X + MarkSize + MarkGap;
    DrawLabel(canvas, textX, CentredTop(c), c.Template->Text, Ink);
    if (focused) {
        FocusMark(canvas, textX, CentredTop(c), LabelWidth(c.Template->Text), GlyphSize + 1);
    }
}

void GroupBox(Canvas& canvas, const DialogControl& c) {
    const int top = c.Y + GlyphSize / 2;
    Outline(canvas, c.X, top, c.Width - 1, c.Height - GlyphSize / 2 - 1, Shadow);
    // The light copy one pixel down and right makes the line look etched; both outlines are a
    // pixel short so that the pair ends at the control's edge.
    Outline(canvas, c.X + 1, top + 1, c.Width - 1, c.Height - GlyphSize / 2 - 1, Paper);
    const int width = LabelWidth(c.Template->Text);
    // Clears the frame behind the label, so it must come after the outlines and before the text.
    FillRect(canvas, c.X + 6, c.Y, width + 4, GlyphSize + 1, Face);
    DrawLabel(canvas, c.X + 8, c.Y, c.Template->Text, Ink);
}

void StaticText(Canvas& canvas, const DialogControl& c) {
    const int width = LabelWidth(c.Template->Text);
    const bool centred = (c.Template->Style & DT_CENTER) != 0;
    const bool middle = (c.Template->Style & DT_VCENTER) != 0;
    DrawLabel(canvas, centred ? c.X + (c.Width - width) / 2 : c.X, middle ? CentredTop(c) : c.Y,
              c.Template->Text, Ink);
}

// A bitmap control names its bitmap in its text ("#301"), or else by its own id.
ULONG BitmapId(const DialogControlTemplate& c) {
    ULONG id = c.Id;
    if (c.Text != nullptr && c.Text[0] == '#') {
        const char* digits = c.Text + 1;
        const auto [end, error] = std::from_chars(digits, digits + std::strlen(digits), id);
        // Reading stops at the first non-digit, so "#12ab" gives 12; no digits, or a number too
        // large for ULONG, falls back to the id.
        if (error != std::errc() || end == digits) {
            id = c.Id;
        }
    }
    return id;
}

// At the bitmap's own size from the control's lower-left corner.
void StaticBitmap(Canvas& canvas, const DialogControl& c) {
    const BitmapResource* bitmap = FindBitmapResource(BitmapId(*c.Template));
    if (bitmap == nullptr || bitmap->Pixels == nullptr || bitmap->Colours == nullptr) {
        return;
    }
    const int bottom = c.Y + c.Height;
    for (int y = 0; y < bitmap->Height; ++y) {
        for (int x = 0; x < bitmap->Width; ++x) {
            const uint8_t index = bitmap->Pixels[y * bitmap->Width + x];
            // The bottom edge is the anchor: a bitmap 32 high in a control with Y 10 and Height 20
            // covers rows -2 to 29.
            FillRect(canvas, c.X + x, bottom - bitmap->Height + y, 1, 1,
                     bitmap->Colours[index] & 0xFFFFFF);
        }
    }
}

void PaintControl(Canvas& canvas, const DialogControl& c, bool focused) {
    if ((c.Template->Style & WS_VISIBLE) == 0) {
        return;
    }
    // The class decides first because ControlKind's value is a BS_* style for a button and an SS_*
    // style for static controls.
    if (c.Template->Class == WC_BUTTON) {
        if (IsPushButton(c)) {
            PushButton(canvas, c, focused);
        } else {
            CheckOrRadio(canvas, c, focused);
        }
        return;
    }
    switch (ControlKind(c)) {
    case SS_GROUPBOX:
        GroupBox(canvas, c);
        break;
    case SS_BITMAP:
        StaticBitmap(canvas, c);
        break;
    default:
        StaticText(canvas, c);
        break;
    }
}

} // namespace

void PaintDialog(DialogState& Dialog) {
    Canvas& canvas = Dialog.Image;
    FillRect(canvas, 0, 0, canvas.Width, canvas.Height, Face);
    DrawBevel(canvas, 0, 0, canvas.Width, canvas.Height, true);
    for (int i = 0; i < Dialog.ControlCount; ++i) {
        PaintControl(canvas, Dialog.Controls[i], i == Dialog.Focus);
    }
    ShowCanvas(Dialog.Sdl.get(), canvas);
}
