// Span, triangle and quadrilateral filling with 16.16 edges, clipped span by span.
#include "render/raster.h"

#include <algorithm>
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

// Rows steps in one multiply: the unsigned product wraps exactly as Rows single steps do.
void Skip(Edge& edge, int32_t Rows) {
    edge.Position += static_cast<uint32_t>(Rows) * edge.Step;
}

// Spans are mostly a few dozen bytes, where a library call costs more than the stores and a
// loop's exit is mispredicted row after row: a few overlapping stores cover any length, and
// longer spans go sixteen bytes at a time.
void FillBytes(uint8_t* Target, int32_t Count, uint8_t Colour) {
    uint8_t* const end = Target + Count;
    if (Count >= 16) {
        uint8_t pattern[16];
        std::memset(pattern, Colour, sizeof pattern);
        for (; Target + 16 < end; Target += 16) {
            std::memcpy(Target, pattern, 16);
        }
        std::memcpy(end - 16, pattern, 16);
    } else if (Count >= 8) {
        const uint64_t pattern = 0x0101010101010101u * Colour;
        std::memcpy(Target, &pattern, 8);
        std::memcpy(end - 8, &pattern, 8);
    } else if (Count >= 4) {
        const uint32_t pattern = 0x01010101u * Colour;
        std::memcpy(Target, &pattern, 4);
        std::memcpy(end - 4, &pattern, 4);
    } else if (Count > 0) {
        Target[0] = Colour;
        Target[Count / 2] = Colour;
        end[-1] = Colour;
    }
}

// A span on a row known to be inside the frame, columns in either order.
void FillRowSpan(uint8_t* Row, int32_t X1, int32_t X2, uint8_t Colour) {
    const int32_t left = std::max(std::min(X1, X2), 0);
    const int32_t right = std::min(std::max(X1, X2), FrameWidth - 1);
    if (left <= right) {
        FillBytes(Row + left, right - left + 1, Colour);
    }
}

// Steps both edges once per row and fills between them, rows Y0..Y1 inclusive. Rows outside
// the frame cost one multiply in all, however far the polygon reaches, and the edges end where
// walking every row would leave them, since the next segment goes on from there.
void FillRows(Edge& First, Edge& Second, int32_t Y0, int32_t Y1, uint8_t Colour) {
    const int32_t top = std::max(Y0, 0);
    const int32_t bottom = std::min(Y1, FrameHeight - 1);
    if (top > bottom) {
        const int32_t rows = std::max(Y1 - Y0 + 1, 0);
        Skip(First, rows);
        Skip(Second, rows);
        return;
    }
    // Local copies, so that the byte stores cannot make the compiler reload the edges.
    Edge first = First;
    Edge second = Second;
    Skip(first, top - Y0);
    Skip(second, top - Y0);
    uint8_t* row = FrameBuffer + top * FrameWidth;
    for (int32_t y = top; y <= bottom; ++y, row += FrameWidth) {
        Advance(first);
        Advance(second);
        FillRowSpan(row, Column(first), Column(second), Colour);
    }
    Skip(first, Y1 - bottom);
    Skip(second, Y1 - bottom);
    First = first;
    Second = second;
}

// True when rows Top..Bottom all lie above or below the frame, so nothing can be drawn.
bool MissesFrame(int32_t Top, int32_t Bottom) {
    return Bottom < 0 || Top >= FrameHeight;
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
    if (Y >= 0 && Y < FrameHeight) {
        FillRowSpan(FrameBuffer + Y * FrameWidth, X1, X2, Colour);
    }
}

void FillTriangle(ScreenPoint P1, ScreenPoint P2, ScreenPoint P3, uint8_t Colour) {
    SortPair(P1, P2);
    SortPair(P1, P3);
    SortPair(P2, P3);
    const ScreenPoint a = P1, b = P2, c = P3;
    if (MissesFrame(a.y, c.y)) {
        return;
    }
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
    if (MissesFrame(a.y, d.y)) {
        return;
    }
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
