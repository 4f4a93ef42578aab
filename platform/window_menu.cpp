// Menus: menu bars and drop-downs, their items and check marks, and choosing
// an item.
#include <vector>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

// Looks up a menu by handle without taking the store lock, so callers must already hold it;
// returns null for an unknown handle.
Menu* findMenuLocked(Hmenu menu) {
    auto it = store().menus.find(menu);
    return it == store().menus.end() ? nullptr : &it->second;
}

}  // namespace detail

using namespace detail;

namespace {

// Hands out the next handle from a running counter and creates the menu entry by indexing the map,
// so each call yields a fresh, empty menu.
Hmenu newMenu(bool popup) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Hmenu id = s.nextMenu++;
    s.menus[id].popup = popup;
    return id;
}

// The item with that command id in the menu or its drop-downs.
MenuItem* findItemLocked(Hmenu menu, unsigned item, unsigned flags, int depth = 0) {
    Menu* m = findMenuLocked(menu);
    // The depth cap of 8 bounds the recursion when drop-downs are nested deeply or refer back to
    // an enclosing menu.
    if (!m || depth > 8) return nullptr;
    // By position only the given menu is searched, never its drop-downs, and an index past the end
    // gives null.
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& entry : m->items) {
        // Separators and drop-down entries never match an id. The first match in item order wins,
        // searching each drop-down in turn, so a repeated id later on is never reached.
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item) return &entry;
        if (entry.flags & MF_POPUP)
            if (MenuItem* found = findItemLocked(entry.popup, item, flags, depth + 1)) return found;
    }
    return nullptr;
}

// Repaints the frame of every window that has any menu, not only those showing the changed one.
void repaintMenuOwnersLocked() {
    Store& s = store();
    for (auto& [id, window] : s.windows)
        if (window.menu != 0) paintNonClient(window);
    s.desktopDirty = true;
}

}  // namespace

Hmenu CreateMenu() { return newMenu(false); }
Hmenu CreatePopupMenu() { return newMenu(true); }

bool AppendMenu(Hmenu menu, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Menu* m = findMenuLocked(menu);
    if (!m) return false;
    MenuItem item;
    // Only the state bits are stored; MF_BYPOSITION and any other bits are dropped.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        Hmenu popup = static_cast<Hmenu>(idOrPopup);
        // Refuses a drop-down that is the menu itself or an unknown handle.
        if (popup == menu || !findMenuLocked(popup)) return false;
        item.popup = popup;
    } else {
        // Command ids keep their low 16 bits, so 0x12345 is stored as 0x2345.
        item.id = static_cast<unsigned>(idOrPopup & 0xFFFFu);
    }
    // Separators carry no text; a null text is stored as an empty string.
    if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
    m->items.push_back(item);
    repaintMenuOwnersLocked();
    return true;
}

int CheckMenuItem(Hmenu menu, unsigned item, unsigned flags) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    MenuItem* entry = findItemLocked(menu, item, flags);
    if (!entry) return -1;
    // The result is MF_CHECKED or 0 for the previous state, or -1 when the item is not found.
    int previous = static_cast<int>(entry->flags & MF_CHECKED);
    if (flags & MF_CHECKED)
        entry->flags |= MF_CHECKED;
    else
        entry->flags &= ~MF_CHECKED;
    // Only the desktop is marked dirty, because check marks are drawn only in the open drop-down,
    // which is composed over the desktop.
    s.desktopDirty = true;
    return previous;
}

int GetMenuState(Hmenu menu, unsigned item, unsigned flags) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    MenuItem* entry = findItemLocked(menu, item, flags);
    return entry ? static_cast<int>(entry->flags) : -1;
}

Hmenu GetMenu(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->menu : 0;
}

bool DestroyMenu(Hmenu menu) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Menu* m = findMenuLocked(menu);
    if (!m) return false;
    // Drop-down handles are gathered first, since erasing the menu invalidates m.
    std::vector<Hmenu> popups;
    for (MenuItem& item : m->items)
        if (item.flags & MF_POPUP) popups.push_back(item.popup);
    s.menus.erase(menu);
    // The recursive call relocks the recursive mutex and tears down nested drop-downs depth first.
    for (Hmenu popup : popups) DestroyMenu(popup);
    for (auto& [id, window] : s.windows) {
        if (window.menu == menu) {
            window.menu = 0;
            paintNonClient(window);
        }
    }
    // Drop-down state is kept only while its owning window still exists; otherwise the index
    // becomes -1.
    if (s.dropWindow != 0 && !findWindow(s.dropWindow)) s.dropWindow = 0;
    s.dropIndex = s.dropWindow ? s.dropIndex : -1;
    s.desktopDirty = true;
    return true;
}

bool ChooseMenuItem(Hwnd window, unsigned id) {
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->menu == 0) return false;
        MenuItem* item = findItemLocked(w->menu, id, MF_BYCOMMAND);
        // Missing, grayed or disabled items are not chosen, and nothing is posted.
        if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    }
    return PostMessage(window, WM_COMMAND, makeLong(id, 0), 0);
}

}  // namespace plat
