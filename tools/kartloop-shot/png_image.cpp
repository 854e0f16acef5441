// PNG output through libpng: palette indices to RGB rows, scaled by whole pixels.
#include "png_image.h"

#include "render/palette.h"
#include "render/raster.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

// One image row: each frame pixel Scale times, as red, green, blue.
std::vector<png_byte> ScaledRow(const uint8_t* FrameRow, int32_t Scale) {
    std::vector<png_byte> row;
    row.reserve(static_cast<size_t>(FrameWidth * Scale * 3));
    for (int32_t x = 0; x < FrameWidth; ++x) {
        const PaletteEntry& colour = Palette[FrameRow[x]];
        for (int32_t k = 0; k < Scale; ++k) {
            row.insert(row.end(), {colour.Red, colour.Green, colour.Blue});
        }
    }
    return row;
}

bool WriteRows(std::FILE* File, const uint8_t* Frame, int32_t Scale) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports its failures by jumping back here; nothing below owns resources that a
    // jump would skip, the rows live in a vector made before the first call that can fail.
    std::vector<std::vector<png_byte>> rows;
    for (int32_t y = 0; y < FrameHeight; ++y) {
        rows.push_back(ScaledRow(Frame + y * FrameWidth, Scale));
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, File);
    png_set_IHDR(png, info, static_cast<png_uint_32>(FrameWidth * Scale),
                 static_cast<png_uint_32>(FrameHeight * Scale), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (const auto& row : rows) {
        for (int32_t k = 0; k < Scale; ++k) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteFramePng(const char* Path, const uint8_t* Frame, int32_t Scale) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(Path, "wb"));
    if (!file || !WriteRows(file.get(), Frame, Scale)) {
        std::fprintf(stderr, "kartloop-shot: cannot write %s\n", Path);
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        std::fprintf(stderr, "kartloop-shot: cannot write %s\n", Path);
        return false;
    }
    return true;
}
