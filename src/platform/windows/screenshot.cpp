// The screenshot file: the picture encoded once, written whole under the first free name.
#include "platform/windows/screenshot.h"

#include "platform/blitter/presenter.h"
#include "platform/files.h"
#include "platform/png_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MostNamesTried = 1000;

std::string TimeStamp(std::time_t Now) {
    std::tm local{};
    localtime_r(&Now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string NameNumber(const std::string& Stem, int Number) {
    return Number == 1 ? Stem + ".png" : Stem + "-" + std::to_string(Number) + ".png";
}

// The bytes go whole into a temporary file first; a hard link then gives them the first free
// name, and a link never replaces a file that exists, not even one made a moment ago by another
// program.
std::string WriteUnderFreeName(const std::string& Stem, const std::vector<uint8_t>& Bytes,
                               std::string& Reason) {
    const std::string temporary = Stem + ".part-" + std::to_string(::getpid());
    if (!WriteWholeFile(temporary, Bytes.data(), Bytes.size(), Reason)) {
        return "";
    }
    std::string path;
    Reason = "every name is taken";
    for (int number = 1; number <= MostNamesTried; ++number) {
        const std::string candidate = NameNumber(Stem, number);
        if (::link(temporary.c_str(), candidate.c_str()) == 0) {
            path = candidate;
            break;
        }
        if (errno != EEXIST) {
            Reason = std::strerror(errno);
            break;
        }
    }
    ::unlink(temporary.c_str());
    return path;
}

} // namespace

std::string SaveScreenshot(const std::string& Folder, std::time_t Now, std::string& Reason) {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!CopyStagedPicture(pixels, width, height)) {
        Reason = "no picture yet";
        return "";
    }
    if (Folder.empty()) {
        Reason = "no pictures folder (HOME is not set)";
        return "";
    }
    const std::vector<uint8_t> png = EncodePng(pixels.data(), width, height);
    if (png.empty()) {
        Reason = "the picture could not be encoded";
        return "";
    }
    if (!MakeFolders(Folder, Reason)) {
        return "";
    }
    return WriteUnderFreeName(Folder + "/kartloop-" + TimeStamp(Now), png, Reason);
}
