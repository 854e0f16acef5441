// Finds a course of the data folder by its name, or by the hash a ghost names.
#include "shell/course_choice.h"

#include "files/ghost_file.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "world/course_hash.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An empty data folder stands for the current one, so the courses are then looked for in
// ./courses.
fs::path CoursesOf(const GameOptions& Options) {
    return fs::path(Options.DataFolder.empty() ? "." : Options.DataFolder) / "courses";
}

// The course folders under courses/, by name.
std::vector<std::string> CourseNames(const fs::path& Courses) {
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps a missing or unreadable courses/ from throwing: the loop ends and the
    // names found so far, perhaps none, are returned.
    for (fs::directory_iterator it(Courses, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error)) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified; sorting fixes the list in the message and which of two
    // courses with equal hashes is found first.
    std::sort(names.begin(), names.end());
    return names;
}

// Lower-case ASCII only: "docks-2" passes, "Docks" and "../docks" do not, since '.' and '/' are
// refused.
bool PlainName(const std::string& Name) {
    return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool NamedCourse(GameOptions& Options, std::string& Problem) {
    const std::vector<std::string> names = CourseNames(CoursesOf(Options));
    if (!PlainName(Options.Course) ||
        std::find(names.begin(), names.end(), Options.Course) == names.end()) {
        Problem = "no course named '" + ShownText(Options.Course) + "'; the courses are:";
        for (const std::string& name : names) {
            Problem += " " + name;
        }
        return false;
    }
    // From here CoursesOf would give courses/docks/courses, so the choice is made once per set of
    // options.
    Options.DataFolder = (CoursesOf(Options) / Options.Course).string();
    return true;
}

// The course hash the ghost file names, 0 when it cannot be read as a ghost.
uint64_t GhostCourse(const std::string& Path) {
    std::vector<uint8_t> bytes;
    std::string reason;
    GhostFile ghost{};
    if (!ReadWholeFile(Path, MaxGhostFileBytes(), bytes, reason) ||
        !DecodeGhost(bytes.data(), bytes.size(), ghost, reason)) {
        return 0;
    }
    return ghost.CourseHash;
}

// The data folder itself is tried first and wins over a match in courses/; without a match Options
// stays unchanged.
void GhostsOwnCourse(GameOptions& Options) {
    const uint64_t wanted = GhostCourse(Options.GhostFile);
    if (wanted == 0 || CourseHash(Options.DataFolder) == wanted) {
        return;
    }
    for (const std::string& name : CourseNames(CoursesOf(Options))) {
        const std::string folder = (CoursesOf(Options) / name).string();
        if (CourseHash(folder) == wanted) {
            Options.DataFolder = folder;
            return;
        }
    }
}

} // namespace

// A named course takes precedence, and the ghost's hash is then not looked at. Only an unknown
// name gives false.
bool ChooseCourse(GameOptions& Options, std::string& Problem) {
    if (!Options.Course.empty()) {
        return NamedCourse(Options, Problem);
    }
    if (!Options.GhostFile.empty()) {
        GhostsOwnCourse(Options);
    }
    return true;
}
