// Span, triangle and quadrilateral filling with 16.16 edges, clipped span by span.
#include "render/raster.h"

#include <cstring>
#include <utility>

uint8_t* FrameBuffer = nullptr;

namespace {

// An edge walking down the screen: a 16.16 column and its per-row step. Unsigned, so that
// edges of absurd polygons wrap like the 32-bit registers they model instead of overflowing.
struct Edge {
    uint32_t Position;
    uint32_t Step;
};

// Starts at From.x + 0.5, so each row's column is the exact position rounded to the nearest
// pixel. Only called for vertices on different rows.
Edge StartEdge(ScreenPoint From, ScreenPoint To) {
    const auto dx = static_cast<int16_t>(To.x - From.x);
    const int32_t step = dx * 65536 / (To.y - From.y);
    return {(static_cast<uint32_t>(static_cast<uint16_t>(From.x)) << 16) + 0x8000u,
            static_cast<uint32_t>(step)};
}

int32_t Column(const Edge& edge) {
    return static_cast<int16_t>(edge.Position >> 16);
}

void Advance(Edge& edge) {
    edge.Position += edge.Step;
}

// Steps both edges once per row and fills between them, rows Y0..Y1 inclusive.
void FillRows(Edge& First, Edge& Second, int32_t Y0, int32_t Y1, uint8_t Colour) {
    for (int32_t y = Y0; y <= Y1; ++y) {
        Advance(First);
        Advance(Second);
        FillSpan(y, Column(First), Column(Second), Colour);
    }
}

void SortPair(ScreenPoint& First, ScreenPoint& Second) {
    if (First.y > Second.y) {
        std::swap(First, Second);
    }
}

// True when Vertex lies below the line A-C (greater y), or left of it when A-C is vertical.
// The quotient truncates like the 32-bit original; 64 bits only keep huge polygons defined.
bool BelowLine(ScreenPoint A, ScreenPoint C, ScreenPoint Vertex) {
    if (A.x == C.x) {
        return Vertex.x < A.x;
    }
    const int64_t lineOffset = int64_t{C.x - Vertex.x} * (C.y - A.y) / (C.x - A.x);
    return C.y - Vertex.y < lineOffset;
}

} // namespace

void PutPixel(int32_t X, int32_t Y, uint8_t Colour) {
    if (X >= 0 && X < FrameWidth && Y >= 0 && Y < FrameHeight) {
        FrameBuffer[Y * FrameWidth + X] = Colour;
    }
}

void FillSpan(int32_t Y, int32_t X1, int32_t X2, uint8_t Colour) {
    if (X1 > X2) {
        std::swap(X1, X2);
    }
    if (Y < 0 || Y >= FrameHeight) {
        return;
    }
    const int32_t left = X1 < 0 ? 0 : X1;
    const int32_t right = X2 >= FrameWidth ? FrameWidth - 1 : X2;
    if (left <= right) {
        std::memset(FrameBuffer + Y * FrameWidth + left, Colour,
                    static_cast<size_t>(right - left + 1));
    }
}

void FillTriangle(ScreenPoint P1, ScreenPoint P2, ScreenPoint P3, uint8_t Colour) {
    SortPair(P1, P2);
    SortPair(P1, P3);
    SortPair(P2, P3);
    const ScreenPoint a = P1, b = P2, c = P3;
    if (c.y == a.y) {
        FillSpan(a.y, a.x, c.x, Colour);
        return;
    }
    PutPixel(a.x, a.y, Colour);
    Edge longEdge = StartEdge(a, c);
    if (b.y > a.y) {
        Edge shortEdge = StartEdge(a, b);
        FillRows(longEdge, shortEdge, a.y + 1, b.y - 1, Colour);
        Advance(longEdge);
    }
    FillSpan(b.y, Column(longEdge), b.x, Colour);
    if (c.y > b.y) {
        Edge shortEdge = StartEdge(b, c);
        FillRows(longEdge, shortEdge, b.y + 1, c.y - 1, Colour);
        PutPixel(c.x, c.y, Colour);
    }
}

void FillQuad(ScreenPoint P1, ScreenPoint P2, ScreenPoint P3, ScreenPoint P4, uint8_t Colour) {
    SortPair(P1, P2);
    SortPair(P1, P3);
    SortPair(P1, P4);
    SortPair(P2, P3);
    SortPair(P2, P4);
    SortPair(P3, P4);
    const ScreenPoint a = P1, b = P2, c = P3, d = P4;
    if (d.y == a.y) {
        FillSpan(a.y, a.x, b.x, Colour);
        FillSpan(a.y, a.x, c.x, Colour);
        FillSpan(a.y, a.x, d.x, Colour);
        return;
    }
    if (c.y == a.y) {
        FillSpan(a.y, a.x, b.x, Colour);
        FillSpan(a.y, a.x, c.x, Colour);
        Edge slot1 = StartEdge(b, d);
        Edge slot2 = StartEdge(c, d);
        FillRows(slot1, slot2, c.y + 1, d.y, Colour);
        return;
    }
    const bool diagonal = BelowLine(a, c, b) != BelowLine(a, c, d);
    PutPixel(a.x, a.y, Colour);
    // With A-C a diagonal the outline is A-B-C-D and slot 1 runs down A-D; otherwise A-C is a
    // side, the outline A-B-D-C, and slot 1 runs down A-C and then C-D.
    Edge slot1 = StartEdge(a, diagonal ? d : c);
    Edge slot2{};
    if (b.y == a.y) {
        FillSpan(a.y, a.x, b.x, Colour);
    } else {
        slot2 = StartEdge(a, b);
        FillRows(slot1, slot2, a.y + 1, b.y, Colour);
    }
    if (diagonal) {
        if (c.y != b.y) {
            slot2 = StartEdge(b, c);
            FillRows(slot1, slot2, b.y + 1, c.y, Colour);
        }
        if (d.y != c.y) {
            slot2 = StartEdge(c, d);
            FillRows(slot1, slot2, c.y + 1, d.y, Colour);
        }
    } else if (d.y != b.y) {
        slot2 = StartEdge(b, d);
        if (c.y != b.y) {
            FillRows(slot1, slot2, b.y + 1, c.y, Colour);
        }
        if (d.y != c.y) {
            slot1 = StartEdge(c, d);
            FillRows(slot1, slot2, c.y + 1, d.y, Colour);
        }
    }
}
