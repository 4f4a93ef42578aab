// Window classes: registration and the built-in classes ("STATIC" and the
// message box's).
#include <string>

#include <strings.h>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

// Paints the window's text at the client's top-left corner over a transparent background; every
// other message goes to DefWindowProc.
LRESULT staticProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        // Without a device context nothing is drawn and EndPaint is skipped, but WM_PAINT still
        // returns 0 as handled.
        if (hdc) {
            std::string text = GetWindowText(window);
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, 0, 0, text.c_str(), static_cast<int>(text.size()));
            EndPaint(window, &paint);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A single-line edit field: characters add to the text, backspace removes the
// last one; the text is painted from the left.
LRESULT editProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR: {
        std::string text = GetWindowText(window);
        // Backspace (0x08) drops the last character and leaves empty text empty; bytes 0x20 to
        // 0xFF other than 0x7F are appended.
        if (wParam == 0x08) {
            if (!text.empty()) text.pop_back();
        } else if (wParam >= 0x20 && wParam <= 0xFF && wParam != 0x7F) {
            text.push_back(static_cast<char>(wParam));
        } else {
            // Other control characters return here before the text is set, so the field is neither
            // changed nor repainted.
            return 0;
        }
        SetWindowText(window, text.c_str());
        // The whole field is invalidated with erase so the shorter or longer text is redrawn over
        // the class background.
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    // A click into the field gives it the keyboard, as a player expects.
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_PAINT: {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (hdc) {
            std::string text = GetWindowText(window);
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, 2, 2, text.c_str(), static_cast<int>(text.size()));
            EndPaint(window, &paint);
        }
        return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

// The control classes go in first, then EDIT, STATIC and the message box class; every entry is
// marked builtIn so UnregisterClass refuses it.
void addBuiltInClasses(Store& s) {
    addControlClasses(s);
    ClassEntry editClass;
    editClass.name = "EDIT";
    editClass.proc = editProc;
    editClass.background = rgb(255, 255, 255);
    editClass.builtIn = true;
    s.classes.push_back(editClass);
    ClassEntry staticClass;
    staticClass.name = "STATIC";
    staticClass.proc = staticProc;
    staticClass.background = rgb(192, 192, 192);
    staticClass.builtIn = true;
    s.classes.push_back(staticClass);
    ClassEntry boxClass;
    boxClass.name = MESSAGE_BOX_CLASS;
    boxClass.proc = messageBoxProc;
    boxClass.background = rgb(0xD4, 0xD0, 0xC8);
    boxClass.builtIn = true;
    s.classes.push_back(boxClass);
}

// Names match case-insensitively and the first match wins. The pointer points into
// store().classes, so callers here hold store().lock while using it, since push_back or erase may
// move the entries.
ClassEntry* findClassLocked(const char* name) {
    if (!name) return nullptr;
    for (ClassEntry& entry : store().classes)
        if (strcasecmp(entry.name.c_str(), name) == 0) return &entry;
    return nullptr;
}

}  // namespace detail

using namespace detail;

// A null or empty name or a null proc is refused, and so is any name already present in any letter
// case, so "Foo" fails after "FOO". Fields not copied keep ClassEntry's defaults.
bool RegisterClass(const WindowClass& windowClass) {
    if (!windowClass.name || !*windowClass.name || !windowClass.proc) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (findClassLocked(windowClass.name)) return false;
    ClassEntry entry;
    entry.name = windowClass.name;
    entry.proc = windowClass.proc;
    entry.style = windowClass.style;
    entry.background = windowClass.background;
    entry.menu = windowClass.menu;
    s.classes.push_back(entry);
    return true;
}

bool GetClassInfo(const char* name, WindowClass* windowClass) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    ClassEntry* entry = findClassLocked(name);
    if (!entry || !windowClass) return false;
    // The name points into the stored entry's string, so it stops being valid once that class list
    // is changed.
    windowClass->name = entry->name.c_str();
    windowClass->proc = entry->proc;
    windowClass->style = entry->style;
    windowClass->background = entry->background;
    windowClass->menu = entry->menu;
    return true;
}

// Built-in classes and classes that any window still uses cannot be removed.
bool UnregisterClass(const char* name) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    ClassEntry* entry = findClassLocked(name);
    if (!entry || entry->builtIn) return false;
    // The entry's offset from the vector's start is its index, which windows keep as classIndex.
    std::size_t index = static_cast<std::size_t>(entry - s.classes.data());
    for (auto& [id, window] : s.windows)
        if (window.classIndex == index) return false;
    s.classes.erase(s.classes.begin() + static_cast<std::ptrdiff_t>(index));
    // Windows of later classes shift down by one: removing index 3 turns a classIndex of 5 into 4.
    for (auto& [id, window] : s.windows)
        if (window.classIndex > index) --window.classIndex;
    return true;
}

}  // namespace plat
