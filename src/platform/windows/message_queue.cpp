// Message queues: one per thread, posts in order from any thread, WM_QUIT ends the loop.
#include "platform/windows/message_queue.h"

#include "platform/windows/display.h"
#include "platform/windows/display_wake.h"
#include "platform/windows/event_pump.h"
#include "platform/windows/window_table.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One thread's queue. Lock guards Messages and Alive. Display is set before the queue is entered
// in the table and does not change afterwards, so it is read without the lock when waiting.
struct MessageQueue {
    std::mutex Lock;
    std::condition_variable Ready;
    std::deque<QMSG> Messages;
    bool Alive = true;
    bool Display = false; // fed by SDL as well; woken by WakeDisplayThread
};

// Guards Queues and NextQueue. It is never held together with a queue's own Lock here, so the two
// cannot deadlock each other.
std::mutex QueuesLock;
std::map<HMQ, std::shared_ptr<MessageQueue>> Queues;
// Starts at 1 because 0 means that a thread has no queue.
HMQ NextQueue = 1;
thread_local HMQ ThreadQueue = 0;

// Returns a shared pointer, so the queue outlives its removal from the table for as long as a
// caller still uses it.
std::shared_ptr<MessageQueue> FindQueue(HMQ Queue) {
    std::lock_guard guard(QueuesLock);
    const auto found = Queues.find(Queue);
    return found != Queues.end() ? found->second : nullptr;
}

// A steady clock does not jump when the system time is set; its starting point is arbitrary, so
// only differences between times mean anything.
ULONG MessageTime() {
    using namespace std::chrono;
    return static_cast<ULONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TakeMessage(MessageQueue& queue, QMSG* Message) {
    std::lock_guard guard(queue.Lock);
    if (queue.Messages.empty()) {
        return false;
    }
    *Message = queue.Messages.front();
    queue.Messages.pop_front();
    return true;
}

void WaitForMessage(MessageQueue& queue, QMSG* Message) {
    if (queue.Display) {
        RefreshPointerWhenDue();
        // The queue lock is free while events are pumped, so a post made meanwhile, even by this
        // thread, can take it. Waiting on Ready would not do here, as posts to a display queue do
        // not signal it.
        while (!TakeMessage(queue, Message)) {
            PumpDisplayEvents();
        }
        return;
    }
    std::unique_lock guard(queue.Lock);
    // The condition is tested before sleeping and after each wake-up, so neither an earlier post
    // nor a spurious wake-up causes trouble.
    queue.Ready.wait(guard, [&queue] { return !queue.Messages.empty(); });
    *Message = queue.Messages.front();
    queue.Messages.pop_front();
}

} // namespace

HMQ CurrentThreadQueue() {
    return ThreadQueue;
}

bool PostToQueue(HMQ Queue, HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    const std::shared_ptr<MessageQueue> queue = FindQueue(Queue);
    if (queue == nullptr) {
        return false;
    }
    QMSG posted{Window, Message, Mp1, Mp2, MessageTime(), {}};
    WinQueryPointerPos(HWND_DESKTOP, &posted.ptl);
    std::lock_guard guard(queue->Lock);
    // A poster may have found the queue just before its owner destroyed it; the message is then
    // refused instead of being left where nobody reads it.
    if (!queue->Alive) {
        return false;
    }
    const bool wasEmpty = queue->Messages.empty();
    queue->Messages.push_back(posted);
    if (queue->Display) {
        // Under the queue lock, so no wake-up can follow the queue's destruction. The display
        // thread empties the queue before it waits again, so one wake-up per batch is enough.
        if (wasEmpty) {
            WakeDisplayThread();
        }
    } else {
        queue->Ready.notify_one();
    }
    return true;
}

HMQ WinCreateMsgQueue(HAB, LONG) {
    // A thread has at most one queue; a second request gets 0 and leaves the first in place.
    if (ThreadQueue != 0) {
        return 0;
    }
    auto queue = std::make_shared<MessageQueue>();
    queue->Display = OnDisplayThread();
    std::lock_guard guard(QueuesLock);
    ThreadQueue = NextQueue++;
    Queues.emplace(ThreadQueue, std::move(queue));
    return ThreadQueue;
}

BOOL WinDestroyMsgQueue(HMQ Queue) {
    // Only the owning thread can destroy its queue.
    if (Queue == 0 || Queue != ThreadQueue) {
        return FALSE;
    }
    constexpr int Most = 64;
    HWND windows[Most];
    // The windows go first, while the queue can still be found and accepts posts.
    const int count = WindowsOfQueue(Queue, windows, Most);
    for (int i = 0; i < count; ++i) {
        WinDestroyWindow(windows[i]);
    }
    const std::shared_ptr<MessageQueue> queue = FindQueue(Queue);
    {
        // Taking the lock waits for a post in progress, including its wake-up; later ones see
        // Alive as false.
        std::lock_guard guard(queue->Lock);
        queue->Alive = false;
    }
    std::lock_guard guard(QueuesLock);
    Queues.erase(Queue);
    ThreadQueue = 0;
    return TRUE;
}

BOOL WinPostMsg(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    WindowInfo info;
    if (!QueryWindow(Window, &info)) {
        return FALSE;
    }
    return PostToQueue(info.Queue, Window, Message, Mp1, Mp2) ? TRUE : FALSE;
}

// The window and message range are ignored, so messages come strictly in order. WM_QUIT is taken
// off the queue and stored in Message like any other; only the FALSE result ends the loop. A
// thread without a queue gets FALSE at once.
BOOL WinGetMsg(HAB, QMSG* Message, HWND, ULONG, ULONG) {
    const std::shared_ptr<MessageQueue> queue = FindQueue(ThreadQueue);
    if (queue == nullptr || Message == nullptr) {
        return FALSE;
    }
    WaitForMessage(*queue, Message);
    return Message->msg == WM_QUIT ? FALSE : TRUE;
}
