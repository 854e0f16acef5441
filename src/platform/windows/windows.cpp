// Window life and message delivery: object windows, destruction, send, dispatch, defaults.
#include "platform/windows/frame_window.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_table.h"

// Creates, destroys and delivers to windows by looking each one up in the window table and calling
// its procedure directly. Creation enters the window in the table before WM_CREATE, so the
// procedure can already use its handle. Sending and destroying work only on the thread whose queue
// owns the window, and dispatch is a send of the queued message's fields.
HWND WinCreateWindow(HWND Parent, const char* ClassName, const char* Text, ULONG, LONG, LONG, LONG,
                     LONG, HWND, HWND, ULONG, void*, void*) {
    PFNWP procedure = nullptr;
    ULONG wordBytes = 0;
    const HMQ queue = CurrentThreadQueue();
    if (Parent != HWND_OBJECT || queue == 0 ||
        !FindWindowClass(ClassName, &procedure, &wordBytes)) {
        return 0;
    }
    const HWND window = AddWindow(WindowKind::Object, procedure, queue, wordBytes, Text);
    if (window != 0) {
        procedure(window, WM_CREATE, 0, 0);
    }
    return window;
}

BOOL WinDestroyWindow(HWND Window) {
    WindowInfo info;
    if (!QueryWindow(Window, &info) || info.Queue != CurrentThreadQueue()) {
        return FALSE;
    }
    if (info.Kind == WindowKind::Frame) {
        DestroyFrameWindow(Window);
        if (info.Client != 0) {
            WinDestroyWindow(info.Client);
        }
    }
    // WM_DESTROY runs before the record goes, so the procedure can still read its window words.
    info.Procedure(Window, WM_DESTROY, 0, 0);
    return RemoveWindow(Window) ? TRUE : FALSE;
}

MRESULT WinDefWindowProc(HWND Window, ULONG Message, MPARAM, MPARAM) {
    if (Message == WM_CLOSE) {
        WindowInfo info;
        if (QueryWindow(Window, &info)) {
            // Closing only queues WM_QUIT on the window's own queue; nothing is destroyed here.
            PostToQueue(info.Queue, Window, WM_QUIT, 0, 0);
        }
    }
    return 0;
}

MRESULT WinSendMsg(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    WindowInfo info;
    // The procedure runs inside this call, so a window of another thread is refused with 0, like
    // an unknown handle.
    if (!QueryWindow(Window, &info) || info.Queue != CurrentThreadQueue()) {
        return 0;
    }
    return info.Procedure(Window, Message, Mp1, Mp2);
}

MRESULT WinDispatchMsg(HAB, const QMSG* Message) {
    if (Message == nullptr) {
        return 0;
    }
    return WinSendMsg(Message->hwnd, Message->msg, Message->mp1, Message->mp2);
}
