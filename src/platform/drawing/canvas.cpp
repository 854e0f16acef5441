// Drawing rectangles, bevels and labels with the bitmap font, and showing a canvas in a window.
#include "platform/drawing/canvas.h"

#include "platform/bitmap_font.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>

namespace {

// Draws in software into a canvas's pixel vector and copies the result to an SDL window's surface.
// Glyph pixels pass through a bounds test one by one, while bevels and underlines are thin filled
// rectangles. The label functions share one reading of a string: it ends at a tab or the
// terminator, and a tilde takes no space. ResizeCanvas has to come first, since a new canvas has
// no pixels; copying to the window and showing it are separate steps.
constexpr uint32_t BevelLight = 0xFFFFFF;
constexpr uint32_t BevelDark = 0x808080;

void PutPixel(Canvas& target, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < target.Width && y < target.Height) {
        target.Pixels[static_cast<size_t>(y) * static_cast<size_t>(target.Width) +
                      static_cast<size_t>(x)] = colour;
    }
}

void DrawGlyph(Canvas& target, int x, int y, unsigned char code, uint32_t colour) {
    const uint8_t* rows = &BitmapFont[code * BitmapFontGlyphBytes];
    for (int row = 0; row < GlyphSize; ++row) {
        for (int column = 0; column < GlyphSize; ++column) {
            // Bit 7 is the leftmost column: a row byte of 0x81 sets columns 0 and 7. Clear bits
            // leave the background as it was.
            if ((rows[row] & (0x80 >> column)) != 0) {
                PutPixel(target, x + column, y + row, colour);
            }
        }
    }
}

bool LabelEnds(char c) {
    return c == '\0' || c == '\t';
}

} // namespace

void ResizeCanvas(Canvas& Target, int Width, int Height) {
    // Negative sizes become 0, so the product below cannot wrap to a huge allocation. The old
    // picture is lost: every pixel restarts at 0, black.
    Target.Width = std::max(Width, 0);
    Target.Height = std::max(Height, 0);
    Target.Pixels.assign(static_cast<size_t>(Target.Width) * static_cast<size_t>(Target.Height), 0);
}

void FillRect(Canvas& Target, int X, int Y, int Width, int Height, uint32_t Colour) {
    // With X = -3 and Width = 10, columns 0 to 6 are filled.
    const int left = std::max(X, 0);
    const int top = std::max(Y, 0);
    const int right = std::min(X + Width, Target.Width);
    const int bottom = std::min(Y + Height, Target.Height);
    for (int y = top; y < bottom; ++y) {
        auto row = Target.Pixels.begin() + static_cast<ptrdiff_t>(y) * Target.Width;
        std::fill(row + left, row + right, Colour);
    }
}

void DrawBevel(Canvas& Target, int X, int Y, int Width, int Height, bool Raised) {
    const uint32_t topLeft = Raised ? BevelLight : BevelDark;
    const uint32_t bottomRight = Raised ? BevelDark : BevelLight;
    FillRect(Target, X, Y, Width, 1, topLeft);
    FillRect(Target, X, Y, 1, Height, topLeft);
    // Drawn after the light and dark top-left edges, so the top-right and bottom-left corners take
    // this colour.
    FillRect(Target, X, Y + Height - 1, Width, 1, bottomRight);
    FillRect(Target, X + Width - 1, Y, 1, Height, bottomRight);
}

void DrawLabel(Canvas& Target, int X, int Y, const char* Text, uint32_t Colour) {
    bool underline = false;
    for (const char* c = Text; c != nullptr && !LabelEnds(*c); ++c) {
        if (*c == '~') {
            underline = true;
            continue;
        }
        DrawGlyph(Target, X, Y, static_cast<unsigned char>(*c), Colour);
        if (underline) {
            // The underline lies just below the glyph's eight rows, so a label with a mnemonic
            // needs nine.
            FillRect(Target, X, Y + GlyphSize, GlyphSize, 1, Colour);
            underline = false;
        }
        X += GlyphSize;
    }
}

int LabelWidth(const char* Text) {
    int width = 0;
    for (const char* c = Text; c != nullptr && !LabelEnds(*c); ++c) {
        // "~Open" followed by a tab and key text gives 4 * 8 = 32.
        width += *c == '~' ? 0 : GlyphSize;
    }
    return width;
}

char LabelMnemonic(const char* Text) {
    for (const char* c = Text; c != nullptr && !LabelEnds(*c); ++c) {
        if (*c == '~' && !LabelEnds(c[1])) {
            // The cast matters: tolower is undefined for negative values other than EOF.
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
        }
    }
    return 0;
}

const char* LabelKeyText(const char* Text) {
    const char* c = Text;
    while (c != nullptr && *c != '\0' && *c != '\t') {
        ++c;
    }
    // The result points into Text and lives only as long as it; a tab at the very end gives an
    // empty string, not nullptr.
    return c != nullptr && *c == '\t' ? c + 1 : nullptr;
}

bool ShowCanvas(SDL_Window* Window, const Canvas& Source) {
    return CopyCanvasRects(Window, Source, nullptr, 1) && SDL_UpdateWindowSurface(Window) == 0;
}

bool CopyCanvasRects(SDL_Window* Window, const Canvas& Source, const SDL_Rect* Rects, int Count) {
    SDL_Surface* surface = Window != nullptr ? SDL_GetWindowSurface(Window) : nullptr;
    if (surface == nullptr || Source.Width == 0 || Source.Height == 0) {
        return false;
    }
    // The view borrows the canvas's pixels without copying them, and the blit only reads them,
    // hence the const_cast.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(Source.Pixels.data()), Source.Width, Source.Height, 32,
        Source.Width * 4, SDL_PIXELFORMAT_XRGB8888);
    if (view == nullptr) {
        return false;
    }
    for (int i = 0; i < Count; ++i) {
        // The blit clips a copy: a rectangle it is given may be changed.
        SDL_Rect part = Rects != nullptr ? Rects[i] : SDL_Rect{0, 0, Source.Width, Source.Height};
        SDL_Rect place = part;
        SDL_BlitSurface(view, &part, surface, &place);
    }
    // Frees only the view; the pixels stay with the canvas, and the window owns its surface.
    SDL_FreeSurface(view);
    return true;
}
