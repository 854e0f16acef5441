// The resource table: templates the program registers under their ids.
#include "platform/resources.h"

#include <mutex>

namespace {

// Maps ids to pointers in a small fixed array that is searched from the front under a lock. Three
// instances, one for each kind of resource, stand behind the free functions, which only forward to
// Add and Find. The table stores the pointers and copies nothing, so a registered item must
// outlive its use.
template <typename T> struct ResourceTable {
    static constexpr int Capacity = 16;
    ULONG Ids[Capacity] = {};
    const T* Items[Capacity] = {};
    // Ids and Items are filled in step, and only the entries below Count are valid.
    int Count = 0;
    std::mutex Lock;

    BOOL Add(ULONG Id, const T* Item) {
        if (Item == nullptr) {
            return FALSE;
        }
        std::lock_guard guard(Lock);
        // Looking for the id first lets an entry be replaced even in a full table: with 16 entries
        // a known id succeeds, while a new one gives FALSE.
        for (int i = 0; i < Count; ++i) {
            if (Ids[i] == Id) {
                Items[i] = Item;
                return TRUE;
            }
        }
        if (Count == Capacity) {
            return FALSE;
        }
        Ids[Count] = Id;
        Items[Count] = Item;
        ++Count;
        return TRUE;
    }

    const T* Find(ULONG Id) {
        std::lock_guard guard(Lock);
        for (int i = 0; i < Count; ++i) {
            if (Ids[i] == Id) {
                return Items[i];
            }
        }
        return nullptr;
    }
};

// Separate tables let the same id name a menu, a dialog and a bitmap at once.
ResourceTable<MenuTemplate> Menus;
ResourceTable<DialogTemplate> Dialogs;
ResourceTable<BitmapResource> Bitmaps;

} // namespace

BOOL AddMenuResource(ULONG Id, const MenuTemplate* Menu) {
    return Menus.Add(Id, Menu);
}
BOOL AddDialogResource(ULONG Id, const DialogTemplate* Dialog) {
    return Dialogs.Add(Id, Dialog);
}
BOOL AddBitmapResource(ULONG Id, const BitmapResource* Bitmap) {
    return Bitmaps.Add(Id, Bitmap);
}

const MenuTemplate* FindMenuResource(ULONG Id) {
    return Menus.Find(Id);
}
const DialogTemplate* FindDialogResource(ULONG Id) {
    return Dialogs.Find(Id);
}
const BitmapResource* FindBitmapResource(ULONG Id) {
    return Bitmaps.Find(Id);
}
