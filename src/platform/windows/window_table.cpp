// The table of windows and classes: procedures, window words, texts and owning queues.
#include "platform/windows/window_table.h"

#include <cstring>
#include <mutex>

namespace {

// Keeps window and class records in two fixed arrays behind one mutex, and gives out handles that
// carry a slot number and that slot's generation. A class's procedure and word size are looked up
// by name and passed to AddWindow, which stores the window's own copy. Later calls turn the handle
// back into a record through FindRecord while they hold the lock. Results leave as copies or plain
// values, so no caller outside keeps a pointer into the table.
constexpr int ClassCapacity = 16;
constexpr int WindowCapacity = 64;
constexpr int WordSlots = 8;
constexpr uintptr_t SlotBase = 16; // keeps handles clear of HWND_DESKTOP .. HWND_BOTTOM
constexpr int GenerationShift = 12;

struct ClassRecord {
    std::string Name;
    PFNWP Procedure = nullptr;
    ULONG WordBytes = 0;
};

struct WindowRecord {
    bool InUse = false;
    uintptr_t Generation = 0;
    WindowKind Kind = WindowKind::Object;
    PFNWP Procedure = nullptr;
    HMQ Queue = 0;
    HWND Client = 0;
    ULONG WordBytes = 0;
    uintptr_t Words[WordSlots] = {};
    std::string Text;
};

// Guards both arrays and ClassCount. It is not recursive, so FindRecord, HandleOf and WordSlot
// take no lock themselves and need the caller to hold it.
std::mutex TableLock;
ClassRecord Classes[ClassCapacity];
int ClassCount = 0;
WindowRecord Windows[WindowCapacity];

// A stale or foreign handle finds nothing, since each reuse of a slot bumps its generation.
WindowRecord* FindRecord(HWND Window) {
    // Low bits below SlotBase make the unsigned subtraction wrap to a huge slot, which the
    // capacity test then rejects. Handle 8209 has low bits 17, so it means slot 1 in generation 2.
    const uintptr_t slot = (Window & ((uintptr_t{1} << GenerationShift) - 1)) - SlotBase;
    if (Window < SlotBase || slot >= WindowCapacity) {
        return nullptr;
    }
    WindowRecord& record = Windows[slot];
    if (!record.InUse || record.Generation != (Window >> GenerationShift)) {
        return nullptr;
    }
    return &record;
}

HWND HandleOf(int slot) {
    return (Windows[slot].Generation << GenerationShift) |
           (static_cast<uintptr_t>(slot) + SlotBase);
}

// The word slot for a byte offset, or nullptr outside the class's window words.
uintptr_t* WordSlot(WindowRecord* record, LONG Index) {
    // Offsets step by 4 but each slot is pointer-sized, so a pointer stored at offset 4 fits whole
    // in Words[1]. With WordBytes 8, offsets 0 and 4 pass, while 8 fails because 12 exceeds 8.
    if (record == nullptr || Index < 0 || Index % 4 != 0 ||
        static_cast<ULONG>(Index) + 4 > record->WordBytes || Index / 4 >= WordSlots) {
        return nullptr;
    }
    return &record->Words[Index / 4];
}

} // namespace

BOOL WinRegisterClass(HAB, const char* ClassName, PFNWP Procedure, ULONG, ULONG WindowWordBytes) {
    if (ClassName == nullptr || Procedure == nullptr || WindowWordBytes > WordSlots * 4) {
        return FALSE;
    }
    std::lock_guard guard(TableLock);
    for (int i = 0; i < ClassCount; ++i) {
        if (Classes[i].Name == ClassName) {
            // Registering a known name replaces its entry in place, even when the table is full.
            // Windows already created keep the procedure and word size they were given.
            Classes[i].Procedure = Procedure;
            Classes[i].WordBytes = WindowWordBytes;
            return TRUE;
        }
    }
    if (ClassCount == ClassCapacity) {
        return FALSE;
    }
    Classes[ClassCount++] = ClassRecord{ClassName, Procedure, WindowWordBytes};
    return TRUE;
}

bool FindWindowClass(const char* ClassName, PFNWP* Procedure, ULONG* WordBytes) {
    if (ClassName == nullptr) {
        return false;
    }
    std::lock_guard guard(TableLock);
    for (int i = 0; i < ClassCount; ++i) {
        if (Classes[i].Name == ClassName) {
            *Procedure = Classes[i].Procedure;
            *WordBytes = Classes[i].WordBytes;
            return true;
        }
    }
    return false;
}

HWND AddWindow(WindowKind Kind, PFNWP Procedure, HMQ Queue, ULONG WordBytes, const char* Text) {
    std::lock_guard guard(TableLock);
    for (int slot = 0; slot < WindowCapacity; ++slot) {
        WindowRecord& record = Windows[slot];
        if (record.InUse) {
            continue;
        }
        // The generation is read before the reset wipes it, since the new handle must differ from
        // that of the slot's previous window. The reset also clears the old words, client and
        // text.
        const uintptr_t generation = record.Generation + 1;
        record = WindowRecord{};
        record.InUse = true;
        record.Generation = generation;
        record.Kind = Kind;
        record.Procedure = Procedure;
        record.Queue = Queue;
        record.WordBytes = WordBytes;
        record.Text = Text != nullptr ? Text : "";
        return HandleOf(slot);
    }
    return 0;
}

// The procedure is handed out for the caller to run once the lock is released; a window procedure
// that reads its window words under the lock would block on TableLock.
bool QueryWindow(HWND Window, WindowInfo* Info) {
    std::lock_guard guard(TableLock);
    const WindowRecord* record = FindRecord(Window);
    if (record == nullptr) {
        return false;
    }
    *Info = WindowInfo{record->Kind, record->Procedure, record->Queue, record->Client};
    return true;
}

void SetFrameClient(HWND Frame, HWND Client) {
    std::lock_guard guard(TableLock);
    WindowRecord* frame = FindRecord(Frame);
    if (frame != nullptr) {
        frame->Client = Client;
    }
}

bool RemoveWindow(HWND Window) {
    std::lock_guard guard(TableLock);
    WindowRecord* record = FindRecord(Window);
    if (record == nullptr) {
        return false;
    }
    // Only the flag changes, so the generation survives for AddWindow to raise. From here on the
    // old handle finds nothing.
    record->InUse = false;
    return true;
}

int WindowsOfQueue(HMQ Queue, HWND* Found, int Capacity) {
    std::lock_guard guard(TableLock);
    int count = 0;
    // The scan stops once Found is full, so a result equal to Capacity may mean that more windows
    // remain.
    for (int slot = 0; slot < WindowCapacity && count < Capacity; ++slot) {
        if (Windows[slot].InUse && Windows[slot].Queue == Queue) {
            Found[count++] = HandleOf(slot);
        }
    }
    return count;
}

std::string QueryWindowText(HWND Window) {
    std::lock_guard guard(TableLock);
    const WindowRecord* record = FindRecord(Window);
    return record != nullptr ? record->Text : std::string();
}

bool SetWindowTextRecord(HWND Window, const char* Text) {
    std::lock_guard guard(TableLock);
    WindowRecord* record = FindRecord(Window);
    if (record == nullptr) {
        return false;
    }
    record->Text = Text != nullptr ? Text : "";
    return true;
}

BOOL WinSetWindowULong(HWND Window, LONG Index, ULONG Value) {
    std::lock_guard guard(TableLock);
    uintptr_t* word = WordSlot(FindRecord(Window), Index);
    if (word == nullptr) {
        return FALSE;
    }
    *word = Value;
    return TRUE;
}

ULONG WinQueryWindowULong(HWND Window, LONG Index) {
    std::lock_guard guard(TableLock);
    const uintptr_t* word = WordSlot(FindRecord(Window), Index);
    // A 0 can be a stored value as well as the answer to a bad handle or offset.
    return word != nullptr ? static_cast<ULONG>(*word) : 0;
}

BOOL WinSetWindowPtr(HWND Window, LONG Index, void* Value) {
    std::lock_guard guard(TableLock);
    uintptr_t* word = WordSlot(FindRecord(Window), Index);
    if (word == nullptr) {
        return FALSE;
    }
    *word = reinterpret_cast<uintptr_t>(Value);
    return TRUE;
}

void* WinQueryWindowPtr(HWND Window, LONG Index) {
    std::lock_guard guard(TableLock);
    const uintptr_t* word = WordSlot(FindRecord(Window), Index);
    return word != nullptr ? reinterpret_cast<void*>(*word) : nullptr;
}
