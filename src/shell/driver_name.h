// The name the player's laps carry in records and ghosts.
#pragma once

#include <string>

// `name =` in the preferences (LoadPreferences first), else the login name; kept to printable
// ASCII (anything else as "?") and cut to MaxDriverNameChars. "" when neither gives one.
std::string DriverName();
