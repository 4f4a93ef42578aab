// The built-in controls: buttons (push, auto check box, auto radio, push-like,
// group box, bitmap, owner-drawn), scroll bar controls, trackbars and
// drop-down list combo boxes. Each keeps its state beside the window and
// tells its parent what the user did.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

// Drawing colours: face for buttons and thumbs, shadow and light for frame edges, track for the
// scroll bar channel.
constexpr ColorRef FACE = rgb(0xD4, 0xD0, 0xC8);
constexpr ColorRef SHADOW = rgb(0x40, 0x40, 0x40);
constexpr ColorRef LIGHT = rgb(0xFF, 0xFF, 0xFF);
constexpr ColorRef TRACK = rgb(0xE8, 0xE8, 0xE8);
constexpr ColorRef THUMB = rgb(0x9A, 0x9A, 0x9A);
constexpr ColorRef TEXT = rgb(0, 0, 0);
// Thickness in pixels of a trackbar thumb along its track.
constexpr int TRACKBAR_THUMB = 10;
// Class of the popup list that openList creates under a combo box. addControlClasses registers it.
constexpr const char* COMBO_LIST_CLASS = "ComboLBox";

// One state struct serves every control kind, and each kind uses only its own fields. The popup
// list of a combo box reuses position to hold its combo box's handle.
struct ControlState {
    // Buttons.
    unsigned check = BST_UNCHECKED;
    bool pressed = false;
    bool focused = false;
    Hbitmap image = 0;
    // Scroll bars and trackbars: a thumb being dragged, a press waiting for its release.
    bool dragging = false;
    bool tracking = false;
    // Trackbars.
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int page = 0;  // 0: a fifth of the range
    // Combo boxes.
    std::vector<std::string> items;
    int selected = -1;
    Hwnd list = 0;  // the open drop-down
};

// The map is created with new and never destroyed, so lookups made during static destruction still
// find it. Each access here holds store().lock.
std::map<Hwnd, ControlState>& states() {
    static auto* map = new std::map<Hwnd, ControlState>;
    return *map;
}

// A copy of the window's state, changed by the caller and put back with put().
ControlState stateOf(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // operator[] inserts a default entry for an unknown window, so such a window reads as
    // unchecked, not pressed and with the range 0 to 100.
    return states()[window];
}

// The whole struct is written back. Handlers read a copy with stateOf, edit it and then put it, so
// changes made between those two calls are replaced.
void put(Hwnd window, const ControlState& state) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    states()[window] = state;
}

void forget(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    states().erase(window);
}

// WM_COMMAND carries the control ID in the low word and the notification code in the high word,
// with the control's handle as lParam.
void notify(Hwnd control, unsigned code) {
    SendMessage(GetParent(control), WM_COMMAND, makeLong(static_cast<unsigned>(GetDlgCtrlID(control)), code),
                static_cast<LPARAM>(control));
}

// The parent's brush for the control, drawn over the client; the face colour without one.
void fillBackground(Hwnd control, Hdc hdc, unsigned colourMessage) {
    Rect client;
    GetClientRect(control, &client);
    Hbrush brush = static_cast<Hbrush>(SendMessage(GetParent(control), colourMessage, hdc, static_cast<LPARAM>(control)));
    // A zero brush from the parent, or a failed fill, falls back to the face colour.
    if (brush == 0 || !FillRectBrush(hdc, client, brush)) FillRect(hdc, client, FACE);
}

// Draws one-pixel edges: a raised frame has light top and left edges and shadowed bottom and right
// ones, and sunken swaps them.
void drawFrame(Hdc hdc, const Rect& r, bool sunken) {
    FillRect(hdc, Rect{r.left, r.top, r.right, r.top + 1}, sunken ? SHADOW : LIGHT);
    FillRect(hdc, Rect{r.left, r.top, r.left + 1, r.bottom}, sunken ? SHADOW : LIGHT);
    FillRect(hdc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, sunken ? LIGHT : SHADOW);
    FillRect(hdc, Rect{r.right - 1, r.top, r.right, r.bottom}, sunken ? LIGHT : SHADOW);
}

// lParam holds client coordinates. Button releases outside the client do not count as clicks.
bool inClient(Hwnd window, LPARAM point) {
    Rect client;
    GetClientRect(window, &client);
    return rectContains(client, lParamX(point), lParamY(point));
}

// ---- buttons ---------------------------------------------------------------------------------

unsigned buttonKind(Hwnd window) { return GetWindowStyle(window) & BS_TYPEMASK; }

// Group boxes never click. An auto check box toggles and an auto radio button takes the check from
// its siblings. Every other kind, plain push buttons included, is repainted and sends BN_CLICKED.
void clickButton(Hwnd window) {
    unsigned kind = buttonKind(window);
    if (kind == BS_GROUPBOX) return;
    ControlState state = stateOf(window);
    if (kind == BS_AUTOCHECKBOX) {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        put(window, state);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The auto radio buttons beside it go off; this one goes on.
        std::vector<Hwnd> siblings;
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            Window* self = findWindow(window);
            // Siblings share the parent, are child windows of the auto radio kind and have a state
            // entry. They are collected under the lock and updated after it is released.
            for (auto& [id, w] : s.windows)
                if (self && w.parent == self->parent && id != window && (w.style & WS_CHILD) &&
                    (w.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && states().count(id))
                    siblings.push_back(id);
        }
        for (Hwnd sibling : siblings) {
            ControlState other = stateOf(sibling);
            other.check = BST_UNCHECKED;
            put(sibling, other);
            InvalidateRect(sibling, nullptr, true);
        }
        state.check = BST_CHECKED;
        put(window, state);
    }
    InvalidateRect(window, nullptr, true);
    notify(window, BN_CLICKED);
}

// Owner-drawn buttons and buttons styled BS_NOTIFY also report double clicks and focus changes.
bool sendsExtraCodes(Hwnd window) {
    unsigned kind = buttonKind(window);
    return kind == BS_OWNERDRAW || (GetWindowStyle(window) & BS_NOTIFY);
}

void paintButton(Hwnd window) {
    PaintStruct paint;
    Hdc hdc = BeginPaint(window, &paint);
    if (!hdc) return;
    ControlState state = stateOf(window);
    std::uint32_t style = GetWindowStyle(window);
    unsigned kind = style & BS_TYPEMASK;
    Rect client;
    GetClientRect(window, &client);
    // The parent draws owner-drawn buttons from WM_DRAWITEM. The DrawItem lives on this stack, so
    // its pointer is valid only during the SendMessage.
    if (kind == BS_OWNERDRAW) {
        DrawItem item;
        item.controlId = static_cast<unsigned>(GetDlgCtrlID(window));
        item.state = (state.pressed ? ODS_SELECTED : 0u) | (state.focused ? ODS_FOCUS : 0u);
        item.hwnd = window;
        item.hdc = hdc;
        item.rect = client;
        SendMessage(GetParent(window), WM_DRAWITEM, item.controlId, reinterpret_cast<LPARAM>(&item));
        EndPaint(window, &paint);
        return;
    }
    fillBackground(window, hdc, WM_CTLCOLORBTN);
    std::string text = GetWindowText(window);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, TEXT);
    bool pushLike = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
    if (kind == BS_GROUPBOX) {
        // The extent of an empty string gives the line height. The frame starts half a line down
        // so that the caption sits across its top edge.
        int line = GetTextExtent(hdc, "", 0).cy;
        drawFrame(hdc, Rect{0, line / 2, client.right, client.bottom}, true);
        TextOut(hdc, 8, 0, text.c_str(), static_cast<int>(text.size()));
    } else if (pushLike) {
        // Push buttons look down only while pressed, while push-like check boxes and radio buttons
        // also stay down while checked.
        bool down = state.pressed || (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && state.check == BST_CHECKED);
        drawFrame(hdc, client, down);
        int width = 0;
        int height = 0;
        std::uint8_t* bits = nullptr;
        // The bitmap is centred when BS_BITMAP is set, an image is attached and its DIB size can
        // be read; otherwise the text is drawn.
        if ((style & BS_BITMAP) && state.image && GetDIBSectionInfo(state.image, &width, &height, &bits)) {
            Hdc memory = CreateCompatibleDC(hdc);
            SelectObject(memory, state.image);
            BitBlt(hdc, (client.right - width) / 2, (client.bottom - height) / 2, width, height, memory, 0, 0);
            DeleteDC(memory);
        } else {
            Rect box = client;
            // Vertical centring: a 24-pixel client with a 16-pixel line puts the text top at 4.
            box.top = (client.bottom - GetTextExtent(hdc, "", 0).cy) / 2;
            DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_SINGLELINE);
        }
    } else {
        // A check box or radio button: the mark's square, then the text beside it.
        int size = std::min(13, client.bottom);
        // The mark is at most 13 pixels and centred vertically. A 20-pixel-tall client gives top 3
        // and bottom 16, and the check drawn 3 pixels inside is 7 by 7.
        Rect mark{0, (client.bottom - size) / 2, size, (client.bottom - size) / 2 + size};
        FillRect(hdc, mark, LIGHT);
        drawFrame(hdc, mark, true);
        if (state.check == BST_CHECKED) FillRect(hdc, Rect{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3}, TEXT);
        TextOut(hdc, size + 4, (client.bottom - GetTextExtent(hdc, "", 0).cy) / 2, text.c_str(), static_cast<int>(text.size()));
    }
    EndPaint(window, &paint);
}

LRESULT buttonProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Each create stores a fresh default state, and WM_NCDESTROY removes it.
    case WM_CREATE: put(window, ControlState{}); return 0;
    case WM_NCDESTROY: forget(window); return 0;
    case WM_PAINT: paintButton(window); return 0;
    // Reports the background as erased because painting fills the whole client itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDBLCLK:
        // For these buttons a double click only sends BN_DOUBLECLICKED. Other kinds fall through
        // and treat it as another press, so the second click still clicks.
        if (sendsExtraCodes(window) || buttonKind(window) == BS_AUTORADIOBUTTON) {
            notify(window, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        // Group boxes take neither capture nor focus.
        if (buttonKind(window) == BS_GROUPBOX) return 0;
        ControlState state = stateOf(window);
        state.pressed = true;
        put(window, state);
        // Capture makes the release arrive even when the pointer has left the button, and the
        // release clicks only inside the client.
        SetCapture(window);
        SetFocus(window);
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    case WM_LBUTTONUP: {
        ControlState state = stateOf(window);
        // A release without a recorded press is ignored.
        if (!state.pressed) return 0;
        state.pressed = false;
        put(window, state);
        ReleaseCapture();
        InvalidateRect(window, nullptr, true);
        if (inClient(window, lParam)) clickButton(window);
        return 0;
    }
    case WM_KEYUP:
        // Only the key's release clicks; pressing space does nothing here.
        if (wParam == VK_SPACE) clickButton(window);
        return 0;
    case BM_CLICK: clickButton(window); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        ControlState state = stateOf(window);
        state.focused = message == WM_SETFOCUS;
        put(window, state);
        InvalidateRect(window, nullptr, true);
        if (sendsExtraCodes(window)) notify(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    }
    case BM_GETCHECK: return static_cast<LRESULT>(stateOf(window).check);
    case BM_SETCHECK: {
        ControlState state = stateOf(window);
        // The raw value is stored unchecked. No BN_CLICKED is sent and radio siblings are left as
        // they are.
        state.check = static_cast<unsigned>(wParam);
        put(window, state);
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    case BM_GETSTATE: {
        ControlState state = stateOf(window);
        // The check value combined with BST_PUSHED while the mouse holds the button down.
        return static_cast<LRESULT>(state.check | (state.pressed ? BST_PUSHED : 0u));
    }
    case BM_SETIMAGE: {
        ControlState state = stateOf(window);
        Hbitmap old = state.image;
        state.image = static_cast<Hbitmap>(lParam);
        put(window, state);
        InvalidateRect(window, nullptr, true);
        // Returns the previous bitmap. Nothing here frees either bitmap.
        return static_cast<LRESULT>(old);
    }
    case WM_SETTEXT: {
        // The default handler stores the text; the repaint shows it.
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, true);
        return result;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// ---- scroll bar controls -----------------------------------------------------------------------

ScrollState scrollStateOf(Hwnd window) {
    // Converts to ScrollState, whose maximum is the highest position the thumb can reach: minimum
    // 0, maximum 99 and page 10 give 90.
    ScrollInfo info;
    GetScrollInfo(window, SB_CTL, &info);
    ScrollState state;
    state.minimum = info.minimum;
    state.maximum = info.maximum - static_cast<int>(info.page > 0 ? info.page - 1 : 0);
    state.position = info.position;
    return state;
}

void tellScroll(Hwnd window, unsigned code, int position) {
    bool vertical = GetWindowStyle(window) & SBS_VERT;
    // The code goes in the low word and the position in the high word, as WM_VSCROLL or WM_HSCROLL
    // according to SBS_VERT.
    SendMessage(GetParent(window), vertical ? WM_VSCROLL : WM_HSCROLL, makeLong(code, static_cast<unsigned>(position)),
                static_cast<LPARAM>(window));
}

LRESULT scrollBarProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    bool vertical = GetWindowStyle(window) & SBS_VERT;
    Rect client;
    GetClientRect(window, &client);
    switch (message) {
    case WM_CREATE: put(window, ControlState{}); return 0;
    case WM_NCDESTROY: forget(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (!hdc) return 0;
        // The parent may return a brush for the channel, and the track colour is used without one.
        Hbrush brush = static_cast<Hbrush>(SendMessage(GetParent(window), WM_CTLCOLORSCROLLBAR, hdc, static_cast<LPARAM>(window)));
        if (brush == 0 || !FillRectBrush(hdc, client, brush)) FillRect(hdc, client, TRACK);
        Rect up, down, thumb;
        // scrollBarParts splits the client into the two arrow buttons and the thumb. An empty
        // thumb is not drawn.
        scrollBarParts(client, vertical, scrollStateOf(window), &up, &down, &thumb);
        FillRect(hdc, up, FACE);
        drawFrame(hdc, up, false);
        FillRect(hdc, down, FACE);
        drawFrame(hdc, down, false);
        if (!rectEmpty(thumb)) {
            FillRect(hdc, thumb, THUMB);
            drawFrame(hdc, thumb, false);
        }
        EndPaint(window, &paint);
        return 0;
    }
    // The control only reports to its parent and never changes its own scroll position, so the
    // thumb moves only after the parent updates the scroll info.
    case WM_LBUTTONDOWN: {
        int x = lParamX(lParam);
        int y = lParamY(lParam);
        Rect up, down, thumb;
        ScrollState scroll = scrollStateOf(window);
        scrollBarParts(client, vertical, scroll, &up, &down, &thumb);
        ControlState state = stateOf(window);
        // Any press sets tracking, so the release always ends with SB_ENDSCROLL, even when the
        // press hit nothing.
        state.tracking = true;
        if (rectContains(up, x, y)) {
            tellScroll(window, SB_LINEUP, 0);
        } else if (rectContains(down, x, y)) {
            tellScroll(window, SB_LINEDOWN, 0);
        } else if (!rectEmpty(thumb) && rectContains(thumb, x, y)) {
            state.dragging = true;
        } else if (!rectEmpty(thumb)) {
            // A press in the track pages toward the click: before the thumb pages up, after it
            // pages down.
            bool before = vertical ? y < thumb.top : x < thumb.left;
            tellScroll(window, before ? SB_PAGEUP : SB_PAGEDOWN, 0);
        }
        put(window, state);
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE: {
        ControlState state = stateOf(window);
        if (!state.dragging) return 0;
        // Each move while dragging reports the position under the pointer, as scrollPositionAt
        // maps it.
        int position = scrollPositionAt(client, vertical, scrollStateOf(window), vertical ? lParamY(lParam) : lParamX(lParam));
        tellScroll(window, SB_THUMBTRACK, position);
        return 0;
    }
    case WM_LBUTTONUP: {
        ControlState state = stateOf(window);
        if (!state.tracking) return 0;
        // A drag reports its final position with SB_THUMBPOSITION before SB_ENDSCROLL.
        if (state.dragging)
            tellScroll(window, SB_THUMBPOSITION,
                       scrollPositionAt(client, vertical, scrollStateOf(window), vertical ? lParamY(lParam) : lParamX(lParam)));
        state.tracking = state.dragging = false;
        put(window, state);
        ReleaseCapture();
        tellScroll(window, SB_ENDSCROLL, 0);
        return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// ---- trackbars ----------------------------------------------------------------------------------

int trackbarPage(const ControlState& state) {
    // Without a set page size the page is a fifth of the range, and at least 1: 0 to 100 gives 20,
    // while 0 to 3 gives 1.
    return state.page > 0 ? state.page : std::max(1, (state.maximum - state.minimum) / 5);
}

// Where the thumb of a horizontal (or vertical) trackbar sits: its left (top) edge.
int thumbAt(const ControlState& state, int length) {
    // Maps position linearly onto the track less the thumb. A length of 110, a range of 0 to 100
    // and position 50 give span 100 and thumb edge 50. The 64-bit product cannot overflow, and an
    // empty or reversed range puts the thumb at 0.
    int span = std::max(0, length - TRACKBAR_THUMB);
    if (state.maximum <= state.minimum) return 0;
    return static_cast<int>(static_cast<long long>(state.position - state.minimum) * span / (state.maximum - state.minimum));
}

void moveTrackbar(Hwnd window, ControlState& state, int position, unsigned code) {
    // The std::max keeps clamp's bounds ordered, so with maximum below minimum the position is
    // pinned to minimum.
    state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
    put(window, state);
    InvalidateRect(window, nullptr, true);
    bool vertical = GetWindowStyle(window) & TBS_VERT;
    // Only the thumb codes carry the position in the high word; others send 0 there.
    unsigned high = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<unsigned>(state.position) : 0u;
    SendMessage(GetParent(window), vertical ? WM_VSCROLL : WM_HSCROLL, makeLong(code, high), static_cast<LPARAM>(window));
}

LRESULT trackbarProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    bool vertical = GetWindowStyle(window) & TBS_VERT;
    Rect client;
    GetClientRect(window, &client);
    int length = vertical ? client.bottom : client.right;
    switch (message) {
    case WM_CREATE: put(window, ControlState{}); return 0;
    case WM_NCDESTROY: forget(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (!hdc) return 0;
        fillBackground(window, hdc, WM_CTLCOLORSTATIC);
        ControlState state = stateOf(window);
        int at = thumbAt(state, length);
        if (vertical) {
            FillRect(hdc, Rect{client.right / 2 - 2, 0, client.right / 2 + 2, client.bottom}, SHADOW);
            Rect thumb{0, at, client.right, at + TRACKBAR_THUMB};
            FillRect(hdc, thumb, FACE);
            drawFrame(hdc, thumb, false);
        } else {
            FillRect(hdc, Rect{0, client.bottom / 2 - 2, client.right, client.bottom / 2 + 2}, SHADOW);
            Rect thumb{at, 0, at + TRACKBAR_THUMB, client.bottom};
            FillRect(hdc, thumb, FACE);
            drawFrame(hdc, thumb, false);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case TBM_GETPOS: return stateOf(window).position;
    case TBM_GETRANGEMIN: return stateOf(window).minimum;
    case TBM_GETRANGEMAX: return stateOf(window).maximum;
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETPAGESIZE: {
        ControlState state = stateOf(window);
        if (message == TBM_SETRANGE) {
            // The range arrives as two signed 16-bit words in lParam, so a range of -10 to 10 is
            // possible.
            state.minimum = static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(lParam)));
            state.maximum = static_cast<std::int16_t>(hiWord(static_cast<std::uintptr_t>(lParam)));
        } else if (message == TBM_SETPAGESIZE) {
            state.page = static_cast<int>(lParam);
        } else {
            state.position = static_cast<int>(lParam);
        }
        // Every setter clamps the position again: setting the range 0 to 50 while at 80 leaves 50.
        // None of them notifies the parent.
        state.position = std::clamp(state.position, state.minimum, std::max(state.minimum, state.maximum));
        put(window, state);
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    case WM_KEYDOWN: {
        ControlState state = stateOf(window);
        // Arrow keys step by 1, Page Up and Page Down by a page, and Home and End jump to the
        // ends, each reporting its own TB_ code.
        switch (wParam) {
        case VK_LEFT:
        case VK_UP: moveTrackbar(window, state, state.position - 1, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: moveTrackbar(window, state, state.position + 1, TB_LINEDOWN); break;
        case VK_PRIOR: moveTrackbar(window, state, state.position - trackbarPage(state), TB_PAGEUP); break;
        case VK_NEXT: moveTrackbar(window, state, state.position + trackbarPage(state), TB_PAGEDOWN); break;
        case VK_HOME: moveTrackbar(window, state, state.minimum, TB_TOP); break;
        case VK_END: moveTrackbar(window, state, state.maximum, TB_BOTTOM); break;
        default: break;
        }
        return 0;
    }
    case WM_KEYUP: {
        ControlState state = stateOf(window);
        unsigned key = static_cast<unsigned>(wParam);
        // Releasing any of the movement keys sends TB_ENDTRACK at the current position.
        if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
            key == VK_HOME || key == VK_END)
            moveTrackbar(window, state, state.position, TB_ENDTRACK);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        SetCapture(window);
        ControlState state = stateOf(window);
        state.tracking = true;
        int at = thumbAt(state, length);
        int coordinate = vertical ? lParamY(lParam) : lParamX(lParam);
        // A press on the thumb starts a drag. A press elsewhere pages once toward the click, with
        // no repeat while the button is held.
        if (coordinate >= at && coordinate < at + TRACKBAR_THUMB) {
            state.dragging = true;
            put(window, state);
        } else {
            moveTrackbar(window, state, state.position + (coordinate < at ? -1 : 1) * trackbarPage(state),
                         coordinate < at ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        ControlState state = stateOf(window);
        if (!state.dragging) return 0;
        int span = std::max(1, length - TRACKBAR_THUMB);
        // The pointer is taken as the thumb's centre, clamped to the track, then mapped back. A
        // span of 100 and x 55 give 50, so position 50 on 0 to 100. A span of at least 1 keeps the
        // division defined.
        int coordinate = (vertical ? lParamY(lParam) : lParamX(lParam)) - TRACKBAR_THUMB / 2;
        int position = state.minimum + static_cast<int>(static_cast<long long>(std::clamp(coordinate, 0, span)) *
                                                        (state.maximum - state.minimum) / span);
        moveTrackbar(window, state, position, TB_THUMBTRACK);
        return 0;
    }
    case WM_LBUTTONUP: {
        ControlState state = stateOf(window);
        if (!state.tracking) return 0;
        bool dragged = state.dragging;
        state.tracking = state.dragging = false;
        ReleaseCapture();
        // TB_THUMBPOSITION is sent only after a drag; TB_ENDTRACK follows every release that began
        // with a press.
        if (dragged) moveTrackbar(window, state, state.position, TB_THUMBPOSITION);
        moveTrackbar(window, state, state.position, TB_ENDTRACK);
        return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// ---- combo boxes ----------------------------------------------------------------------------------

void selectItem(Hwnd combo, int index, bool tell) {
    ControlState state = stateOf(combo);
    // Out-of-range indexes are ignored, so Down on the last item changes nothing. CBN_SELCHANGE is
    // sent only when asked for and when the index actually changed.
    if (index < 0 || index >= static_cast<int>(state.items.size())) return;
    bool changed = state.selected != index;
    state.selected = index;
    put(combo, state);
    InvalidateRect(combo, nullptr, true);
    if (tell && changed) notify(combo, CBN_SELCHANGE);
}

void closeList(Hwnd combo) {
    ControlState state = stateOf(combo);
    Hwnd list = state.list;
    // The handle is cleared and stored before destruction, so handlers that run while the list is
    // destroyed see the box as closed.
    state.list = 0;
    put(combo, state);
    if (list) DestroyWindow(list);
}

// Line height is the font cell height, at least 12, plus 2.
int listLineHeight() { return std::max(fontCellHeight(), 12) + 2; }

// The open list: a popup below the box; a click on an item selects it.
LRESULT comboListProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    Hwnd combo = static_cast<Hwnd>(GetDlgCtrlID(window));
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        auto it = states().find(window);
        // openList stores the combo box's handle in the list's state as position, and that value
        // replaces the control ID read above.
        if (it != states().end()) combo = static_cast<Hwnd>(it->second.position);
    }
    switch (message) {
    case WM_PAINT: {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (!hdc) return 0;
        Rect client;
        GetClientRect(window, &client);
        FillRect(hdc, client, LIGHT);
        drawFrame(hdc, client, false);
        ControlState state = stateOf(combo);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, TEXT);
        int line = listLineHeight();
        for (std::size_t i = 0; i < state.items.size(); ++i)
            TextOut(hdc, 3, 1 + static_cast<int>(i) * line, state.items[i].c_str(), static_cast<int>(state.items[i].size()));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // Index from y after the 1-pixel frame: with 18-pixel lines, y 40 gives 39 / 18 = 2. The
        // list closes first, and an index past the items is ignored by selectItem.
        int index = (lParamY(lParam) - 1) / listLineHeight();
        closeList(combo);
        selectItem(combo, index, true);
        return 0;
    }
    case WM_NCDESTROY: forget(window); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

void openList(Hwnd combo) {
    ControlState state = stateOf(combo);
    // Nothing happens when the list is already open or there are no items.
    if (state.list || state.items.empty()) return;
    Rect box;
    GetWindowRect(combo, &box);
    int height = static_cast<int>(state.items.size()) * listLineHeight() + 2;
    // The popup sits under the box's window rectangle with the same width, one line per item plus
    // 2 for the frame. It is topmost and non-activating, so the combo box keeps focus.
    Hwnd list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, COMBO_LIST_CLASS, "", WS_POPUP, box.left, box.bottom, box.right - box.left,
                               height, 0, 0);
    if (!list) return;
    ControlState listState;
    listState.position = static_cast<int>(combo);  // the list's combo box
    put(list, listState);
    // The combo box's state is read again after the popup is created, so that changes made
    // meanwhile are kept when the list handle is stored.
    state = stateOf(combo);
    state.list = list;
    put(combo, state);
    ShowWindow(list, SW_SHOWNA);
}

LRESULT comboProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: put(window, ControlState{}); return 0;
    case WM_NCDESTROY:
        closeList(window);
        forget(window);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (!hdc) return 0;
        fillBackground(window, hdc, WM_CTLCOLORLISTBOX);
        Rect client;
        GetClientRect(window, &client);
        drawFrame(hdc, client, true);
        ControlState state = stateOf(window);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, TEXT);
        // A selection of -1 leaves the box empty.
        if (state.selected >= 0) {
            const std::string& text = state.items[static_cast<std::size_t>(state.selected)];
            TextOut(hdc, 3, (client.bottom - GetTextExtent(hdc, "", 0).cy) / 2, text.c_str(), static_cast<int>(text.size()));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case CB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        ControlState state = stateOf(window);
        // A null string adds an empty item. The result is the new item's index.
        state.items.emplace_back(text ? text : "");
        put(window, state);
        return static_cast<LRESULT>(state.items.size() - 1);
    }
    case CB_DELETESTRING: {
        ControlState state = stateOf(window);
        if (wParam >= state.items.size()) return CB_ERR;
        state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Deleting the selected item clears the selection, and later items move up: with 3
        // selected, deleting 1 selects 2. The result is the remaining count.
        if (state.selected == static_cast<int>(wParam)) state.selected = -1;
        else if (state.selected > static_cast<int>(wParam)) --state.selected;
        put(window, state);
        InvalidateRect(window, nullptr, true);
        return static_cast<LRESULT>(state.items.size());
    }
    case CB_GETCOUNT: return static_cast<LRESULT>(stateOf(window).items.size());
    case CB_GETCURSEL: {
        int selected = stateOf(window).selected;
        return selected < 0 ? CB_ERR : selected;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        ControlState state = stateOf(window);
        if (wParam >= state.items.size()) return CB_ERR;
        const std::string& text = state.items[wParam];
        // The caller's buffer must hold the length plus the terminator, which CB_GETLBTEXTLEN
        // reports first. Both messages return the length without the terminator.
        if (message == CB_GETLBTEXT && lParam) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case CB_RESETCONTENT: {
        ControlState state = stateOf(window);
        state.items.clear();
        state.selected = -1;
        put(window, state);
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    case CB_SETCURSEL: {
        ControlState state = stateOf(window);
        // wParam is read as signed, so -1 clears the selection. That still returns CB_ERR, as any
        // invalid index does, and no CBN_SELCHANGE is sent.
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        bool valid = index >= 0 && index < static_cast<int>(state.items.size());
        state.selected = valid ? index : -1;
        put(window, state);
        InvalidateRect(window, nullptr, true);
        return valid ? index : CB_ERR;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            openList(window);
        else
            closeList(window);
        // Returns 1 whether it opened, closed or changed nothing.
        return 1;
    case CB_GETDROPPEDSTATE: return stateOf(window).list != 0 ? 1 : 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        // A click toggles the list.
        if (stateOf(window).list)
            closeList(window);
        else
            openList(window);
        return 0;
    case WM_KEYDOWN: {
        ControlState state = stateOf(window);
        // Down moves to the next item, so from no selection it picks the first. Up stops at item
        // 0, and from no selection it also selects item 0.
        if (wParam == VK_DOWN) selectItem(window, state.selected + 1, true);
        if (wParam == VK_UP) selectItem(window, std::max(0, state.selected - 1), true);
        if (wParam == VK_ESCAPE) closeList(window);
        return 0;
    }
    // Losing focus closes the open list.
    case WM_KILLFOCUS: closeList(window); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void addControlClasses(Store& s) {
    struct Builtin {
        const char* name;
        WndProc proc;
        std::uint32_t style;
    };
    // Only BUTTON has CS_DBLCLKS, matching buttonProc's double-click case.
    const Builtin builtins[] = {{"BUTTON", buttonProc, CS_DBLCLKS},
                                {"SCROLLBAR", scrollBarProc, 0},
                                {"msctls_trackbar32", trackbarProc, 0},
                                {"COMBOBOX", comboProc, 0},
                                {COMBO_LIST_CLASS, comboListProc, 0}};
    for (const Builtin& builtin : builtins) {
        ClassEntry entry;
        entry.name = builtin.name;
        entry.proc = builtin.proc;
        entry.style = builtin.style;
        entry.builtIn = true;
        s.classes.push_back(entry);
    }
}

// Drops every control's state without destroying windows, so surviving controls then read default
// state.
void resetControls() { states().clear(); }

}  // namespace detail

}  // namespace plat
