// The preferences the settings dialog does not hold (window, scaling, map, ghost), kept as
// `key = value` lines in the user's config folder. Main thread only; the file itself is written
// by the writer thread.
#pragma once

#include <string>

// UserConfigFolder()/kartloop.conf, "" when there is no config folder.
std::string PreferencesFileName();

// Reads the file. A missing file gives no preferences; a damaged one (a line that is neither
// blank, a # comment nor key = value, a NUL byte, or over 64 KiB) gives none either, with one
// line on stderr, and is kept as kartloop.conf.bak (or .bak-2, .bak-3 … when that is taken)
// when the preferences are next saved.
void LoadPreferences();

// The value of Key, or Default when it is not set (or, for the numbers and switches, not one).
std::string PreferenceText(const std::string& Key, const std::string& Default);
int PreferenceInt(const std::string& Key, int Default);
// 1/0, true/false, on/off, yes/no.
bool PreferenceBool(const std::string& Key, bool Default);

// Sets Key in memory; SavePreferences writes it.
void SetPreference(const std::string& Key, const std::string& Value);

// Hands the file to the writer thread (shell/file_writer.h), which writes it whole, creating
// its folder: every line read (comments and keys this build does not know included, each with
// its line end) with the values set, new lines ending as the file's first line does. Where the
// file is a link the player owns into a folder of their own, the file it points to is replaced
// and the link kept; a replaced file keeps its permission bits. One stderr line when it cannot.
void SavePreferences();
