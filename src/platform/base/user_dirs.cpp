// XDG base directories and the pictures folder of user-dirs.dirs.
#include "platform/user_dirs.h"

#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// The leading slash lets it be appended straight to a base folder.
constexpr const char* GameFolder = "/kartloop";

// Relative values are ignored, as the base directory rules say: they would depend on the
// folder the game happens to be started from.
std::string AbsoluteVariable(const char* Name) {
    const char* value = std::getenv(Name);
    // Unset, empty and relative values all become "", so callers have one case to test.
    if (value == nullptr || value[0] != '/') {
        return "";
    }
    return value;
}

// The variable wins, then HOME. With XDG_DATA_HOME unset and HOME=/home/player, "/.local/share"
// gives /home/player/.local/share. The result is "" when neither is usable.
std::string BaseFolder(const char* Variable, const char* UnderHome) {
    std::string base = AbsoluteVariable(Variable);
    if (base.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty()) {
            return "";
        }
        base = home + UnderHome;
    }
    return base;
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes.
std::string PicturesFromLine(const std::string& Line, const std::string& Home) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    const size_t start = Line.find_first_not_of(" \t");
    // The key includes the opening quote, so the value starts right after it. A line commented out
    // with # fails this comparison.
    if (start == std::string::npos || Line.compare(start, key.size(), key) != 0) {
        return "";
    }
    const size_t open = start + key.size();
    const size_t close = Line.find('"', open);
    if (close == std::string::npos) {
        return "";
    }
    std::string value = Line.substr(open, close - open);
    // rfind from position 0 tests the prefix only. "$HOME/Pictures" loses its first five
    // characters and gains Home in front.
    if (value.rfind("$HOME", 0) == 0) {
        if (Home.empty()) {
            return "";
        }
        value = Home + value.substr(5);
    }
    // A bare "/" is refused along with relative paths.
    return value.size() > 1 && value[0] == '/' ? value : "";
}

std::string PicturesFromUserDirs(const std::string& Home) {
    const std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
    if (config.empty()) {
        return "";
    }
    std::string reason;
    std::FILE* file = OpenRegularFile((config + "/user-dirs.dirs").c_str(), reason);
    // A missing file is an ordinary case: the reason is dropped and the caller falls back to its
    // default.
    if (file == nullptr) {
        return "";
    }
    std::string found;
    char line[1024];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const std::string value = PicturesFromLine(line, Home);
        if (!value.empty()) {
            // No break here: the last valid line wins, as it would if a shell read the file.
            found = value;
        }
    }
    std::fclose(file);
    return found;
}

} // namespace

std::string UserConfigFolder() {
    const std::string base = BaseFolder("XDG_CONFIG_HOME", "/.config");
    // An empty base must stay empty; appending would yield a folder at the root of the file
    // system.
    return base.empty() ? "" : base + GameFolder;
}

std::string UserDataFolder() {
    const std::string base = BaseFolder("XDG_DATA_HOME", "/.local/share");
    return base.empty() ? "" : base + GameFolder;
}

std::string UserPicturesFolder() {
    const std::string home = AbsoluteVariable("HOME");
    // This can succeed without HOME, when XDG_CONFIG_HOME is set and the file names an absolute
    // path.
    std::string pictures = PicturesFromUserDirs(home);
    if (pictures.empty()) {
        if (home.empty()) {
            return "";
        }
        pictures = home + "/Pictures";
    }
    return pictures + GameFolder;
}

std::string LoginName() {
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found null when the user has no entry, so both are tested. The
    // name lies in buffer and is copied into the returned string.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return found->pw_name;
    }
    return "";
}
