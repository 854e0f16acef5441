// The course hash over COURSE1.TXT and RACE.LST.
#include "world/course_hash.h"

#include "platform/files.h"
#include "world/fnv1a.h"
#include "world/text_file.h"

#include <algorithm>
#include <string>

namespace {

// The bytes the readers read: the first MiB, as much as the file has of it. Past it the game
// plays the same course, and a file of endless bytes would otherwise be read for ever.
bool HashFile(Fnv1a& Hash, const char* Name) {
    std::string reason;
    std::FILE* file = OpenRegularFile(Name, reason);
    if (file == nullptr) {
        return false;
    }
    unsigned char chunk[16384];
    uint64_t length = 0;
    size_t got = 0;
    while (length < MaxTextFileBytes &&
           (got = std::fread(chunk, 1, std::min<uint64_t>(sizeof chunk, MaxTextFileBytes - length),
                             file)) > 0) {
        Hash.AddBytes(chunk, got);
        length += got;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // The length after the bytes, so that moving bytes from one file to the other is a new course.
    Hash.Add(static_cast<int64_t>(length));
    return !failed;
}

} // namespace

uint64_t CourseHashOf(const char* CourseFile, const char* ObjectFile) {
    Fnv1a hash;
    if (!HashFile(hash, CourseFile) || !HashFile(hash, ObjectFile)) {
        return 0;
    }
    return hash.Value;
}

uint64_t CourseHash(const std::string& Folder) {
    return CourseHashOf(DataFilePath(Folder, "COURSE1.TXT").c_str(),
                        DataFilePath(Folder, "RACE.LST").c_str());
}
