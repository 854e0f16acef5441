// The user's choices for a run, one 70-byte record, kept in a file beside the program (or, for
// a system-wide install, in the user's config folder).
#pragma once

#include <cstdint>
#include <string>

// Booleans are bytes: 1 is written for true, any non-zero byte reads as true.
struct GameSettingsRecord {
    uint8_t UseJoystick;
    uint8_t SoundMixing;
    uint8_t WatchOnly;
    uint8_t Reserved3;
    uint8_t DisplaySoundBuffer;
    uint8_t NoColourTranslation;
    uint8_t PauseOnFocusLoss;
    uint8_t Reserved[63];
};
static_assert(sizeof(GameSettingsRecord) == 70);

// Filled by the settings dialog; read-only once it has closed.
extern GameSettingsRecord GameSettings;

// The settings file for a program path: the file name cut at its first "." plus ".CFG".
std::string SettingsFileName(const char* ProgramPath);
// Defaults, then the record of the settings file beside the program if it is there, else of
// the one of the same name in the user's config folder (a system-wide install keeps it there);
// when both are there, the one written last. A file that holds no whole record keeps the
// defaults.
void LoadSettings();
// Writes Record (the dialog's choices, copied so that the game's writer thread can save them
// while the game starts) beside the program; where that folder cannot be written, in the user's
// config folder instead (made when missing), saying so on stderr the first time. When neither
// can be written the choices hold for this run only, and stderr says why.
void SaveSettings(const GameSettingsRecord& Record);
// The same for the program at ProgramPath.
void LoadSettingsFor(const char* ProgramPath);
void SaveSettingsFor(const char* ProgramPath, const GameSettingsRecord& Record);

// The same for a given file and GameSettings; true when a whole record was read or written.
bool LoadSettingsFile(const char* Path);
bool SaveSettingsFile(const char* Path);
