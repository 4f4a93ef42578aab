/*
 * Holds the pointer's confinement rectangle and the cursor's display count as process-wide state.
 * The rectangle and its flag change together under one mutex, while the count is a lone atomic
 * that resetPointer also zeroes. confinePoint clamps a position into the rectangle's inclusive
 * range, and movePointerTo clamps before posting the move as input.
 */
#include "platform/pointer.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace plat {

namespace {
std::mutex pointerLock;
bool clipped = false;
Rect clip{};
std::atomic<int> displayCount{0};
}  // namespace

bool ClipCursor(const Rect* rect) {
    std::lock_guard<std::mutex> hold(pointerLock);
    clipped = rect != nullptr;
    if (rect) clip = *rect;
    return true;
}

bool GetClipCursor(Rect* rect) {
    std::lock_guard<std::mutex> hold(pointerLock);
    if (clipped && rect) *rect = clip;
    return clipped;
}

int ShowCursor(bool show) { return show ? ++displayCount : --displayCount; }

int cursorDisplayCount() { return displayCount.load(); }

void confinePoint(int* x, int* y) {
    std::lock_guard<std::mutex> hold(pointerLock);
    // A rectangle with no area confines nothing: left 10 and right 10 is skipped rather than
    // clamping to 9.
    if (!clipped || clip.right <= clip.left || clip.bottom <= clip.top) return;
    *x = std::clamp(*x, clip.left, clip.right - 1);
    *y = std::clamp(*y, clip.top, clip.bottom - 1);
}

bool movePointerTo(int x, int y) {
    confinePoint(&x, &y);
    InputEvent event;
    event.kind = InputKind::MouseMove;
    event.x = x;
    event.y = y;
    return postInputEvent(event);
}

void resetPointer() {
    std::lock_guard<std::mutex> hold(pointerLock);
    clipped = false;
    clip = Rect{};
    displayCount = 0;
}

}  // namespace plat
