// SDL's software renderer on an indexed surface, fed the triangles of our screen polygons.
#include "peer_renderer.h"

#include "render/palette.h"
#include "render/raster.h"
#include "world/world_loading.h"

#include <cstdio>

namespace {

SDL_Vertex VertexAt(float X, float Y, uint8_t Colour) {
    const PaletteEntry& c = Palette[Colour];
    return {{X, Y}, {c.Red, c.Green, c.Blue, 255}, {0.0f, 0.0f}};
}

SDL_Vertex VertexAt(ScreenPoint P, uint8_t Colour) {
    return VertexAt(static_cast<float>(P.x), static_cast<float>(P.y), Colour);
}

void AddTriangle(std::vector<SDL_Vertex>& Out, ScreenPoint A, ScreenPoint B, ScreenPoint C,
                 uint8_t Colour) {
    Out.push_back(VertexAt(A, Colour));
    Out.push_back(VertexAt(B, Colour));
    Out.push_back(VertexAt(C, Colour));
}

} // namespace

bool CreatePeerRenderer(PeerRenderer& Peer) {
    Peer.Surface =
        SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, FrameHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (Peer.Surface == nullptr) {
        std::fprintf(stderr, "kartloop-bench: no 8-bit surface: %s\n", SDL_GetError());
        return false;
    }
    SDL_Color colours[PaletteEntries];
    for (int32_t i = 0; i < PaletteEntries; ++i) {
        colours[i] = {Palette[i].Red, Palette[i].Green, Palette[i].Blue, 255};
    }
    SDL_SetPaletteColors(Peer.Surface->format->palette, colours, 0, PaletteEntries);
    Peer.Renderer = SDL_CreateSoftwareRenderer(Peer.Surface);
    if (Peer.Renderer == nullptr) {
        std::fprintf(stderr, "kartloop-bench: no software renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(Peer.Surface);
        return false;
    }
    return true;
}

void DestroyPeerRenderer(PeerRenderer& Peer) {
    SDL_DestroyRenderer(Peer.Renderer);
    SDL_FreeSurface(Peer.Surface);
}

std::vector<SDL_Vertex> PeerTriangles(const std::vector<ScreenPolygon>& Polygons) {
    std::vector<SDL_Vertex> triangles;
    for (int32_t y = 0; y < FrameHeight; ++y) {
        const auto colour = static_cast<uint8_t>(BackdropColour[y]);
        const auto top = static_cast<float>(y);
        const auto bottom = top + 1.0f;
        const auto right = static_cast<float>(FrameWidth);
        for (const auto& [x, yy] : {std::pair{0.0f, top},
                                    {right, top},
                                    {right, bottom},
                                    {0.0f, top},
                                    {right, bottom},
                                    {0.0f, bottom}}) {
            triangles.push_back(VertexAt(x, yy, colour));
        }
    }
    for (const ScreenPolygon& p : Polygons) {
        // Only what our renderer fills: 3, 4 or 5 points.
        if (p.VertexCount < 3 || p.VertexCount > 5) {
            continue;
        }
        const ScreenPoint* v = p.Points;
        AddTriangle(triangles, v[0], v[1], v[2], p.Colour);
        if (p.VertexCount >= 4) {
            AddTriangle(triangles, v[0], v[2], v[3], p.Colour);
        }
        if (p.VertexCount == 5) {
            AddTriangle(triangles, v[0], v[3], v[4], p.Colour);
        }
    }
    return triangles;
}

void DrawPeerFrame(PeerRenderer& Peer, const std::vector<SDL_Vertex>& Triangles) {
    SDL_RenderGeometry(Peer.Renderer, nullptr, Triangles.data(), static_cast<int>(Triangles.size()),
                       nullptr, 0);
    SDL_RenderFlush(Peer.Renderer);
}

int32_t PeerPixelsNotOf(const PeerRenderer& Peer, uint8_t Background) {
    int32_t count = 0;
    const auto* pixels = static_cast<const uint8_t*>(Peer.Surface->pixels);
    for (int32_t y = 0; y < FrameHeight; ++y) {
        for (int32_t x = 0; x < FrameWidth; ++x) {
            count += pixels[y * Peer.Surface->pitch + x] != Background;
        }
    }
    return count;
}
