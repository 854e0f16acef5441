// The settings record and its 70-byte file beside the program.
#include "sim/settings.h"

#include "platform/dos.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>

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

bool SaveSettingsFile(const char* Path) {
    // Whole or not at all: a kill mid-save must leave the last choices, not an empty file that
    // reads back as the defaults.
    std::string reason;
    return WriteWholeFile(Path, &GameSettings, sizeof GameSettings, reason);
}

void LoadSettings() {
    LoadSettingsFile(SettingsFileName(DosQueryProgramPath()).c_str());
}

void SaveSettings() {
    SaveSettingsFile(SettingsFileName(DosQueryProgramPath()).c_str());
}
