// Message boxes: a modal box on the display, or one line on standard error
// and the default answer when headless.
#include <cstdio>
#include <string>

#include <SDL.h>

#include "platform/window.h"

namespace plat {

namespace {

struct ButtonSet {
    int count;
    int answers[3];
    const char* labels[3];
    int escapeAnswer;  // the answer when the box is closed without a choice
};

ButtonSet buttonsFor(unsigned flags) {
    switch (flags & 0xFu) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL, 0}, {"OK", "Cancel", nullptr}, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}, IDABORT};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, IDCANCEL};
    case MB_YESNO: return {2, {IDYES, IDNO, 0}, {"Yes", "No", nullptr}, IDNO};
    case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL, 0}, {"Retry", "Cancel", nullptr}, IDCANCEL};
    default: return {1, {IDOK, 0, 0}, {"OK", nullptr, nullptr}, IDOK};
    }
}

int defaultIndex(unsigned flags, int count) {
    int index = static_cast<int>((flags >> 8) & 0xFu);
    return index < count ? index : 0;
}

// The text on one line: every line break (CR LF, CR or LF) becomes one space,
// and breaks at the end are dropped.
std::string oneLine(const char* text) {
    std::string line;
    if (!text) return line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n') ++p;
            line += ' ';
        } else {
            line += *p;
        }
    }
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;
    line.resize(end);
    return line;
}

}  // namespace

int MessageBox(Hwnd owner, const char* text, const char* title, unsigned flags) {
    (void)owner;
    ButtonSet buttons = buttonsFor(flags);
    int chosen = defaultIndex(flags, buttons.count);
    const char* shownTitle = title ? title : "Error";
    if (!isHeadless()) {
        SDL_MessageBoxButtonData data[3] = {};
        for (int i = 0; i < buttons.count; ++i) {
            data[i].buttonid = buttons.answers[i];
            data[i].text = buttons.labels[i];
            if (i == chosen) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (buttons.answers[i] == buttons.escapeAnswer) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
        unsigned icon = flags & 0xF0u;
        if (icon == MB_ICONERROR)
            kind = SDL_MESSAGEBOX_ERROR;
        else if (icon == MB_ICONWARNING)
            kind = SDL_MESSAGEBOX_WARNING;
        SDL_MessageBoxData box = {};
        box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        box.title = shownTitle;
        box.message = text ? text : "";
        box.numbuttons = buttons.count;
        box.buttons = data;
        int answer = -1;
        if (SDL_ShowMessageBox(&box, &answer) == 0) return answer >= 0 ? answer : buttons.escapeAnswer;
        // No box could be shown: fall through to the line on standard error.
    }
    std::string line = std::string(shownTitle) + ": " + oneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return buttons.answers[chosen];
}

}  // namespace plat
