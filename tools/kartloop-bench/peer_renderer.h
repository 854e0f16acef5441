// The comparison renderer: the same screen polygons drawn by SDL's software renderer into an
// 8-bit 400 x 200 surface.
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

// A frame as SDL triangles, the backdrop rows first, then the polygons in painting order;
// converted once, outside the timing.
std::vector<SDL_Vertex> PeerTriangles(const std::vector<ScreenPolygon>& Polygons);

// Draws the triangles with one geometry call.
void DrawPeerFrame(PeerRenderer& Peer, const std::vector<SDL_Vertex>& Triangles);

// Surface bytes that differ from Background, to see that the peer really draws.
int32_t PeerPixelsNotOf(const PeerRenderer& Peer, uint8_t Background);
