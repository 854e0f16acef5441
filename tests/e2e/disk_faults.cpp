// A full disk and a slow fsync, in front of the C library's own calls.
#include "disk_faults.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> Holding{false};
std::atomic<int> Held{0};
// One total for the whole process, shared by write and fwrite. Nothing here resets it.
std::atomic<long> WrittenToFullFolder{0};

// RTLD_NEXT skips this definition and finds the next one in search order, so a wrapper does not
// call itself.
template <typename Function> Function Real(const char* Name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, Name));
}

bool UnderFullFolder(int Fd) {
    const char* folder = std::getenv(FullFolderVariable);
    if (folder == nullptr || *folder == '\0') {
        return false;
    }
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(Fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    // readlink adds no terminator; the read above left one byte free for it.
    path[length] = '\0';
    const size_t prefix = std::strlen(folder);
    // The slash after the prefix keeps /tmp/full from matching /tmp/full2/a.
    return std::strncmp(path, folder, prefix) == 0 && path[prefix] == '/';
}

// True when Count more bytes no longer fit on the full folder's disk.
bool NoRoomFor(int Fd, size_t Count) {
    if (!UnderFullFolder(Fd)) {
        return false;
    }
    const char* after = std::getenv(FullAfterVariable);
    const long room = after != nullptr ? std::atol(after) : 0;
    // fetch_add returns the old total, so Count is added again to compare the new one. With room
    // 400 and 390 counted, 20 more make 410 and are refused whole; refused bytes stay counted, so
    // a later 5 fail too.
    return WrittenToFullFolder.fetch_add(static_cast<long>(Count)) + static_cast<long>(Count) >
           room;
}

} // namespace

void HoldFsyncs(bool Hold) {
    Holding.store(Hold);
}

int FsyncsHeld() {
    return Held.load();
}

extern "C" ssize_t write(int Fd, const void* Bytes, size_t Count) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (NoRoomFor(Fd, Count)) {
        errno = ENOSPC;
        return -1;
    }
    return real(Fd, Bytes, Count);
}

extern "C" size_t fwrite(const void* Bytes, size_t Size, size_t Count, FILE* Stream) {
    static const auto real = Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    const int fd = fileno(Stream);
    // A stream without a descriptor gives -1 and goes straight to the real call.
    if (fd >= 0 && NoRoomFor(fd, Size * Count)) {
        errno = ENOSPC;
        return 0;
    }
    return real(Bytes, Size, Count, Stream);
}

extern "C" int fsync(int Fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    if (Holding.load()) {
        ++Held;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The time limit lets a run finish even if nobody releases the hold.
        while (Holding.load() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Lowered before the real sync, so a count of zero does not mean the data is on disk.
        --Held;
    }
    return real(Fd);
}
