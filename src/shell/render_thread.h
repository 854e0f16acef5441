// The render thread: one frame per simulation step into the image buffer, blitted to the
// window, and the frame rate in the title every 40 ticks.
#pragma once

#include <cstdint>
#include <string>

// Thread body; the parameter is the address of DisplayState. Waits until GameRunning (or
// StopRequested) and ends when GameRunning falls, StopRequested is set, FrameEvent is closed
// or the image buffer is refused. Between two frames it never holds WorldMutex.
void RenderThread(uintptr_t Display);

// The title of a frame rate: "17.550000 Fps" for 17.55.
std::string FrameRateText(double Rate);
