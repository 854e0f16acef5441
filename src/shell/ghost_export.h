// Sending the course's lap record as a ghost file: made from the record the records folder keeps,
// proved on the course as whoever receives it will prove it, and written whole.
#pragma once

#include "files/ghost_file.h"
#include "world/race_world.h"

#include <string>

// UserDataFolder()/ghosts, "" when the user's data folder is not known.
std::string GhostsFolder();

// World's record kept in RecordsFolder as a ghost: false with Reason when there is none, when it
// was set before records kept their race, or when its race no longer drives its lap here (the
// rules have changed since).
bool MakeRecordGhost(const std::string& RecordsFolder, const RaceWorld& World, GhostFile& Ghost,
                     std::string& Reason);

// --export-ghost: the ghost written at Path (replacing a file there, never writing through a
// link). The line that says where ("alice's ghost, 00:29:06 on "TITLE", is in PATH") in Said, or
// false with Reason.
bool ExportGhostTo(const std::string& Path, const std::string& RecordsFolder,
                   const RaceWorld& World, std::string& Said, std::string& Reason);

// Race > Export Ghost: the ghost written into Folder (made when missing) as a new file named
// after its driver and its time, "alice-00-29-06.kghost" ("-2", "-3" … when the name is taken;
// nothing is overwritten). The path written, or "" with Reason.
std::string ExportGhostInto(const std::string& Folder, const std::string& RecordsFolder,
                            const RaceWorld& World, std::string& Reason);

// "Racing alice's ghost: 00:29:06", the title at the start of a race against it.
std::string RacingGhostText(const std::string& Driver, int32_t Ticks);
