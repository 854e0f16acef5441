// The settings record and its 70-byte file beside the program.
#include "sim/settings.h"

#include "platform/dos.h"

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
    std::FILE* file = std::fopen(Path, "rb");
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
    std::FILE* file = std::fopen(Path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        std::fwrite(&GameSettings, 1, sizeof GameSettings, file) == sizeof GameSettings;
    return std::fclose(file) == 0 && written;
}

void LoadSettings() {
    LoadSettingsFile(SettingsFileName(DosQueryProgramPath()).c_str());
}

void SaveSettings() {
    SaveSettingsFile(SettingsFileName(DosQueryProgramPath()).c_str());
}
