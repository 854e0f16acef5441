// Fuzz target: the preferences file (and user-dirs.dirs, the other key = value file the game
// reads from the config folder) from any bytes; the preferences then saved and read back.
#include "fuzz_support.h"
#include "platform/user_dirs.h"
#include "shell/file_writer.h"
#include "shell/preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The keys the game reads, and one it does not know, which must survive a rewrite too.
constexpr const char* Keys[] = {"window_x",      "window_y",   "window_width",
                                "window_height", "fullscreen", "map",
                                "ghost",         "scaling",    "unknown"};

std::string FileText(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Values() {
    std::string values;
    for (const char* key : Keys) {
        values += PreferenceText(key, "<unset>") + '\n';
    }
    return values;
}

// As the game saves: handed to the writer thread, which is done once FinishWriting returns.
void Save() {
    SavePreferences();
    FinishWriting();
}

// What was read is what a save writes, and the saved file reads back as the same preferences,
// so a rewrite is byte for byte the file saved before.
void CheckRoundTrip(const std::string& Name) {
    const std::string read = Values();
    Save();
    FuzzCheck(std::filesystem::is_regular_file(Name),
              "the preferences are saved to a writable folder");
    const std::string saved = FileText(Name);
    LoadPreferences();
    FuzzCheck(Values() == read, "the saved file reads back as the same preferences");
    Save();
    FuzzCheck(FileText(Name) == saved, "a second save writes the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    const std::string here = std::filesystem::current_path().string();
    setenv("HOME", here.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (here + "/config").c_str(), 1);
    std::filesystem::create_directories(here + "/config/kartloop");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    const std::string name = PreferencesFileName();
    std::filesystem::remove(name + ".bak");
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream("config/user-dirs.dirs", std::ios::binary | std::ios::trunc) << bytes;

    const std::string pictures = UserPicturesFolder();
    FuzzCheck(pictures.size() > 1 && pictures[0] == '/' && pictures.find('\0') == std::string::npos,
              "the pictures folder is an absolute path");

    // A damaged file's one line on stderr is the expected outcome here.
    LoadPreferences();
    CheckRoundTrip(name);
    // Only a damaged file is set aside, and then exactly as the user left it.
    if (std::filesystem::exists(name + ".bak")) {
        FuzzCheck(FileText(name + ".bak") == bytes, "a damaged file is kept as it was");
    }
    return 0;
}
