// kartloop-icon: writes the game's icon as the PNG files of the hicolor theme, one per size.
#include "platform/files.h"
#include "platform/png_file.h"
#include "shell/game_icon.h"

#include <cstdio>
#include <string>

namespace {

// Draws the game's icon afresh at each listed size and writes each as a PNG with alpha in its own
// folder below FOLDER/hicolor.
constexpr int Sizes[] = {16, 24, 32, 48, 64, 128, 256};

bool WriteIcon(const std::string& Folder, int Size) {
    const std::string side = std::to_string(Size);
    const std::string apps = Folder + "/hicolor/" + side + "x" + side + "/apps";
    const std::vector<uint32_t> pixels = DrawGameIcon(Size);
    const std::vector<uint8_t> png = EncodePngWithAlpha(pixels.data(), Size, Size);
    std::string reason = "cannot encode the icon";
    // The order matters: the folders are made only for an encoded picture, and the file is written
    // only once they exist. An empty encoding keeps the reason set above.
    if (png.empty() || !MakeFolders(apps, reason) ||
        !WriteWholeFile(apps + "/kartloop.png", png.data(), png.size(), reason)) {
        std::fprintf(stderr, "kartloop-icon: %s/kartloop.png: %s\n", apps.c_str(), reason.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kartloop-icon FOLDER   (writes FOLDER/hicolor/NxN/apps/kartloop.png)\n",
                   stderr);
        return 2;
    }
    for (const int size : Sizes) {
        // Stops at the first failure, but files already written stay: failing at 48 leaves 16, 24
        // and 32.
        if (!WriteIcon(argv[1], size)) {
            return 1;
        }
    }
    return 0;
}
