// The course hash over COURSE1.TXT and RACE.LST.
#include "world/course_hash.h"

#include "platform/files.h"

#include <string>

namespace {

constexpr uint64_t FnvOffset = 14695981039346656037ull;
constexpr uint64_t FnvPrime = 1099511628211ull;

void HashBytes(uint64_t& Hash, const unsigned char* Bytes, size_t Count) {
    for (size_t i = 0; i < Count; ++i) {
        Hash = (Hash ^ Bytes[i]) * FnvPrime;
    }
}

// The whole file, however long: the readers keep only the first MiB, but two courses that
// differ past it are still two courses.
bool HashFile(uint64_t& Hash, const char* Name) {
    std::string reason;
    std::FILE* file = OpenRegularFile(Name, reason);
    if (file == nullptr) {
        return false;
    }
    unsigned char chunk[16384];
    uint64_t length = 0;
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        HashBytes(Hash, chunk, got);
        length += got;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // The length after the bytes, so that moving bytes from one file to the other is a new course.
    unsigned char lengthBytes[8];
    for (unsigned char& b : lengthBytes) {
        b = static_cast<unsigned char>(length & 0xFF);
        length >>= 8;
    }
    HashBytes(Hash, lengthBytes, sizeof lengthBytes);
    return !failed;
}

} // namespace

uint64_t CourseHashOf(const char* CourseFile, const char* ObjectFile) {
    uint64_t hash = FnvOffset;
    if (!HashFile(hash, CourseFile) || !HashFile(hash, ObjectFile)) {
        return 0;
    }
    return hash;
}

uint64_t CourseHash() {
    return CourseHashOf("COURSE1.TXT", "RACE.LST");
}
