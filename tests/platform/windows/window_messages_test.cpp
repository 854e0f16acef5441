// Windows, classes, window words and message queues: order across threads, WM_QUIT, bad use.
#include "platform/pm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Runs the window calls against a window procedure that records what it receives, then asserts on
// the record. The fixture gives the calling thread a queue and registers one class. Tests create
// object windows of that class, post to them and pump the queue until WM_QUIT, so dispatched
// messages pass through RecordingProc into Deliveries. No lock guards that vector: a test reads it
// on the thread that dispatched, or after joining that thread.
constexpr ULONG WM_TEST = 0x1000;

struct Delivery {
    HWND Window;
    ULONG Message;
    MPARAM Mp1;
    MPARAM Mp2;
    std::thread::id Thread;
};

std::vector<Delivery> Deliveries; // written by whichever thread runs the object window

MRESULT RecordingProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    Deliveries.push_back(Delivery{Window, Message, Mp1, Mp2, std::this_thread::get_id()});
    // The forward matters: the default procedure turns WM_CLOSE into WM_QUIT, and without it a
    // loop fed only WM_CLOSE would never end.
    return WinDefWindowProc(Window, Message, Mp1, Mp2);
}

// Every case runs on a plain thread's queue and on the display thread's queue, which SDL feeds
// and which a post from another thread must wake.
class MessageQueueTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // The vector outlives a test, and records left from an earlier one would upset the exact
        // counts.
        Deliveries.clear();
        if (GetParam()) {
            // SDL reads these when it starts up, so they are set before WinInitialize; they let
            // the display case run with no screen or sound device.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            Anchor = WinInitialize(0);
            ASSERT_NE(Anchor, 0u);
        }
        Queue = WinCreateMsgQueue(Anchor, 0);
        ASSERT_NE(Queue, 0u);
        // The 8 is the bytes of window words per window: two ULONGs, at offsets 0 and 4, or one
        // 64-bit pointer.
        ASSERT_EQ(WinRegisterClass(0, "Test Object", RecordingProc, 0, 8), TRUE);
    }
    void TearDown() override {
        // The queue goes before its anchor and takes with it the windows a test left open.
        WinDestroyMsgQueue(Queue);
        WinTerminate(Anchor);
    }

    HWND NewObjectWindow() {
        return WinCreateWindow(HWND_OBJECT, "Test Object", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr,
                               nullptr);
    }

    // Dispatches until WM_QUIT; the messages seen, WM_CREATE aside.
    std::vector<Delivery> RunLoop() {
        QMSG message;
        // WM_QUIT makes WinGetMsg return FALSE, so it is never dispatched and never shows up in
        // the result.
        while (WinGetMsg(0, &message, 0, 0, 0) == TRUE) {
            WinDispatchMsg(0, &message);
        }
        EXPECT_EQ(message.msg, WM_QUIT);
        std::vector<Delivery> seen;
        for (const Delivery& d : Deliveries) {
            if (d.Message != WM_CREATE) {
                seen.push_back(d);
            }
        }
        return seen;
    }

    HAB Anchor = 0;
    HMQ Queue = 0;
};

TEST_P(MessageQueueTest, CreationSendsWmCreateAndDestructionWmDestroy) {
    const HWND window = NewObjectWindow();
    ASSERT_NE(window, 0u);
    // No loop has run yet: WM_CREATE is sent straight to the procedure during creation, not
    // queued.
    ASSERT_EQ(Deliveries.size(), 1u);
    EXPECT_EQ(Deliveries[0].Message, WM_CREATE);
    EXPECT_EQ(Deliveries[0].Window, window);
    EXPECT_EQ(WinDestroyWindow(window), TRUE);
    EXPECT_EQ(Deliveries.back().Message, WM_DESTROY);
    EXPECT_EQ(WinDestroyWindow(window), FALSE);
}

TEST_P(MessageQueueTest, PostsFromManyThreadsKeepEachThreadsOrderAndQuitEndsTheLoop) {
    const HWND window = NewObjectWindow();
    constexpr int Threads = 4;
    constexpr int PerThread = 300;
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([window, t] {
            for (int i = 0; i < PerThread; ++i) {
                // Mp1 carries the poster's number and Mp2 its running count, which lets the check
                // below sort out the interleaving.
                EXPECT_EQ(
                    WinPostMsg(window, WM_TEST, static_cast<MPARAM>(t), static_cast<MPARAM>(i)),
                    TRUE);
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // Posted after every other post has returned, so it must come last.
    WinPostMsg(window, WM_QUIT, 0, 0);
    const std::vector<Delivery> seen = RunLoop();
    ASSERT_EQ(seen.size(), static_cast<size_t>(Threads * PerThread));
    // next[t] is the count expected next from thread t. The deliveries (0,0), (2,0), (0,1) pass
    // and leave {2, 0, 1, 0}; a lost, repeated or swapped message breaks its thread's sequence.
    // Order between threads is left open.
    int next[Threads] = {};
    for (const Delivery& d : seen) {
        EXPECT_EQ(d.Message, WM_TEST);
        EXPECT_EQ(d.Mp2, static_cast<MPARAM>(next[d.Mp1]++));
    }
}

TEST_P(MessageQueueTest, MessagesReachTheProcedureOnTheThreadThatCreatedTheWindow) {
    // Doubles as the ready signal: 0 means not created yet, and wait(0) below returns once the
    // handle is stored.
    std::atomic<HWND> window{0};
    std::thread owner([&window] {
        // The owner needs its own queue before it can create a window, and the window's messages
        // then go there.
        const HMQ queue = WinCreateMsgQueue(0, 0);
        window = WinCreateWindow(HWND_OBJECT, "Test Object", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr,
                                 nullptr);
        window.notify_one();
        QMSG message;
        while (WinGetMsg(0, &message, 0, 0, 0) == TRUE) {
            WinDispatchMsg(0, &message);
        }
        // Destroying the queue destroys the window too, which delivers the third record,
        // WM_DESTROY, still on this thread.
        WinDestroyMsgQueue(queue);
    });
    window.wait(0);
    // Taken before the join, since a joined std::thread reports an empty id.
    const std::thread::id ownerId = owner.get_id();
    EXPECT_EQ(WinPostMsg(window, WM_TEST, 7, 8), TRUE);
    EXPECT_EQ(WinPostMsg(window, WM_QUIT, 0, 0), TRUE);
    // After the join the owner's records are visible here and no more can arrive.
    owner.join();
    ASSERT_EQ(Deliveries.size(), 3u); // WM_CREATE, WM_TEST, WM_DESTROY with the queue
    EXPECT_EQ(Deliveries[1].Message, WM_TEST);
    EXPECT_EQ(Deliveries[1].Mp1, 7u);
    EXPECT_EQ(Deliveries[1].Mp2, 8u);
    for (const Delivery& d : Deliveries) {
        EXPECT_EQ(d.Thread, ownerId);
    }
    EXPECT_EQ(WinPostMsg(window, WM_TEST, 0, 0), FALSE) << "its queue is gone";
}

TEST_P(MessageQueueTest, DefaultProcedureTurnsCloseIntoQuit) {
    const HWND window = NewObjectWindow();
    WinPostMsg(window, WM_CLOSE, 0, 0);
    // WM_CLOSE is recorded and forwarded, the default procedure's WM_QUIT ends the loop, and one
    // record remains.
    const std::vector<Delivery> seen = RunLoop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Message, WM_CLOSE);
}

TEST_P(MessageQueueTest, WindowWordsHoldValuesWithinTheClassBytes) {
    const HWND window = NewObjectWindow();
    EXPECT_EQ(WinQueryWindowULong(window, QWL_USER), 0u) << "words start at zero";
    EXPECT_EQ(WinSetWindowULong(window, QWL_USER, 0xDEADBEEF), TRUE);
    // Both words are written before either is read back, so an overlap between them would show.
    EXPECT_EQ(WinSetWindowULong(window, 4, 5), TRUE);
    EXPECT_EQ(WinQueryWindowULong(window, QWL_USER), 0xDEADBEEFu);
    EXPECT_EQ(WinQueryWindowULong(window, 4), 5u);
    int target = 0;
    // On a 64-bit build the pointer fills all eight class bytes.
    EXPECT_EQ(WinSetWindowPtr(window, QWL_USER, &target), TRUE);
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), &target);
    // Offset 8 is the first past the class bytes and -4 lies before them. Offset 2 would fit, as
    // bytes 2 to 5, but is not a multiple of four.
    for (const LONG bad : {8, 2, -4}) {
        EXPECT_EQ(WinSetWindowULong(window, bad, 1), FALSE) << bad;
        EXPECT_EQ(WinQueryWindowULong(window, bad), 0u) << bad;
    }
}

TEST_P(MessageQueueTest, BadUseGetsAClearAnswer) {
    constexpr HWND Unknown = 0x7777;
    EXPECT_EQ(WinPostMsg(Unknown, WM_TEST, 0, 0), FALSE);
    EXPECT_EQ(WinPostMsg(0, WM_TEST, 0, 0), FALSE);
    EXPECT_EQ(WinSendMsg(Unknown, WM_TEST, 0, 0), 0u);
    EXPECT_EQ(WinDestroyWindow(Unknown), FALSE);
    EXPECT_EQ(WinSetWindowULong(Unknown, QWL_USER, 1), FALSE);
    // SetUp already gave this thread its queue.
    EXPECT_EQ(WinCreateMsgQueue(0, 0), 0u) << "one queue per thread";
    EXPECT_EQ(
        WinCreateWindow(HWND_OBJECT, "No Such Class", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr),
        0u);
    EXPECT_EQ(WinRegisterClass(0, "Too Many Words", RecordingProc, 0, 1000), FALSE);

    const HWND stale = NewObjectWindow();
    WinDestroyWindow(stale);
    // Created right after the destruction, when a freed slot is most likely to be handed out
    // again.
    const HWND reused = NewObjectWindow();
    EXPECT_NE(reused, stale) << "a destroyed handle must not name the next window";
    EXPECT_EQ(WinPostMsg(stale, WM_TEST, 0, 0), FALSE);

    // The fixture's queue serves only its own thread, so here WinGetMsg must return at once
    // instead of waiting.
    std::thread([] {
        QMSG message;
        EXPECT_EQ(WinGetMsg(0, &message, 0, 0, 0), FALSE) << "a thread with no queue";
        EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "Test Object", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr,
                                  nullptr),
                  0u);
    }).join();
}

INSTANTIATE_TEST_SUITE_P(QueueKinds, MessageQueueTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DisplayThread" : "PlainThread";
                         });

} // namespace
