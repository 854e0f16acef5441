// SDL's software renderer on a true-colour surface, fed the triangle fans of our screen polygons.
#include "peer_renderer.h"

#include "lap_frames.h"
#include "render/palette.h"
#include "render/raster.h"

#include <cstdio>

namespace {

// Draws our screen polygons with SDL into a 32-bit surface and counts the pixels that differ from
// an 8-bit frame of ours. Polygons are first turned into vertex and index arrays, which can then
// be drawn repeatedly. Each draw fills the backdrop straight into the surface and lets the
// renderer add the triangles on top. Both the drawing and the comparison take their colours from
// Palette.
SDL_Vertex VertexAt(ScreenPoint P, uint8_t Colour) {
    const PaletteEntry& c = Palette[Colour];
    return {{static_cast<float>(P.x), static_cast<float>(P.y)},
            {c.Red, c.Green, c.Blue, 255},
            {0.0f, 0.0f}};
}

Uint32 SurfaceColour(const SDL_Surface* Surface, uint8_t Colour) {
    const PaletteEntry& c = Palette[Colour];
    return SDL_MapRGB(Surface->format, c.Red, c.Green, c.Blue);
}

// Each run of rows of one colour is one rectangle, as our backdrop fills it.
void FillBackdrop(SDL_Surface* Surface) {
    int32_t y = 0;
    while (y < FrameHeight) {
        // Rows coloured 5, 5, 7 would give two rectangles, one of two rows at y 0 and one of a
        // single row at y 2.
        int32_t end = y + 1;
        while (end < FrameHeight &&
               BenchWorld->BackdropColour[end] == BenchWorld->BackdropColour[y]) {
            ++end;
        }
        const SDL_Rect rows{0, y, FrameWidth, end - y};
        SDL_FillRect(Surface, &rows,
                     SurfaceColour(Surface, static_cast<uint8_t>(BenchWorld->BackdropColour[y])));
        y = end;
    }
}

} // namespace

// After a failure nothing is left to release, so DestroyPeerRenderer is for a peer whose creation
// returned true.
bool CreatePeerRenderer(PeerRenderer& Peer) {
    Peer.Surface =
        SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, FrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (Peer.Surface == nullptr) {
        std::fprintf(stderr, "kartloop-bench: no ARGB8888 surface: %s\n", SDL_GetError());
        return false;
    }
    Peer.Renderer = SDL_CreateSoftwareRenderer(Peer.Surface);
    if (Peer.Renderer == nullptr) {
        std::fprintf(stderr, "kartloop-bench: no software renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(Peer.Surface);
        return false;
    }
    return true;
}

void DestroyPeerRenderer(PeerRenderer& Peer) {
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(Peer.Renderer);
    SDL_FreeSurface(Peer.Surface);
}

PeerGeometry PeerGeometryOf(const std::vector<ScreenPolygon>& Polygons) {
    PeerGeometry geometry;
    for (const ScreenPolygon& p : Polygons) {
        // Only what our renderer fills: 3, 4 or 5 points.
        if (p.VertexCount < 3 || p.VertexCount > 5) {
            continue;
        }
        // All polygons share one vertex array, so indices count from where this one starts.
        const int first = static_cast<int>(geometry.Vertices.size());
        for (int32_t i = 0; i < p.VertexCount; ++i) {
            geometry.Vertices.push_back(VertexAt(p.Points[i], p.Colour));
        }
        // The fan turns round the first point: five points starting at vertex 10 give 10 11 12, 10
        // 12 13 and 10 13 14.
        for (int i = 1; i + 1 < p.VertexCount; ++i) {
            geometry.Indices.insert(geometry.Indices.end(), {first, first + i, first + i + 1});
        }
    }
    return geometry;
}

void DrawPeerFrame(PeerRenderer& Peer, const PeerGeometry& Geometry) {
    FillBackdrop(Peer.Surface);
    SDL_RenderGeometry(Peer.Renderer, nullptr, Geometry.Vertices.data(),
                       static_cast<int>(Geometry.Vertices.size()), Geometry.Indices.data(),
                       static_cast<int>(Geometry.Indices.size()));
    // SDL queues its drawing, so without the flush the triangles might not be in the surface when
    // its pixels are read or the next backdrop is filled.
    SDL_RenderFlush(Peer.Renderer);
}

int32_t PeerPixelsDiffering(const PeerRenderer& Peer, const uint8_t* OurFrame) {
    int32_t count = 0;
    const auto* pixels = static_cast<const uint8_t*>(Peer.Surface->pixels);
    for (int32_t y = 0; y < FrameHeight; ++y) {
        // The pitch is in bytes and may exceed four times the width, so rows are found on the byte
        // pointer.
        const auto* row = reinterpret_cast<const Uint32*>(pixels + y * Peer.Surface->pitch);
        for (int32_t x = 0; x < FrameWidth; ++x) {
            const Uint32 ours = SurfaceColour(Peer.Surface, OurFrame[y * FrameWidth + x]);
            // The mask drops the alpha byte and compares red, green and blue alone.
            count += (row[x] & 0xFFFFFFu) != (ours & 0xFFFFFFu);
        }
    }
    return count;
}
