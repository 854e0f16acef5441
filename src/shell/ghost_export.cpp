// Makes, proves and writes the ghost of the course's record.
#include "shell/ghost_export.h"

#include "files/ghost_proof.h"
#include "files/lap_record_file.h"
#include "platform/files.h"
#include "platform/user_dirs.h"
#include "sim/laps.h"

#include <memory>
#include <vector>

namespace {

// Upper limit handed to WriteNewFile in ExportGhostInto, so a folder full of taken names ends the
// search instead of looping on.
constexpr int MostNamesTried = 1000;

std::string LapTime(int32_t Ticks) {
    char time[LapTimeChars];
    FormatLapTime(Ticks, time);
    // The length is given explicitly, so the string takes all LapTimeChars characters and no
    // terminating zero is looked for.
    return {time, sizeof time};
}

// "alice's ghost", or "a ghost" when its driver has no name.
std::string Whose(const std::string& Driver) {
    return Driver.empty() ? "a ghost" : Driver + "'s ghost";
}

// The driver's name as a file name: letters, digits, '-' and '_' only.
std::string NameStem(const GhostFile& Ghost) {
    std::string stem;
    for (const char c : Ghost.Driver) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Replacement goes byte by byte: "a b/c" becomes "a_b_c", and a letter stored as two UTF-8
        // bytes becomes two underscores. No slash or dot from the name reaches the path, so the
        // file stays in its folder.
        stem.push_back(plain ? c : '_');
    }
    std::string time = LapTime(Ghost.LapTicks);
    for (char& c : time) {
        c = c == ':' ? '-' : c;
    }
    // Only an empty driver name falls back, as in "ghost-00-29-06"; a name made wholly of other
    // characters stays a row of underscores.
    return (stem.empty() ? "ghost" : stem) + "-" + time;
}

} // namespace

std::string GhostsFolder() {
    const std::string data = UserDataFolder();
    // Empty is passed on as empty, since appending to it would give "/ghosts" at the root;
    // ExportGhostInto turns it into a reason.
    return data.empty() ? "" : data + "/ghosts";
}

bool MakeRecordGhost(const std::string& RecordsFolder, const RaceWorld& World, GhostFile& Ghost,
                     std::string& Reason) {
    const auto file = std::make_unique<LapRecordFile>();
    // The tests run left to right, so no file name is built without a course hash and a folder. A
    // failed read gives the same reason as a missing record.
    if (World.CourseHash == 0 || RecordsFolder.empty() ||
        !ReadLapRecordFile(LapRecordFileName(RecordsFolder, World.CourseHash), World.CourseHash,
                           *file)) {
        Reason = "this course has no lap record yet";
        return false;
    }
    if (!GhostOfRecord(*file, Ghost, Reason)) {
        return false;
    }
    // What a receiver would refuse is never sent: the record is driven again here first.
    const auto driven = std::make_unique<LapRecordType>();
    std::string why;
    // Only the verdict counts here; the driven lap is dropped on return. Ghost is already filled
    // when the proof fails, so callers must go by the result.
    if (!ProveGhost(Ghost, World, *driven, why)) {
        Reason = "the record's race does not prove its lap: " + why;
        return false;
    }
    return true;
}

bool ExportGhostTo(const std::string& Path, const std::string& RecordsFolder,
                   const RaceWorld& World, std::string& Said, std::string& Reason) {
    GhostFile ghost{};
    if (!MakeRecordGhost(RecordsFolder, World, ghost, Reason)) {
        return false;
    }
    const std::vector<uint8_t> bytes = EncodeGhost(ghost);
    if (!WriteWholeFile(Path, bytes.data(), bytes.size(), Reason)) {
        Reason = Path + ": " + Reason;
        return false;
    }
    Said = Whose(ghost.Driver) + ", " + LapTime(ghost.LapTicks) + " on \"" + ghost.Title +
           "\", is in " + Path;
    return true;
}

std::string ExportGhostInto(const std::string& Folder, const std::string& RecordsFolder,
                            const RaceWorld& World, std::string& Reason) {
    GhostFile ghost{};
    if (!MakeRecordGhost(RecordsFolder, World, ghost, Reason)) {
        return "";
    }
    // Checked after the ghost is made, so a missing record is reported first, and a refused ghost
    // leaves no new folder behind.
    if (Folder.empty()) {
        Reason = "no data folder (HOME is not set)";
        return "";
    }
    if (!MakeFolders(Folder, Reason)) {
        return "";
    }
    const std::string stem = Folder + "/" + NameStem(ghost);
    const std::vector<uint8_t> bytes = EncodeGhost(ghost);
    return WriteNewFile(
        [&stem](int Attempt) {
            std::string name = stem;
            // Attempt 0 is the bare stem and Attempt 1 gives "-2", placed before the extension:
            // "alice-00-29-06-2.kghost".
            if (Attempt > 0) {
                name += '-';
                name += std::to_string(Attempt + 1);
            }
            return name + GhostFileExtension;
        },
        MostNamesTried, bytes.data(), bytes.size(), Reason);
}

std::string RacingGhostText(const std::string& Driver, int32_t Ticks) {
    return "Racing " + Whose(Driver) + ": " + LapTime(Ticks);
}
