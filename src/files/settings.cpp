// The settings record and its 70-byte file: beside the program, else in the user's config folder.
#include "files/settings.h"

#include "platform/dos.h"
#include "platform/files.h"
#include "platform/user_dirs.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

GameSettingsRecord GameSettings{};

std::string SettingsFileName(const char* ProgramPath) {
    std::string name = ProgramPath != nullptr ? ProgramPath : "";
    if (name.empty()) {
        name = "KARTLOOP";
    }
    // Cut at the first "." of the file name only: folders such as ~/.local/bin have dots, and
    // cutting there would move the settings out of the program's folder.
    const size_t slash = name.find_last_of('/');
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.find('.', fileStart);
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + ".CFG";
}

bool LoadSettingsFile(const char* Path) {
    std::memset(&GameSettings, 0, sizeof GameSettings);
    GameSettings.PauseOnFocusLoss = 1;
    std::string reason;
    std::FILE* file = OpenRegularFile(Path, reason);
    if (file == nullptr) {
        return false;
    }
    GameSettingsRecord record{};
    const size_t read = std::fread(&record, 1, sizeof record, file);
    std::fclose(file);
    // A short or unreadable file keeps the defaults rather than half a record.
    if (read != sizeof record) {
        return false;
    }
    GameSettings = record;
    return true;
}

namespace {

// Whole or not at all: a kill mid-save must leave the last choices, not an empty file that reads
// back as the defaults.
bool WriteSettingsFile(const std::string& Path, const GameSettingsRecord& Record,
                       std::string& Reason) {
    return WriteWholeFile(Path, &Record, sizeof Record, Reason);
}

bool IsThere(const std::string& Path) {
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0;
}

// True when Path was written after Other (or Other is not there).
bool WrittenAfter(const std::string& Path, const std::string& Other) {
    struct stat path {};
    struct stat other {};
    if (::stat(Path.c_str(), &path) != 0) {
        return false;
    }
    if (::stat(Other.c_str(), &other) != 0) {
        return true;
    }
    const timespec& a = path.st_mtim;
    const timespec& b = other.st_mtim;
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The file beside the program when it is there; but where that one could not be written and the
// choices went to the user's copy, the copy is the later, and reading the older file beside the
// program would lose them.
std::string FileToRead(const std::string& Beside, const std::string& User) {
    if (User.empty() || (IsThere(Beside) && !WrittenAfter(User, Beside))) {
        return Beside;
    }
    return User;
}

// The copy in the user's config folder, for a program whose own folder cannot be written (a
// system-wide install): the same 70 bytes under the same name.
std::string UserSettingsFileName(const std::string& BesideProgram) {
    const std::string folder = UserConfigFolder();
    if (folder.empty()) {
        return "";
    }
    const size_t slash = BesideProgram.find_last_of('/');
    return folder + "/" +
           (slash == std::string::npos ? BesideProgram : BesideProgram.substr(slash + 1));
}

// The first save in the user's folder says so once; later ones find the copy there and say
// nothing.
void SaveInUserFolder(const std::string& Beside, const std::string& BesideReason,
                      const GameSettingsRecord& Record) {
    const std::string user = UserSettingsFileName(Beside);
    std::string reason = "no config folder (HOME is not set)";
    const bool first = !user.empty() && !IsThere(user);
    if (user.empty() || !MakeFolders(UserConfigFolder(), reason) ||
        !WriteSettingsFile(user, Record, reason)) {
        std::fprintf(stderr, "Settings not saved: %s: %s; %s: %s\n", Beside.c_str(),
                     BesideReason.c_str(), user.empty() ? "config folder" : user.c_str(),
                     reason.c_str());
        return;
    }
    if (first) {
        std::fprintf(stderr, "Settings saved in %s (%s: %s)\n", user.c_str(), Beside.c_str(),
                     BesideReason.c_str());
    }
}

} // namespace

bool SaveSettingsFile(const char* Path) {
    std::string reason;
    return WriteSettingsFile(Path, GameSettings, reason);
}

void LoadSettingsFor(const char* ProgramPath) {
    const std::string beside = SettingsFileName(ProgramPath);
    const std::string user = UserSettingsFileName(beside);
    LoadSettingsFile(FileToRead(beside, user).c_str());
}

void SaveSettingsFor(const char* ProgramPath, const GameSettingsRecord& Record) {
    const std::string beside = SettingsFileName(ProgramPath);
    std::string reason;
    if (!WriteSettingsFile(beside, Record, reason)) {
        SaveInUserFolder(beside, reason, Record);
    }
}

void LoadSettings() {
    LoadSettingsFor(DosQueryProgramPath());
}

void SaveSettings(const GameSettingsRecord& Record) {
    SaveSettingsFor(DosQueryProgramPath(), Record);
}
