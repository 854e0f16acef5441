// Non-blocking opens of regular files and the one whole-file writer every saved file goes through.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string KindOf(mode_t Mode) {
    if (S_ISFIFO(Mode)) {
        return "is a FIFO";
    }
    if (S_ISDIR(Mode)) {
        return "is a directory";
    }
    if (S_ISCHR(Mode) || S_ISBLK(Mode)) {
        return "is a device";
    }
    if (S_ISSOCK(Mode)) {
        return "is a socket";
    }
    return "is not a regular file";
}

bool WriteAll(int Fd, const char* Bytes, size_t Count) {
    while (Count > 0) {
        const ssize_t written = ::write(Fd, Bytes, Count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        Bytes += written;
        Count -= static_cast<size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : Path.substr(0, slash);
}

// A crash between the rename and the next write-back of the folder could otherwise lose the
// rename itself; a folder that cannot be opened or synced still has the new file in place.
void SyncFolder(const std::string& Folder) {
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAndSync(int Fd, const void* Bytes, size_t Count, std::string& Reason) {
    if (!WriteAll(Fd, static_cast<const char*>(Bytes), Count) || ::fsync(Fd) != 0) {
        Reason = std::strerror(errno);
        return false;
    }
    return true;
}

// A name beside Path that this process has not used yet; Attempt counts the names taken.
std::string NameBeside(const std::string& Path, int Attempt) {
    return Path + "." + std::to_string(::getpid()) + "-" + std::to_string(Attempt);
}

constexpr int NameAttempts = 100;

// What a link names an unnamed file through.
std::string LinkSource(int Fd) {
    return "/proc/self/fd/" + std::to_string(Fd);
}

// Links From under the first of NameFor(0) … NameFor(Names - 1) that is free: a link never
// replaces what is there, not even a symlink. Flags as linkat takes them. The name, or "" with
// errno saying why.
std::string LinkUnderFreeName(const std::string& From, const NameSequence& NameFor, int Names,
                              int Flags = AT_SYMLINK_FOLLOW) {
    for (int attempt = 0; attempt < Names; ++attempt) {
        std::string name = NameFor(attempt);
        if (::linkat(AT_FDCWD, From.c_str(), AT_FDCWD, name.c_str(), Flags) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return "";
        }
    }
    return "";
}

// What a replacement of Path must keep: the permission bits of the regular file there. A
// device, a FIFO or a socket is refused with Reason; a rename over it would leave a plain file
// where a program or the system expects its node.
struct ReplacedFile {
    bool KeepMode = false;
    mode_t Mode = 0;
};

bool ExamineReplaced(const std::string& Path, ReplacedFile& Replaced, std::string& Reason) {
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0) {
        return true; // nothing there, or a folder we cannot look into: the rename will tell
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
        S_ISSOCK(info.st_mode)) {
        Reason = KindOf(info.st_mode);
        return false;
    }
    Replaced.KeepMode = S_ISREG(info.st_mode);
    Replaced.Mode = info.st_mode & 07777;
    return true;
}

void KeepModeOf(const ReplacedFile& Replaced, int Fd) {
    if (Replaced.KeepMode) {
        ::fchmod(Fd, Replaced.Mode);
    }
}

// Opens a file in Path's folder that has no name yet: a kill before it is named leaves nothing
// behind. -1 where the system has no such files.
int OpenUnnamed(const std::string& Path) {
    return ::open(FolderOf(Path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Creates a fresh file beside Path, made here and nowhere else (O_EXCL), with the usual mode.
int CreateBeside(const std::string& Path, std::string& Temporary) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        Temporary = NameBeside(Path, attempt);
        const int fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The bytes whole and on disk in a fresh file beside Path, for a system without unnamed files.
bool WriteBeside(const std::string& Path, const void* Bytes, size_t Count,
                 const ReplacedFile& Replaced, std::string& Temporary, std::string& Reason) {
    const int fd = CreateBeside(Path, Temporary);
    if (fd < 0) {
        Reason = std::strerror(errno);
        return false;
    }
    KeepModeOf(Replaced, fd);
    const bool written = WriteAndSync(fd, Bytes, Count, Reason);
    const bool closed = ::close(fd) == 0;
    if (written && !closed) {
        Reason = std::strerror(errno);
    }
    if (!written || !closed) {
        ::unlink(Temporary.c_str());
    }
    return written && closed;
}

// The end of a new file's naming: the folder synced, or Error said as Reason.
std::string NamedOrReason(const std::string& Name, int Error, std::string& Reason) {
    if (Name.empty()) {
        Reason = Error == EEXIST ? "every name is taken" : std::strerror(Error);
        errno = Error;
    } else {
        SyncFolder(FolderOf(Name));
    }
    return Name;
}

// A refused open: the descriptor closed, and errno left as the caller is told it is (close
// itself may change it).
std::FILE* CloseRefused(int Fd, int Error, const std::string& Why, std::string& Reason) {
    Reason = Why;
    ::close(Fd);
    errno = Error;
    return nullptr;
}

// The writer's process id in a name NameBeside(Path, N) gave, or 0 for any other name.
pid_t WriterOf(const std::string& Name, const std::string& Base) {
    if (Name.size() <= Base.size() + 1 || Name.compare(0, Base.size(), Base) != 0 ||
        Name[Base.size()] != '.') {
        return 0;
    }
    const std::string rest = Name.substr(Base.size() + 1);
    const size_t dash = rest.find('-');
    const auto digits = [](const std::string& Text) {
        return !Text.empty() && Text.find_first_not_of("0123456789") == std::string::npos;
    };
    // A process id has at most seven digits on Linux.
    if (dash == std::string::npos || dash > 9 || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// A writer killed between naming its file and the rename leaves that name behind, whole but
// unused. Such names of writers no longer running go once a save of the same file succeeds; a
// writer still running may be about to rename its own.
void RemoveNamesOfDeadWriters(const std::string& Folder, const std::string& Path) {
    const std::string base = Path.substr(Path.find_last_of('/') + 1); // all of it without a '/'
    DIR* entries = ::opendir(Folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t writer = WriterOf(entry->d_name, base);
        if (writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

// A folder only its owner (the player, or the system) can change: nobody else can swap the
// file a link points to.
bool OnlyOwnerWrites(const std::string& Folder) {
    struct stat info {};
    return ::stat(Folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_uid == ::geteuid() || info.st_uid == 0) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// rename() replaces a symlink at Path itself, never the file it points to.
bool RenameOver(const std::string& Temporary, const std::string& Path, std::string& Reason) {
    if (::rename(Temporary.c_str(), Path.c_str()) != 0) {
        Reason = std::strerror(errno);
        ::unlink(Temporary.c_str());
        return false;
    }
    const std::string folder = FolderOf(Path);
    RemoveNamesOfDeadWriters(folder, Path);
    SyncFolder(folder);
    return true;
}

} // namespace

std::FILE* OpenRegularFile(const char* Path, std::string& Reason) {
    // O_NONBLOCK keeps the open of a FIFO with no writer from waiting for one; the mode is
    // checked on the opened descriptor, so nothing can be swapped in between.
    const int fd = ::open(Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return CloseRefused(fd, errno, std::strerror(errno), Reason);
    }
    if (!S_ISREG(info.st_mode)) {
        return CloseRefused(fd, 0, KindOf(info.st_mode), Reason);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        return CloseRefused(fd, errno, std::strerror(errno), Reason);
    }
    return file;
}

bool ReadWholeFile(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes,
                   std::string& Reason) {
    std::FILE* file = OpenRegularFile(Path.c_str(), Reason);
    if (file == nullptr) {
        return false;
    }
    constexpr size_t Chunk = 65536;
    Bytes.clear();
    size_t got = 0;
    do {
        const size_t want = std::min(Chunk, MaxBytes + 1 - Bytes.size());
        Bytes.resize(Bytes.size() + want);
        got = std::fread(Bytes.data() + Bytes.size() - want, 1, want, file);
        Bytes.resize(Bytes.size() - want + got);
    } while (got > 0 && Bytes.size() <= MaxBytes);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        Reason = "cannot be read";
        errno = EIO;
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& Path, const void* Bytes, size_t Count, std::string& Reason) {
    ReplacedFile replaced;
    if (!ExamineReplaced(Path, replaced, Reason)) {
        return false;
    }
    const int unnamed = OpenUnnamed(Path);
    if (unnamed >= 0) {
        KeepModeOf(replaced, unnamed);
        if (!WriteAndSync(unnamed, Bytes, Count, Reason)) {
            ::close(unnamed);
            return false;
        }
        const std::string temporary = LinkUnderFreeName(
            LinkSource(unnamed), [&](int Attempt) { return NameBeside(Path, Attempt); },
            NameAttempts);
        ::close(unnamed);
        if (!temporary.empty()) {
            return RenameOver(temporary, Path, Reason);
        }
        // No /proc to name it through: write it again under a name of its own.
    }
    std::string temporary;
    return WriteBeside(Path, Bytes, Count, replaced, temporary, Reason) &&
           RenameOver(temporary, Path, Reason);
}

std::string WriteNewFile(const NameSequence& NameFor, int Names, const void* Bytes, size_t Count,
                         std::string& Reason) {
    const std::string first = NameFor(0);
    const int unnamed = OpenUnnamed(first);
    if (unnamed >= 0) {
        if (!WriteAndSync(unnamed, Bytes, Count, Reason)) {
            ::close(unnamed);
            return "";
        }
        const std::string name = LinkUnderFreeName(LinkSource(unnamed), NameFor, Names);
        const int error = errno;
        ::close(unnamed);
        if (!name.empty() || error != ENOENT) {
            return NamedOrReason(name, error, Reason);
        }
        // No /proc to name it through: write it again under a name of its own.
    }
    std::string temporary;
    if (!WriteBeside(first, Bytes, Count, ReplacedFile{}, temporary, Reason)) {
        return "";
    }
    const std::string name = LinkUnderFreeName(temporary, NameFor, Names);
    const int error = errno;
    ::unlink(temporary.c_str());
    return NamedOrReason(name, error, Reason);
}

std::FILE* StartGrowingFile(const std::string& Path, const void* FirstBytes, size_t Count,
                            std::string& Reason) {
    ReplacedFile replaced;
    if (!ExamineReplaced(Path, replaced, Reason)) {
        return nullptr;
    }
    std::string temporary;
    const int fd = CreateBeside(Path, temporary);
    if (fd < 0) {
        Reason = std::strerror(errno);
        return nullptr;
    }
    KeepModeOf(replaced, fd);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        Reason = std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    if (std::fwrite(FirstBytes, 1, Count, file) != Count || std::fflush(file) != 0 ||
        !RenameOver(temporary, Path, Reason)) {
        if (Reason.empty()) {
            Reason = std::strerror(errno);
        }
        std::fclose(file);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return file;
}

std::string KeepAside(const std::string& Path, std::string& Reason) {
    constexpr int MostBackups = 1000;
    const auto backup = [&Path](int Attempt) {
        return Attempt == 0 ? Path + ".bak" : Path + ".bak-" + std::to_string(Attempt + 1);
    };
    // The link itself is kept, not what it points to: the backup is of what stood at Path.
    const std::string name = LinkUnderFreeName(Path, backup, MostBackups, 0);
    return NamedOrReason(name, errno, Reason);
}

std::string OwnLinkTarget(const std::string& Path) {
    struct stat link {};
    if (::lstat(Path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid()) {
        return Path;
    }
    // One step only: a link to a link could lead through a folder that someone else controls.
    char text[4096];
    const ssize_t length = ::readlink(Path.c_str(), text, sizeof text - 1);
    if (length <= 0) {
        return Path;
    }
    const std::string named(text, static_cast<size_t>(length));
    const std::string target = named[0] == '/' ? named : FolderOf(Path) + "/" + named;
    struct stat file {};
    if (::lstat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
        file.st_uid != ::geteuid() || !OnlyOwnerWrites(FolderOf(Path)) ||
        !OnlyOwnerWrites(FolderOf(target))) {
        return Path;
    }
    return target;
}

bool MakeFolders(const std::string& Path, std::string& Reason) {
    if (Path.empty()) {
        Reason = "no folder named";
        return false;
    }
    for (size_t end = Path.find('/', 1);; end = Path.find('/', end + 1)) {
        const std::string part = Path.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            Reason = part + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Reason = Path + ": not a folder";
        return false;
    }
    return true;
}
