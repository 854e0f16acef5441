// Reads back a PNG the game or a tool wrote, as the pixels it was made from, so that pictures
// can be compared pixel for pixel.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct DecodedPng {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB, top row first; empty when unreadable
};

inline DecodedPng ReadPng(const std::filesystem::path& Path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (png_image_begin_read_from_file(&image, Path.c_str()) == 0) {
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        return decoded;
    }
    decoded.Width = static_cast<int>(image.width);
    decoded.Height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        decoded.Pixels.push_back(static_cast<uint32_t>(bytes[i]) << 16 |
                                 static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2]);
    }
    return decoded;
}
