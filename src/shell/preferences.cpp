// kartloop.conf: read and written as lines, so comments and unknown keys survive a rewrite.
#include "shell/preferences.h"

#include "platform/files.h"
#include "platform/user_dirs.h"
#include "shell/file_writer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Keeps the preferences in memory as the raw lines of the file and finds a key by scanning them.
// LoadPreferences checks the whole text before it takes over the lines, so a damaged file
// contributes nothing. The getters go through PreferenceText and ValueLine, SetPreference changes
// or appends a line in the shared Preferences, and SavePreferences joins the lines again. Load
// before the first lookup or change, because loading discards what is in memory.
constexpr size_t MaxPreferencesBytes = 65536;

struct PreferencesState {
    std::vector<std::string> Lines; // each with its own "\r" when it ended in CR LF
    bool CrLf = false;              // the file's first line did: new lines follow it
    bool KeepDamagedFile = false;
};

PreferencesState Preferences;

// The carriage return counts as blank, so a file with CRLF line ends gives the same keys and
// values.
std::string Trimmed(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = Text.find_last_not_of(" \t\r");
    return Text.substr(first, last - first + 1);
}

bool IsBlankOrComment(const std::string& Line) {
    const std::string text = Trimmed(Line);
    return text.empty() || text[0] == '#';
}

// The key of a key = value line, "" for anything else.
std::string KeyOf(const std::string& Line) {
    if (IsBlankOrComment(Line)) {
        return "";
    }
    const size_t equals = Line.find('=');
    // The first equals sign ends the key, so "a = b = c" has the key "a". A line such as "= 5"
    // gives an empty key, which FirstDamagedLine counts as damage.
    return equals == std::string::npos ? "" : Trimmed(Line.substr(0, equals));
}

// The number of the first line that is none of blank, comment or key = value; 0 when all are.
size_t FirstDamagedLine(const std::vector<std::string>& Lines) {
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (!IsBlankOrComment(Lines[i]) && KeyOf(Lines[i]).empty()) {
            return i + 1;
        }
    }
    return 0;
}

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        if (end == std::string::npos) {
            end = Text.size();
        }
        lines.push_back(Text.substr(start, end - start));
        // Stepping over the newline means a closing one adds no empty line: "a", newline, "b",
        // newline gives two lines.
        start = end + 1;
    }
    return lines;
}

// The file's bytes, or false with Why saying what is wrong (not for a file that is not there).
bool ReadPreferencesFile(const std::string& Name, std::string& Text, std::string& Why) {
    std::string reason;
    std::FILE* file = OpenRegularFile(Name.c_str(), reason);
    if (file == nullptr) {
        if (errno == ENOENT) {
            return true;
        }
        Why = reason;
        return false;
    }
    Text.resize(MaxPreferencesBytes + 1);
    const size_t length = std::fread(Text.data(), 1, Text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    Text.resize(length);
    if (failed) {
        Why = "cannot be read";
    } else if (length > MaxPreferencesBytes) {
        Why = "longer than 64 KiB";
    } else if (Text.find('\0') != std::string::npos) {
        Why = "holds a NUL byte";
    }
    return Why.empty();
}

const std::string* ValueLine(const std::string& Key) {
    // The last line of a key wins, as a reader of the file by eye would expect.
    for (size_t i = Preferences.Lines.size(); i > 0; --i) {
        if (KeyOf(Preferences.Lines[i - 1]) == Key) {
            return &Preferences.Lines[i - 1];
        }
    }
    return nullptr;
}

// The writer thread's part. A file we could not understand is the user's: it is kept beside the
// new one, by a link made before the new file is renamed over it, so that no kill leaves the
// folder without a kartloop.conf. A link the player made into a dotfiles folder is followed.
void WritePreferences(const std::string& Name, const std::string& Folder, const std::string& Text,
                      bool KeepDamaged) {
    std::string reason;
    if (!MakeFolders(Folder, reason)) {
        std::fprintf(stderr, "%s: %s; the preferences are not saved\n", Name.c_str(),
                     reason.c_str());
        return;
    }
    const std::string file = OwnLinkTarget(Name);
    if (KeepDamaged) {
        const std::string kept = KeepAside(file, reason);
        if (kept.empty() && errno != ENOENT) {
            std::fprintf(stderr, "%s: the damaged file cannot be kept aside (%s); not replaced\n",
                         Name.c_str(), reason.c_str());
            return;
        }
        if (!kept.empty()) {
            std::fprintf(stderr, "%s: the damaged file is kept as %s\n", Name.c_str(),
                         kept.c_str());
        }
    }
    if (!WriteWholeFile(file, Text.data(), Text.size(), reason)) {
        std::fprintf(stderr, "%s: %s; the preferences are not saved\n", Name.c_str(),
                     reason.c_str());
    }
}

} // namespace

std::string PreferencesFileName() {
    const std::string folder = UserConfigFolder();
    return folder.empty() ? "" : folder + "/kartloop.conf";
}

void LoadPreferences() {
    Preferences = PreferencesState{};
    const std::string name = PreferencesFileName();
    if (name.empty()) {
        return;
    }
    std::string text;
    std::string why;
    if (!ReadPreferencesFile(name, text, why)) {
        std::fprintf(stderr, "%s: %s; the preferences are ignored\n", name.c_str(), why.c_str());
        Preferences.KeepDamagedFile = true;
        return;
    }
    std::vector<std::string> lines = SplitLines(text);
    if (const size_t bad = FirstDamagedLine(lines); bad != 0) {
        std::fprintf(stderr, "%s:%zu: not a \"key = value\" line; the preferences are ignored\n",
                     name.c_str(), bad);
        Preferences.KeepDamagedFile = true;
        return;
    }
    Preferences.CrLf = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r';
    Preferences.Lines = std::move(lines);
}

std::string PreferenceText(const std::string& Key, const std::string& Default) {
    const std::string* line = ValueLine(Key);
    // The value is everything after the first equals sign, later ones included. A key with nothing
    // after the sign gives "", not Default.
    return line == nullptr ? Default : Trimmed(line->substr(line->find('=') + 1));
}

int PreferenceInt(const std::string& Key, int Default) {
    const std::string text = PreferenceText(Key, "");
    if (text.empty()) {
        return Default;
    }
    // strtol sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would turn a good number into Default.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "12px" stops at the "p" and is refused whole. Where long is wider than int, 3000000000
    // converts without an error and is caught by the INT_MAX test.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return Default;
    }
    return static_cast<int>(value);
}

bool PreferenceBool(const std::string& Key, bool Default) {
    const std::string text = PreferenceText(Key, "");
    // The match is exact and case-sensitive: "True" or "2" falls through both lists to Default.
    for (const char* yes : {"1", "true", "on", "yes"}) {
        if (text == yes) {
            return true;
        }
    }
    for (const char* no : {"0", "false", "off", "no"}) {
        if (text == no) {
            return false;
        }
    }
    return Default;
}

void SetPreference(const std::string& Key, const std::string& Value) {
    const std::string line = Key + " = " + Value;
    for (std::string& existing : Preferences.Lines) {
        if (KeyOf(existing) == Key) {
            const bool crLf = !existing.empty() && existing.back() == '\r';
            existing = crLf ? line + '\r' : line;
            return;
        }
    }
    Preferences.Lines.push_back(Preferences.CrLf ? line + '\r' : line);
}

void SavePreferences() {
    const std::string name = PreferencesFileName();
    if (name.empty()) {
        std::fprintf(stderr, "kartloop.conf: no config folder (HOME is not set); not saved\n");
        return;
    }
    std::string text;
    for (const std::string& line : Preferences.Lines) {
        text += line;
        text += '\n';
    }
    const bool keepDamaged = Preferences.KeepDamagedFile;
    Preferences.KeepDamagedFile = false;
    WriteLater([name, folder = UserConfigFolder(), text, keepDamaged] {
        WritePreferences(name, folder, text, keepDamaged);
    });
}
