// Base services on the C++ thread library: threads with host priorities, sleeps, counting event
// semaphores and recursive mutex semaphores behind integer handles.
#include "platform/dos.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Handles are never reused, so a closed handle can only miss the table, never reach another
// object. Tables are allocated once and never destroyed: worker threads may still look a handle
// up while the process ends.
template <typename Object> class HandleTable {
  public:
    // The counter is raised before use, so the first handle is 1.
    uint32_t Add(std::shared_ptr<Object> object) {
        const std::lock_guard lock(mutex_);
        const uint32_t handle = ++lastHandle_;
        objects_.emplace(handle, std::move(object));
        return handle;
    }
    // Hands out a shared reference, so an object found here stays alive for its user even when
    // another thread removes the handle meanwhile. That is why the semaphores also carry a closed
    // flag.
    std::shared_ptr<Object> Find(uint32_t handle) {
        const std::lock_guard lock(mutex_);
        const auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }
    // Taking the object out and erasing the entry happen under one lock, so of two threads closing
    // the same handle one gets the object and the other gets null.
    std::shared_ptr<Object> Remove(uint32_t handle) {
        const std::lock_guard lock(mutex_);
        const auto it = objects_.find(handle);
        if (it == objects_.end()) {
            return nullptr;
        }
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

  private:
    std::mutex mutex_;
    uint32_t lastHandle_ = 0;
    std::map<uint32_t, std::shared_ptr<Object>> objects_;
};

// One table for each object type, made on first use. The types count separately, so an event and a
// mutex may both have handle 1 and still be different objects.
template <typename Object> HandleTable<Object>& TableOf() {
    static auto* table = new HandleTable<Object>;
    return *table;
}

// Waits on Condition until Ready() or the time-out; SEM_INDEFINITE_WAIT waits for ever.
template <typename Lock, typename Predicate>
bool WaitFor(std::condition_variable& condition, Lock& lock, uint32_t timeoutMs, Predicate ready) {
    // The predicate is tested before sleeping and after every wake-up, so a spurious wake-up does
    // not end the wait. The caller must hold the lock, and holds it again on return.
    if (timeoutMs == SEM_INDEFINITE_WAIT) {
        condition.wait(lock, ready);
        return true;
    }
    // The deadline is fixed once, so repeated wake-ups cannot stretch the time-out. The result is
    // the predicate's last value, and a time-out of 0 merely tests it.
    return condition.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs), ready);
}

// The host id stays 0 until the new thread has stored its own; DosCreateThread waits for that
// change.
struct ThreadRecord {
    std::thread thread;
    std::atomic<pid_t> hostId{0};
};

// The mutex guards both the count and the closed flag. The event counts as posted while posts is
// above zero.
struct EventSemaphore {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t posts = 0;
    bool closed = false;
};

// The inner mutex is held just while the fields are read or changed, not for as long as a caller
// owns the semaphore. Ownership is the pair owner and depth, and depth 0 means free.
struct MutexSemaphore {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    uint32_t depth = 0;
    bool closed = false;
};

// Nice values for the priority classes; raising above normal needs privileges and is skipped
// quietly when refused. Rendering gets only the time left over.
int NiceFor(uint32_t priorityClass, int32_t delta) {
    switch (priorityClass) {
    case PRTYC_IDLETIME:
        return 19;
    case PRTYC_TIMECRITICAL:
        // Any negative delta gives a time-critical thread one step less; the size of the delta
        // does not matter, and the other classes ignore it.
        return delta < 0 ? -9 : -10;
    case PRTYC_FOREGROUNDSERVER:
        return -5;
    default:
        return 0;
    }
}

} // namespace

APIRET DosCreateThread(TID* Tid, PFNTHREAD Function, uintptr_t Argument, uint32_t, uint32_t) {
    if (Tid == nullptr || Function == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    auto record = std::make_shared<ThreadRecord>();
    // The record outlives the thread: DosWaitThread joins before it lets the record go.
    record->thread = std::thread([Function, Argument, raw = record.get()] {
        // The raw pointer is good here because the creating thread keeps its reference while it
        // waits for this store. The notification must follow the store, or the waiter could wake,
        // still see 0 and sleep on.
        raw->hostId.store(static_cast<pid_t>(syscall(SYS_gettid)));
        raw->hostId.notify_one();
        Function(Argument);
    });
    // The host id must be known before DosSetPriority can be asked for this thread.
    record->hostId.wait(0);
    *Tid = TableOf<ThreadRecord>().Add(std::move(record));
    return NO_ERROR;
}

APIRET DosWaitThread(TID* Tid, uint32_t) {
    if (Tid == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // The record leaves the table before the join, so a second wait for the same thread gets
    // ERROR_INVALID_THREADID instead of joining twice.
    auto record = TableOf<ThreadRecord>().Remove(*Tid);
    if (!record) {
        return ERROR_INVALID_THREADID;
    }
    // A thread cannot join itself. It is detached instead, since destroying a std::thread that is
    // still joinable ends the program.
    if (record->thread.get_id() == std::this_thread::get_id()) {
        record->thread.detach();
        return NO_ERROR;
    }
    record->thread.join();
    return NO_ERROR;
}

APIRET DosSetPriority(uint32_t, uint32_t Class, int32_t Delta, TID Tid) {
    if (Class == PRTYC_NOCHANGE) {
        return NO_ERROR;
    }
    const auto record = TableOf<ThreadRecord>().Find(Tid);
    if (!record) {
        return ERROR_INVALID_THREADID;
    }
    // On Linux a thread id given as the process changes the nice value of that thread alone. The
    // result is not looked at, so NO_ERROR does not prove that the priority changed.
    setpriority(PRIO_PROCESS, static_cast<id_t>(record->hostId.load()), NiceFor(Class, Delta));
    return NO_ERROR;
}

void DosSleep(uint32_t Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

APIRET DosCreateEventSem(const char*, HEV* Event, uint32_t, bool Posted) {
    if (Event == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    auto semaphore = std::make_shared<EventSemaphore>();
    // Being created posted counts as one post, so the first reset reports 1.
    semaphore->posts = Posted ? 1 : 0;
    *Event = TableOf<EventSemaphore>().Add(std::move(semaphore));
    return NO_ERROR;
}

APIRET DosPostEventSem(HEV Event) {
    const auto semaphore = TableOf<EventSemaphore>().Find(Event);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    std::unique_lock lock(semaphore->mutex);
    if (semaphore->closed) {
        return ERROR_INVALID_HANDLE;
    }
    const bool wasPosted = semaphore->posts > 0;
    // The count stops at its maximum; wrapping to 0 would turn a posted event into a reset one.
    if (semaphore->posts < UINT32_MAX) {
        ++semaphore->posts;
    }
    // Unlocking first lets the woken threads take the mutex at once. The local reference keeps the
    // semaphore alive for the notification.
    lock.unlock();
    semaphore->changed.notify_all();
    return wasPosted ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosWaitEventSem(HEV Event, uint32_t TimeoutMs) {
    const auto semaphore = TableOf<EventSemaphore>().Find(Event);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    std::unique_lock lock(semaphore->mutex);
    // A wait uses up no post: the event stays posted, and lets every waiter through, until
    // DosResetEventSem clears it.
    const bool ready = WaitFor(semaphore->changed, lock, TimeoutMs,
                               [&] { return semaphore->closed || semaphore->posts > 0; });
    // Closing also satisfies the predicate, so this test must come before ready is read as
    // success.
    if (semaphore->closed) {
        return ERROR_INVALID_HANDLE;
    }
    return ready ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosResetEventSem(HEV Event, uint32_t* PostCount) {
    const auto semaphore = TableOf<EventSemaphore>().Find(Event);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    const std::lock_guard lock(semaphore->mutex);
    if (semaphore->closed) {
        return ERROR_INVALID_HANDLE;
    }
    // After three posts the first reset hands back 3 and NO_ERROR, and a second one hands back 0
    // and ERROR_ALREADY_RESET.
    const uint32_t posts = semaphore->posts;
    semaphore->posts = 0;
    if (PostCount != nullptr) {
        *PostCount = posts;
    }
    return posts == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}

APIRET DosCloseEventSem(HEV Event) {
    const auto semaphore = TableOf<EventSemaphore>().Remove(Event);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    {
        // The flag is set under the mutex so that a waiter cannot test it, miss the notification
        // and then sleep for ever.
        const std::lock_guard lock(semaphore->mutex);
        semaphore->closed = true;
    }
    semaphore->changed.notify_all();
    return NO_ERROR;
}

APIRET DosCreateMutexSem(const char*, HMTX* Mutex, uint32_t, bool Owned) {
    if (Mutex == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    auto semaphore = std::make_shared<MutexSemaphore>();
    if (Owned) {
        semaphore->owner = std::this_thread::get_id();
        semaphore->depth = 1;
    }
    *Mutex = TableOf<MutexSemaphore>().Add(std::move(semaphore));
    return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX Mutex, uint32_t TimeoutMs) {
    const auto semaphore = TableOf<MutexSemaphore>().Find(Mutex);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(semaphore->mutex);
    // The owner passes at once, which makes the semaphore recursive; other threads wait for depth
    // 0. Closing wakes them too, and they then leave with ERROR_INVALID_HANDLE.
    const bool granted = WaitFor(semaphore->released, lock, TimeoutMs, [&] {
        return semaphore->closed || semaphore->depth == 0 || semaphore->owner == self;
    });
    if (semaphore->closed) {
        return ERROR_INVALID_HANDLE;
    }
    if (!granted) {
        return ERROR_TIMEOUT;
    }
    semaphore->owner = self;
    // Every grant adds one level, so two requests by one thread need two releases before another
    // thread gets in.
    ++semaphore->depth;
    return NO_ERROR;
}

APIRET DosReleaseMutexSem(HMTX Mutex) {
    const auto semaphore = TableOf<MutexSemaphore>().Find(Mutex);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    std::unique_lock lock(semaphore->mutex);
    if (semaphore->depth == 0 || semaphore->owner != std::this_thread::get_id()) {
        return ERROR_NOT_OWNER;
    }
    if (--semaphore->depth == 0) {
        semaphore->owner = std::thread::id();
        lock.unlock();
        // One waiter is enough, as just one can become the owner. Closing has to wake them all.
        semaphore->released.notify_one();
    }
    return NO_ERROR;
}

APIRET DosCloseMutexSem(HMTX Mutex) {
    const auto semaphore = TableOf<MutexSemaphore>().Remove(Mutex);
    if (!semaphore) {
        return ERROR_INVALID_HANDLE;
    }
    {
        const std::lock_guard lock(semaphore->mutex);
        semaphore->closed = true;
    }
    semaphore->released.notify_all();
    return NO_ERROR;
}

const char* DosQueryProgramPath() {
    // The path is read once, on the first call, and kept in a static string so that the returned
    // pointer outlives the call.
    static const std::string path = [] {
        char buffer[4096];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        // readlink() writes no terminating zero, so the length it returns bounds the string. A
        // failure gives an empty path, not null.
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }();
    return path.c_str();
}
