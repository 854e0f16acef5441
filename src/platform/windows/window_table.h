// The table of windows and classes behind the window-system calls (platform-internal).
#pragma once

#include "platform/pm.h"

#include <string>

enum class WindowKind { Object, Frame, Client, Dialog };

// A copy of what the message loop needs to route a message.
struct WindowInfo {
    WindowKind Kind;
    PFNWP Procedure;
    HMQ Queue;
    HWND Client; // a frame's client
};

// The class's procedure and window-word size; false for an unknown class.
bool FindWindowClass(const char* ClassName, PFNWP* Procedure, ULONG* WordBytes);
// 0 when the table is full.
HWND AddWindow(WindowKind Kind, PFNWP Procedure, HMQ Queue, ULONG WordBytes, const char* Text);
bool QueryWindow(HWND Window, WindowInfo* Info);
void SetFrameClient(HWND Frame, HWND Client);
// Removes the window; false when it was not there.
bool RemoveWindow(HWND Window);
// The windows created on Queue's thread, removed with it; the number written into Windows.
int WindowsOfQueue(HMQ Queue, HWND* Windows, int Capacity);
std::string QueryWindowText(HWND Window);
bool SetWindowTextRecord(HWND Window, const char* Text);
