// Who drives: the name the player chose, else the one they logged in with.
#include "shell/driver_name.h"

#include "files/demo_file.h"
#include "platform/user_dirs.h"
#include "shell/preferences.h"

std::string DriverName() {
    std::string chosen = PreferenceText("name", "");
    if (chosen.empty()) {
        chosen = LoginName();
    }
    // A character outside ASCII (several bytes of UTF-8) is one "?", as is a control character.
    std::string name;
    for (const char c : chosen) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xC0) {
            continue;
        }
        name.push_back(byte >= 32 && byte <= 126 ? c : '?');
    }
    return name.substr(0, MaxDriverNameChars);
}
