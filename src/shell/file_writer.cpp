// A queue of writes and the thread that works through it.
#include "shell/file_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Writer {
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Jobs;
    bool Stopping = false;
    std::thread Thread;
};

Writer& TheWriter() {
    // Never destroyed: the process ends with _Exit, and no destructor may run under the thread.
    static auto* writer = new Writer;
    return *writer;
}

void WorkThrough(Writer& W) {
    std::unique_lock lock(W.Lock);
    for (;;) {
        W.Wake.wait(lock, [&W] { return W.Stopping || !W.Jobs.empty(); });
        if (W.Jobs.empty()) {
            return;
        }
        std::function<void()> job = std::move(W.Jobs.front());
        W.Jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace

void WriteLater(std::function<void()> Job) {
    Writer& w = TheWriter();
    const std::lock_guard lock(w.Lock);
    w.Jobs.push_back(std::move(Job));
    if (!w.Thread.joinable()) {
        w.Stopping = false;
        w.Thread = std::thread(WorkThrough, std::ref(w));
    }
    w.Wake.notify_one();
}

void FinishWriting() {
    Writer& w = TheWriter();
    std::thread thread;
    {
        const std::lock_guard lock(w.Lock);
        w.Stopping = true;
        w.Wake.notify_one();
        thread = std::move(w.Thread);
    }
    if (thread.joinable()) {
        thread.join();
    }
}
