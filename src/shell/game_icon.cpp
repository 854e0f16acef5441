// The icon as shapes in the unit square, sampled four by four per pixel for smooth edges.
#include "shell/game_icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Samples = 4; // per pixel each way
constexpr int WindowIconSize = 64;

constexpr uint32_t Sky = 0x3f7fd8;
constexpr uint32_t Grass = 0x2f9a3c;
constexpr uint32_t Road = 0x5a5a5a;
constexpr uint32_t Kerb = 0xf2f2f2;
constexpr uint32_t Body = 0xd62222;
constexpr uint32_t Wheel = 0x141414;
constexpr uint32_t Helmet = 0xffd21e;

// Inside the rounded square that carries the picture.
bool OnTile(double U, double V) {
    constexpr double Half = 0.47;
    constexpr double Radius = 0.16;
    const double dx = std::max(std::abs(U - 0.5) - (Half - Radius), 0.0);
    const double dy = std::max(std::abs(V - 0.5) - (Half - Radius), 0.0);
    return dx * dx + dy * dy <= Radius * Radius;
}

// Where (U, V) lies on an ellipse around the loop's centre: 1 on the ellipse of radii Rx, Ry.
double LoopRadius(double U, double V, double Rx, double Ry) {
    const double x = (U - 0.5) / Rx;
    const double y = (V - 0.64) / Ry;
    return std::sqrt(x * x + y * y);
}

bool InBox(double U, double V, double Left, double Top, double Right, double Bottom) {
    return U >= Left && U <= Right && V >= Top && V <= Bottom;
}

// The colour at (U, V) of the unit square, V growing downwards; only called on the tile.
uint32_t ColourAt(double U, double V) {
    const double helmetX = U - 0.5;
    const double helmetY = V - 0.73;
    if (helmetX * helmetX + helmetY * helmetY <= 0.05 * 0.05) {
        return Helmet;
    }
    if (InBox(U, V, 0.34, 0.74, 0.40, 0.86) || InBox(U, V, 0.60, 0.74, 0.66, 0.86)) {
        return Wheel;
    }
    if (InBox(U, V, 0.38, 0.76, 0.62, 0.85)) {
        return Body;
    }
    const double ring = LoopRadius(U, V, 0.38, 0.24);
    if (ring >= 0.60 && ring <= 1.0) {
        return ring <= 0.65 || ring >= 0.95 ? Kerb : Road;
    }
    return V < 0.46 ? Sky : Grass;
}

uint32_t Blend(const uint32_t* Colours, int Count) {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    for (int i = 0; i < Count; ++i) {
        red += Colours[i] >> 16 & 0xff;
        green += Colours[i] >> 8 & 0xff;
        blue += Colours[i] & 0xff;
    }
    const auto n = static_cast<uint32_t>(Count);
    const uint32_t alpha = static_cast<uint32_t>(Count) * 255 / (Samples * Samples);
    return alpha << 24 | (red / n) << 16 | (green / n) << 8 | blue / n;
}

uint32_t PixelAt(int X, int Y, int Size) {
    uint32_t colours[Samples * Samples];
    int count = 0;
    for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
            const double u = (X + (sx + 0.5) / Samples) / Size;
            const double v = (Y + (sy + 0.5) / Samples) / Size;
            if (OnTile(u, v)) {
                colours[count++] = ColourAt(u, v);
            }
        }
    }
    return count == 0 ? 0 : Blend(colours, count);
}

} // namespace

std::vector<uint32_t> DrawGameIcon(int Size) {
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(Size, 0)) *
                                 static_cast<size_t>(std::max(Size, 0)));
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            pixels[static_cast<size_t>(y * Size + x)] = PixelAt(x, y, Size);
        }
    }
    return pixels;
}

void SetGameIcon(HWND Frame) {
    const std::vector<uint32_t> icon = DrawGameIcon(WindowIconSize);
    WinSetFrameIcon(Frame, icon.data(), WindowIconSize);
}
