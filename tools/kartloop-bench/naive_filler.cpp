// The plain scanline filler: per row, a division per edge and a clipped fill.
#include "naive_filler.h"

#include "lap_frames.h"
#include "render/raster.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Lays down the backdrop row by row and then fills the polygons in list order, later ones over
// earlier ones. For each row a polygon touches, every edge is intersected with it and the span
// between the outermost crossings is filled in one go, which is exact only for outlines without
// hollows. Rows and spans are clipped to the image before any write.
void FillPolygon(uint8_t* Image, const ScreenPolygon& P) {
    int32_t top = INT_MAX, bottom = INT_MIN;
    for (int32_t i = 0; i < P.VertexCount; ++i) {
        top = std::min<int32_t>(top, P.Points[i].y);
        bottom = std::max<int32_t>(bottom, P.Points[i].y);
    }
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, FrameHeight - 1); ++y) {
        int32_t left = INT_MAX, right = INT_MIN;
        for (int32_t i = 0; i < P.VertexCount; ++i) {
            const ScreenPoint a = P.Points[i], b = P.Points[(i + 1) % P.VertexCount];
            if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) {
                continue;
            }
            // A level edge would divide by zero, so both its ends count instead. Otherwise the
            // division truncates: from (10, 0) to (20, 4), row 1 gives 10 + 10 / 4 = 12.
            const int32_t x = a.y == b.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min({left, x, a.y == b.y ? int32_t{b.x} : x});
            right = std::max({right, x, a.y == b.y ? int32_t{b.x} : x});
        }
        left = std::max(left, 0);
        right = std::min(right, FrameWidth - 1);
        if (left <= right) {
            std::memset(Image + y * FrameWidth + left, P.Colour,
                        static_cast<size_t>(right - left + 1));
        }
    }
}

} // namespace

void DrawNaiveFrame(uint8_t* Image, const std::vector<ScreenPolygon>& Polygons) {
    for (int32_t y = 0; y < FrameHeight; ++y) {
        std::memset(Image + y * FrameWidth, BenchWorld->BackdropColour[y], FrameWidth);
    }
    for (const ScreenPolygon& p : Polygons) {
        if (p.VertexCount >= 3 && p.VertexCount <= 5) {
            FillPolygon(Image, p);
        }
    }
}
