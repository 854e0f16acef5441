// Our own drawing surface for the menu strip, dialogs and presented images (internal).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Rect;

// Pixels are 0x00RRGGBB, top row first.
struct Canvas {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

constexpr int GlyphSize = 8;

void ResizeCanvas(Canvas& Target, int Width, int Height);
// Everything below clips to the canvas.
void FillRect(Canvas& Target, int X, int Y, int Width, int Height, uint32_t Colour);
// Light top-left and dark bottom-right edges: raised, or sunken when !Raised.
void DrawBevel(Canvas& Target, int X, int Y, int Width, int Height, bool Raised);
// A label up to its end or a tab: "~" is not drawn and underlines the character after it.
void DrawLabel(Canvas& Target, int X, int Y, const char* Text, uint32_t Colour);
// The label's width in pixels (what DrawLabel draws).
int LabelWidth(const char* Text);
// The lower-case mnemonic character of a label, 0 when it has none.
char LabelMnemonic(const char* Text);
// The text after the label's tab, nullptr when there is none.
const char* LabelKeyText(const char* Text);

// Copies the canvas into the window's surface and shows it; false when the window has none.
bool ShowCanvas(SDL_Window* Window, const Canvas& Source);
// Copies parts of the canvas into the window's surface, without showing them; the rest of the
// surface keeps its pixels. False when the window has none.
bool CopyCanvasRects(SDL_Window* Window, const Canvas& Source, const SDL_Rect* Rects, int Count);
