// PNG encoding through libpng into memory, so that the caller decides how the file is written.
#include "platform/png_file.h"

#include <png.h>

namespace {

void AppendBytes(png_structp Png, png_bytep Data, png_size_t Length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(Png));
    out->insert(out->end(), Data, Data + Length);
}

void NoFlush(png_structp) {}

std::vector<png_byte> PixelRow(const uint32_t* Pixels, int Width, bool Alpha) {
    std::vector<png_byte> row;
    row.reserve(static_cast<size_t>(Width) * (Alpha ? 4 : 3));
    for (int x = 0; x < Width; ++x) {
        const uint32_t pixel = Pixels[x];
        row.insert(row.end(), {static_cast<png_byte>(pixel >> 16),
                               static_cast<png_byte>(pixel >> 8), static_cast<png_byte>(pixel)});
        if (Alpha) {
            row.push_back(static_cast<png_byte>(pixel >> 24));
        }
    }
    return row;
}

// libpng reports a failure by jumping back to the setjmp here. The rows are made by the caller
// and the bytes go to the caller's vector, so the jump skips no destructor and leaves no local
// object of this frame changed after the setjmp.
bool WriteRows(const std::vector<std::vector<png_byte>>& Rows, int Width, bool Alpha,
               std::vector<uint8_t>& Out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &Out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Rows.size()),
                 8, Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (const auto& row : Rows) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<uint8_t> Encode(const uint32_t* Pixels, int Width, int Height, bool Alpha) {
    std::vector<uint8_t> bytes;
    if (Pixels == nullptr || Width <= 0 || Height <= 0) {
        return bytes;
    }
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < Height; ++y) {
        rows.push_back(
            PixelRow(Pixels + static_cast<size_t>(y) * static_cast<size_t>(Width), Width, Alpha));
    }
    if (!WriteRows(rows, Width, Alpha, bytes)) {
        bytes.clear();
    }
    return bytes;
}

} // namespace

std::vector<uint8_t> EncodePng(const uint32_t* Pixels, int Width, int Height) {
    return Encode(Pixels, Width, Height, false);
}

std::vector<uint8_t> EncodePngWithAlpha(const uint32_t* Pixels, int Width, int Height) {
    return Encode(Pixels, Width, Height, true);
}
