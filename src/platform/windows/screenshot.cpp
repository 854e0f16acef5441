// The screenshot file: the picture encoded once, written whole under the first free name.
#include "platform/windows/screenshot.h"

#include "platform/files.h"
#include "platform/png_file.h"

#include <vector>

namespace {

// The stamp in the name resolves only to a second, so pictures saved within the same second need
// numbers to tell them apart.
constexpr int MostNamesTried = 1000;

std::string TimeStamp(std::time_t Now) {
    std::tm local{};
    // The _r form fills this call's own tm; localtime's shared static one could be overwritten by
    // a save on another thread.
    localtime_r(&Now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Number counts from 1, which adds no suffix: 1 gives Stem.png, 2 gives Stem-2.png.
std::string NameNumber(const std::string& Stem, int Number) {
    return Number == 1 ? Stem + ".png" : Stem + "-" + std::to_string(Number) + ".png";
}

} // namespace

std::string SaveScreenshot(const std::string& Folder, std::time_t Now,
                           const std::vector<uint32_t>& Pixels, int Width, int Height,
                           std::string& Reason) {
    if (Folder.empty()) {
        Reason = "no pictures folder (HOME is not set)";
        return "";
    }
    // Encoded before any folder is made, so a picture that fails here leaves nothing on disk.
    const std::vector<uint8_t> png = EncodePng(Pixels.data(), Width, Height);
    if (png.empty()) {
        Reason = "the picture could not be encoded";
        return "";
    }
    if (!MakeFolders(Folder, Reason)) {
        return "";
    }
    const std::string stem = Folder + "/kartloop-" + TimeStamp(Now);
    // The + 1 turns attempt 0 into the plain name and attempt 1 into -2.
    return WriteNewFile([&](int Attempt) { return NameNumber(stem, Attempt + 1); }, MostNamesTried,
                        png.data(), png.size(), Reason);
}
