// A frame as a PNG file: palette indices to colours, scaled by whole pixels, written whole.
#include "png_image.h"

#include "platform/files.h"
#include "platform/png_file.h"
#include "render/palette.h"
#include "render/raster.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Enlarges a frame of palette indices into 0x00RRGGBB pixels and writes them as a PNG.
// WriteFramePng has the whole picture built and encoded in memory before it touches the file.
// Scale divides the coordinates, so it must be at least 1: at Scale 2, output pixel (5, 3) takes
// its colour from frame pixel (2, 1).
std::vector<uint32_t> ScaledColours(const uint8_t* Frame, int32_t Scale) {
    const int32_t width = FrameWidth * Scale;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) *
                                 static_cast<size_t>(FrameHeight * Scale));
    for (int32_t y = 0; y < FrameHeight * Scale; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const PaletteEntry& colour = Palette[Frame[(y / Scale) * FrameWidth + x / Scale]];
            pixels[static_cast<size_t>(y * width + x)] = static_cast<uint32_t>(colour.Red) << 16 |
                                                         static_cast<uint32_t>(colour.Green) << 8 |
                                                         colour.Blue;
        }
    }
    return pixels;
}

} // namespace

bool WriteFramePng(const char* Path, const uint8_t* Frame, int32_t Scale) {
    // The temporary vector lives until EncodePng returns, so its data pointer stays valid for the
    // call.
    const std::vector<uint8_t> png =
        EncodePng(ScaledColours(Frame, Scale).data(), FrameWidth * Scale, FrameHeight * Scale);
    std::string reason = "cannot encode the picture";
    // An empty result means that encoding failed; the reason set above is then printed.
    if (png.empty() || !WriteWholeFile(Path, png.data(), png.size(), reason)) {
        std::fprintf(stderr, "kartloop-shot: cannot write %s: %s\n", Path, reason.c_str());
        return false;
    }
    return true;
}
