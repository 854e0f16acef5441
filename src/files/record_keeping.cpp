// The course's record saved only when it beats the file, under a lock on the records folder.
#include "files/record_keeping.h"

#include "platform/files.h"
#include "sim/race_state.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Another game saves in milliseconds, or in a second or two on a slow disk; a lock held longer
// is a program that has stopped, and the writer must not wait for it for ever.
constexpr auto LockWait = 10s;
constexpr auto LockRetry = 10ms;

// The advisory lock every game and tool takes before it reads and writes a record in a folder.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (Fd >= 0) {
            ::close(Fd); // and the lock with it
        }
    }

    bool Take(const std::string& Folder, std::string& Reason) {
        const std::string path = Folder + "/records.lock";
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            Reason = path + " is not a regular file";
            return false;
        }
        Fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (Fd < 0) {
            Reason = std::strerror(errno);
            return false;
        }
        for (auto waited = 0ms; ::flock(Fd, LOCK_EX | LOCK_NB) != 0; waited += LockRetry) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= LockWait) {
                Reason = errno == EWOULDBLOCK ? "the records folder stays locked by another program"
                                              : std::strerror(errno);
                return false;
            }
            std::this_thread::sleep_for(LockRetry);
        }
        return true;
    }

  private:
    int Fd = -1;
};

// What could not be read is the player's all the same: it is kept under a name of its own
// before the new record takes its place. A FIFO, a device or a folder there is left alone, and
// the save then says why it cannot replace it.
bool KeepUnusableAside(const std::string& Path, const std::string& Why, std::string& Reason) {
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
        return true;
    }
    std::string failure;
    const std::string kept = KeepAside(Path, failure);
    if (kept.empty()) {
        Reason = "the file there is no record (" + Why + ") and cannot be kept aside: " + failure;
        return false;
    }
    std::fprintf(stderr, "%s: %s; kept as %s\n", Path.c_str(), Why.c_str(), kept.c_str());
    return true;
}

RecordKeeping Keep(const std::string& Folder, const LapRecordFile& File, LapRecordType& Better) {
    RecordKeeping keeping;
    const uint64_t hash = File.CourseHash;
    if (hash == 0 || Folder.empty()) {
        SaveCourseRecord(Folder, File, keeping.Reason); // keeps none, and says why
        return keeping;
    }
    FolderLock lock;
    if (!MakeFolders(Folder, keeping.Reason) || !lock.Take(Folder, keeping.Reason)) {
        return keeping;
    }
    const std::string path = LapRecordFileName(Folder, hash);
    const auto held = std::make_unique<LapRecordFile>();
    std::string why;
    switch (FindLapRecordFile(path, hash, *held, why)) {
    case LapRecordFound::Record:
        if (held->Record.Ticks <= File.Record.Ticks) {
            Better = held->Record;
            keeping.Kept = RecordKept::FileHoldsBetter;
            return keeping;
        }
        break;
    case LapRecordFound::Unusable:
        if (!KeepUnusableAside(path, why, keeping.Reason)) {
            return keeping;
        }
        break;
    case LapRecordFound::Nothing:
        break;
    }
    if (SaveCourseRecord(Folder, File, keeping.Reason)) {
        keeping.Kept = RecordKept::Saved;
    }
    return keeping;
}

} // namespace

RecordKeeping KeepCourseRecord(const std::string& Folder, const LapRecordFile& File,
                               LapRecordType& Better) {
    RecordKeeping keeping = Keep(Folder, File, Better);
    if (keeping.Kept == RecordKept::NotSaved) {
        const std::string where = Folder.empty() || File.CourseHash == 0
                                      ? "lap record"
                                      : LapRecordFileName(Folder, File.CourseHash);
        std::fprintf(stderr, "%s: the lap record was not saved: %s\n", where.c_str(),
                     keeping.Reason.c_str());
    }
    return keeping;
}

bool TakeFileRecord(RaceState& State, const LapRecordType& FileRecord) {
    if (FileRecord.Ticks <= 0 ||
        (State.LapRecord.Ticks != 0 && State.LapRecord.Ticks <= FileRecord.Ticks)) {
        return false;
    }
    State.LapRecord = FileRecord;
    return true;
}
