// Message boxes. While the desktop is shown on a display, a box is a modal
// window of the window system drawn into the desktop: the title, the text
// wrapped to the box, and the buttons the flags ask for, answered by a click,
// by Enter (the default button) or by Escape. Before the desktop shows a
// window, the display's own dialog; headless, or when no box can be shown,
// one line on standard error and the default answer.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/font.h"
#include "platform/window.h"
#include "platform/window_internal.h"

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

// ---- the box in the desktop --------------------------------------------------------

constexpr int TEXT_WIDTH_LIMIT = 440;  // widest line of text before it wraps, pixels
constexpr int MARGIN = 12;
constexpr int BUTTON_WIDTH = 75;
constexpr int BUTTON_HEIGHT = 23;
constexpr int BUTTON_GAP = 8;
constexpr int MINIMUM_CLIENT_WIDTH = 180;
// Frame and caption of a WS_CAPTION window (see layoutOf).
constexpr int FRAME = 3;
// Layout when no font is available.
constexpr int FALLBACK_CHAR_WIDTH = 7;
constexpr int FALLBACK_LINE_HEIGHT = 16;

constexpr ColorRef FACE = rgb(0xD4, 0xD0, 0xC8);
constexpr ColorRef WHITE = rgb(255, 255, 255);
constexpr ColorRef GREY = rgb(0x80, 0x80, 0x80);
constexpr ColorRef BLACK = rgb(0, 0, 0);

struct Box {
    ButtonSet buttons{};
    std::vector<std::string> lines;
    int lineHeight = 0;
    Rect buttonRects[3];  // client coordinates
    int focus = 0;        // the button Enter chooses, drawn with a dark rim
    int pressed = -1;     // the button the left button went down on
    int answer = 0;
    bool done = false;
};

// Boxes showing, by window; each Box lives on the stack of its MessageBox call.
std::mutex boxesLock;
std::map<Hwnd, Box*> boxes;

Box* boxOf(Hwnd window) {
    std::lock_guard<std::mutex> guard(boxesLock);
    auto it = boxes.find(window);
    return it == boxes.end() ? nullptr : it->second;
}

int widthOf(const std::string& text) {
    int width = fontTextWidth(text.data(), static_cast<int>(text.size()));
    return width > 0 || text.empty() ? width : FALLBACK_CHAR_WIDTH * static_cast<int>(text.size());
}

// The text in lines no wider than limit: line breaks (CR LF, CR or LF) end a
// line, spaces between words may; a word wider than the limit is cut. Breaks
// at the end of the text make no empty lines.
std::vector<std::string> wrapText(const std::string& text, int limit) {
    std::vector<std::string> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    while (paragraphs.size() > 1 && paragraphs.back().empty()) paragraphs.pop_back();
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        std::size_t start = 0;
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(start, end - start);
            start = end + 1;
            std::string joined = line.empty() ? word : line + " " + word;
            if (widthOf(joined) <= limit) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            while (widthOf(line) > limit) {
                std::size_t fits = 1;
                while (fits < line.size() && widthOf(line.substr(0, fits + 1)) <= limit) ++fits;
                lines.push_back(line.substr(0, fits));
                line.erase(0, fits);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

void fill(Hdc hdc, int left, int top, int right, int bottom, ColorRef colour) {
    FillRect(hdc, Rect{left, top, right, bottom}, colour);
}

void drawButton(Hdc hdc, const Box& box, int index) {
    Rect r = box.buttonRects[index];
    bool pressed = box.pressed == index;
    if (box.focus == index) {
        fill(hdc, r.left, r.top, r.right, r.bottom, BLACK);
        r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // Raised: light top and left edges, dark bottom and right; pressed: sunken.
    fill(hdc, r.left, r.top, r.right, r.bottom, pressed ? WHITE : BLACK);
    fill(hdc, r.left, r.top, r.right - 1, r.bottom - 1, pressed ? BLACK : WHITE);
    fill(hdc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, GREY);
    fill(hdc, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, FACE);
    std::string label = box.buttons.labels[index];
    int shift = pressed ? 1 : 0;
    int x = (r.left + r.right - widthOf(label)) / 2 + shift;
    int y = (r.top + r.bottom - box.lineHeight) / 2 + shift;
    TextOut(hdc, x, y, label.c_str(), static_cast<int>(label.size()));
}

void paintBox(Hwnd window, const Box& box) {
    PaintStruct paint;
    Hdc hdc = BeginPaint(window, &paint);
    if (!hdc) return;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, BLACK);
    for (std::size_t i = 0; i < box.lines.size(); ++i) {
        const std::string& line = box.lines[i];
        TextOut(hdc, MARGIN, MARGIN + static_cast<int>(i) * box.lineHeight, line.c_str(), static_cast<int>(line.size()));
    }
    for (int i = 0; i < box.buttons.count; ++i) drawButton(hdc, box, i);
    EndPaint(window, &paint);
}

int buttonAt(const Box& box, LPARAM point) {
    int x = lParamX(point);
    int y = lParamY(point);
    for (int i = 0; i < box.buttons.count; ++i) {
        const Rect& r = box.buttonRects[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void answer(Box& box, int result) {
    box.answer = result;
    box.done = true;
}

// Shows the box in the desktop and runs its modal loop on the calling thread,
// serving the thread's other messages meanwhile.
int boxInDesktop(const std::string& text, const char* title, const ButtonSet& buttons, int chosen) {
    Box box;
    box.buttons = buttons;
    box.focus = chosen;
    box.lineHeight = fontCellHeight() > 0 ? fontCellHeight() : FALLBACK_LINE_HEIGHT;
    box.lines = wrapText(text, TEXT_WIDTH_LIMIT);
    int buttonsWidth = buttons.count * BUTTON_WIDTH + (buttons.count - 1) * BUTTON_GAP;
    // Text beyond what the desktop can hold is left out.
    const Size desktop = desktopSize();
    int maxLines = (desktop.cy - 2 * FRAME - detail::CAPTION_HEIGHT - 3 * MARGIN - BUTTON_HEIGHT) / box.lineHeight;
    if (static_cast<int>(box.lines.size()) > maxLines) box.lines.resize(static_cast<std::size_t>(maxLines));
    int textWidth = 0;
    for (const std::string& line : box.lines) textWidth = std::max(textWidth, widthOf(line));
    int clientWidth = std::max({textWidth, buttonsWidth, widthOf(title) + 8, MINIMUM_CLIENT_WIDTH - 2 * MARGIN}) + 2 * MARGIN;
    int textHeight = static_cast<int>(box.lines.size()) * box.lineHeight;
    int clientHeight = MARGIN + textHeight + MARGIN + BUTTON_HEIGHT + MARGIN;
    int width = clientWidth + 2 * FRAME;
    int height = clientHeight + 2 * FRAME + detail::CAPTION_HEIGHT;
    int left = (clientWidth - buttonsWidth) / 2;
    int top = clientHeight - MARGIN - BUTTON_HEIGHT;
    for (int i = 0; i < buttons.count; ++i) {
        int x = left + i * (BUTTON_WIDTH + BUTTON_GAP);
        box.buttonRects[i] = Rect{x, top, x + BUTTON_WIDTH, top + BUTTON_HEIGHT};
    }
    {
        // An open drop-down or a dragged thumb does not outlive the box's arrival.
        detail::Store& s = detail::store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.dropWindow = 0;
        s.dropIndex = -1;
        s.dragWindow = 0;
        s.desktopDirty = true;
    }
    Hwnd window = CreateWindow(detail::MESSAGE_BOX_CLASS, title, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               (desktop.cx - width) / 2, (desktop.cy - height) / 2, width, height, 0, 0, &box);
    if (window == 0) return buttons.answers[chosen];
    // Drawn before anything else is served, so the box is whole when it first shows.
    UpdateWindow(window);
    Msg message;
    while (!box.done && IsWindow(window)) {
        int result = GetMessage(&message, 0, 0, 0);
        if (result == 0) {
            // The thread is ending: the box closes unanswered and the quit is
            // left for the thread's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            box.answer = buttons.escapeAnswer;
            break;
        }
        if (result < 0) break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    if (!box.done && box.answer == 0) box.answer = buttons.escapeAnswer;
    DestroyWindow(window);
    return box.answer;
}

// Whether a box drawn into the desktop would be seen: the presenter shows
// the desktop and some window other than a message box shows in it.
bool desktopShowing() {
    if (!detail::presenterServing()) return false;
    detail::Store& s = detail::store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (Hwnd id : s.zOrder) {
        detail::Window* w = detail::findWindow(id);
        if (w && w->visible && !w->minimized && !w->destroyed &&
            std::find(s.modal.begin(), s.modal.end(), id) == s.modal.end())
            return true;
    }
    return false;
}

}  // namespace

namespace detail {

LRESULT messageBoxProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        {
            std::lock_guard<std::mutex> guard(boxesLock);
            boxes[window] = reinterpret_cast<Box*>(lParam);
        }
        // Modal from here on: CreateWindow shows and activates the box right
        // after this message, and input routed from then on (by the display's
        // thread, while this one may still wait in that activation) must
        // reach the box alone.
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.modal.push_back(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        std::lock_guard<std::mutex> guard(boxesLock);
        boxes.erase(window);
        return 0;
    }
    Box* box = boxOf(window);
    if (!box) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paintBox(window, *box); return 0;
    case WM_KEYDOWN:
        switch (static_cast<unsigned>(wParam)) {
        case VK_RETURN: answer(*box, box->buttons.answers[box->focus]); break;
        case VK_ESCAPE: answer(*box, box->buttons.escapeAnswer); break;
        case VK_TAB:
        case VK_RIGHT:
            box->focus = (box->focus + 1) % box->buttons.count;
            InvalidateRect(window, nullptr, false);
            break;
        case VK_LEFT:
            box->focus = (box->focus + box->buttons.count - 1) % box->buttons.count;
            InvalidateRect(window, nullptr, false);
            break;
        default: break;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        box->pressed = buttonAt(*box, lParam);
        if (box->pressed >= 0) {
            box->focus = box->pressed;
            SetCapture(window);
            InvalidateRect(window, nullptr, false);
        }
        return 0;
    case WM_LBUTTONUP: {
        // A button answers when the left button goes down and up on it.
        int over = buttonAt(*box, lParam);
        int pressed = box->pressed;
        box->pressed = -1;
        ReleaseCapture();
        InvalidateRect(window, nullptr, false);
        if (over >= 0 && over == pressed) answer(*box, box->buttons.answers[over]);
        return 0;
    }
    case WM_CLOSE: answer(*box, box->buttons.escapeAnswer); return 0;  // the display's close button
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace detail

int MessageBox(Hwnd owner, const char* text, const char* title, unsigned flags) {
    (void)owner;
    ButtonSet buttons = buttonsFor(flags);
    int chosen = defaultIndex(flags, buttons.count);
    const char* shownTitle = title ? title : "Error";
    if (desktopShowing()) return boxInDesktop(text ? text : "", shownTitle, buttons, chosen);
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
