// The user's own folders where the game keeps what it remembers beyond the settings file.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/kartloop, else $HOME/.config/kartloop: preferences, and the settings file
// when the program's own folder cannot be written.
std::string UserConfigFolder();
// $XDG_DATA_HOME/kartloop, else $HOME/.local/share/kartloop: lap records.
std::string UserDataFolder();
// The pictures folder of user-dirs.dirs (XDG_PICTURES_DIR), else $HOME/Pictures, plus /kartloop:
// screenshots.
// Each is "" when neither its variable nor $HOME gives an absolute folder. The folders are not
// created here.
std::string UserPicturesFolder();

// The user's login name: $LOGNAME, else $USER, else the system's name for this process's user;
// "" when none is known.
std::string LoginName();
