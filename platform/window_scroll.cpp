// The scroll bar state of windows: range and position.
#include <algorithm>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

using namespace detail;

// Fails for any bar but the two window bars or an unknown window; the new range is stored exactly
// as given, even with the minimum above the maximum.
bool SetScrollRange(Hwnd window, int bar, int minimum, int maximum, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return false;
    ScrollState& state = w->scroll[bar];
    state.minimum = minimum;
    state.maximum = maximum;
    // The bounds are ordered before clamping, so a reversed range such as 10 to 0 still clamps to
    // 0..10 and std::clamp never gets a low above its high.
    state.position = std::clamp(state.position, std::min(minimum, maximum), std::max(minimum, maximum));
    if (redraw) paintNonClient(*w);
    return true;
}

bool GetScrollRange(Hwnd window, int bar, int* minimum, int* maximum) {
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    // Both out-pointers must be non-null; otherwise false is returned and nothing is written.
    if (!w || !minimum || !maximum) return false;
    *minimum = w->scroll[bar].minimum;
    *maximum = w->scroll[bar].maximum;
    return true;
}

// Returns the position held before the call, or 0 for a bad bar or window. The new position clamps
// into the ordered range with no regard to the page: range 0..100 with 150 stores 100.
int SetScrollPos(Hwnd window, int bar, int position, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    ScrollState& state = w->scroll[bar];
    int previous = state.position;
    state.position = std::clamp(position, std::min(state.minimum, state.maximum), std::max(state.minimum, state.maximum));
    if (redraw) paintNonClient(*w);
    return previous;
}

int GetScrollPos(Hwnd window, int bar) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    // A bad bar or unknown window also gives 0, which cannot be told apart from a real position of
    // 0.
    return w ? w->scroll[bar].position : 0;
}

bool SetScrollInfo(Hwnd window, int bar, const ScrollInfo& info, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return false;
    ScrollState& state = w->scroll[bar];
    state.minimum = info.minimum;
    state.maximum = info.maximum;
    state.page = info.page;
    // The highest position leaves one full page in range: minimum 0, maximum 99, page 10 gives 90,
    // so a requested 95 is stored as 90. A page of 0 gives the maximum itself, and a page wider
    // than the range pulls the upper bound down to the minimum.
    int highest = info.maximum - static_cast<int>(info.page > 0 ? info.page - 1 : 0);
    state.position = std::clamp(info.position, info.minimum, std::max(info.minimum, highest));
    state.trackPosition = info.trackPosition;
    // SB_CTL is stored like the others but never repaints the non-client area.
    if (redraw && bar != SB_CTL) paintNonClient(*w);
    return true;
}

bool GetScrollInfo(Hwnd window, int bar, ScrollInfo* info) {
    if ((bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL) || !info) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return false;
    const ScrollState& state = w->scroll[bar];
    *info = ScrollInfo{state.minimum, state.maximum, state.page, state.position, state.trackPosition};
    return true;
}

}  // namespace plat
