// The comparison renderer: the same screen polygons drawn as a competent SDL user would, the
// backdrop with SDL_FillRect and the polygons with one indexed geometry call, into a 400 x 200
// ARGB8888 surface through SDL's software renderer.
#pragma once

#include "lap_frames.h"

#include <SDL.h>

#include <vector>

struct PeerRenderer {
    SDL_Surface* Surface;
    SDL_Renderer* Renderer;
};

// False (with a line on stderr) when SDL cannot make the surface or the renderer.
bool CreatePeerRenderer(PeerRenderer& Peer);
void DestroyPeerRenderer(PeerRenderer& Peer);

// A frame's polygons as vertices and the index array of their triangle fans; converted once,
// outside the timing. The index array also keeps SDL from taking the triangles for rectangles.
struct PeerGeometry {
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;
};
PeerGeometry PeerGeometryOf(const std::vector<ScreenPolygon>& Polygons);

// The backdrop rows, then the polygons in painting order with one geometry call.
void DrawPeerFrame(PeerRenderer& Peer, const PeerGeometry& Geometry);

// Pixels of the peer's surface whose colour differs from the palette colour of our frame's.
int32_t PeerPixelsDiffering(const PeerRenderer& Peer, const uint8_t* OurFrame);
