/*
 * Keeps up to WINT_REGIONS pools of hot rectangles, each bound to one bitmap region by its
 * pointer, and reports which rectangle holds the mouse. wintAllocForRegion must run before wintAdd
 * can take slots for a region. Adds reuse deleted slots first, then advance a high-water mark, and
 * stamp each slot with a rising order number. wintHitTest scans the slots below the mark and runs
 * the callback of the latest-stamped rectangle holding the point; wintResetList clears only up to
 * the mark.
 */
#include "planner/wint.h"

#include <algorithm>
#include <vector>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/guiwin.h"

namespace {

struct WintList {
    BitmapRegion* region = nullptr;
    std::vector<Wint> hot;
    // Order of taking, so the last added wins an overlap even when an earlier
    // slot was freed and taken again.
    std::vector<std::uint32_t> order;
    // Last order handed out; the first add after a reset gets 1, so an order of 0 marks a free
    // slot.
    std::uint32_t next = 0;
    // The free list: slots deleted since the last reset, taken again last
    // freed first, then the slots from highWater on, which have not been
    // taken since the reset. Screens refill their pools every redraw, so
    // adding and emptying stay proportional to what was added.
    std::vector<std::size_t> freed;
    // Slots below this index have been taken since the last reset; those above it are still zero.
    std::size_t highWater = 0;
};

WintList lists[WINT_REGIONS];

WintList* listOf(const BitmapRegion* region) {
    // The region check keeps a null pointer from matching a list that is free.
    for (WintList& list : lists)
        if (list.region == region && region) return &list;
    return nullptr;
}

}  // namespace

void wintAllocForRegion(BitmapRegion* region, int count) {
    WintList* list = nullptr;
    if (region && count >= 0 && count <= WINT_POOL_MAX) {
        list = listOf(region);
        // A region that already has a pool keeps its list; otherwise the first list with no region
        // is taken.
        for (WintList& candidate : lists)
            if (!list && !candidate.region) list = &candidate;
    }
    if (!list) {
        FatalError("unable to alloc wints for bmreg");
        return;
    }
    list->region = region;
    // The whole pool is rebuilt, so every hot region added before is gone and no pointer wintAdd
    // returned earlier names a live slot.
    list->hot.assign(static_cast<std::size_t>(count), Wint{});
    list->order.assign(static_cast<std::size_t>(count), 0);
    list->next = 0;
    list->freed.clear();
    list->highWater = 0;
}

void wintFreeForRegion(BitmapRegion* region) {
    if (WintList* list = listOf(region)) *list = WintList{};
}

void wintResetList(BitmapRegion* region) {
    if (WintList* list = listOf(region)) {
        // Example: in a pool of 500 with 12 slots taken since the reset, only slots 0-11 are
        // cleared.
        std::fill(list->hot.begin(), list->hot.begin() + static_cast<std::ptrdiff_t>(list->highWater), Wint{});
        std::fill(list->order.begin(), list->order.begin() + static_cast<std::ptrdiff_t>(list->highWater), 0);
        list->next = 0;
        list->freed.clear();
        list->highWater = 0;
    }
}

Wint* wintAdd(std::int32_t type, const std::int16_t rect[4], void* data, WintCallback callback,
              BitmapRegion* region) {
    WintList* list = listOf(region);
    if (!list) return nullptr;
    std::size_t i = 0;
    if (!list->freed.empty()) {
        i = list->freed.back();
        list->freed.pop_back();
    } else if (list->highWater < list->hot.size()) {
        i = list->highWater++;
    } else {
        return nullptr;
    }
    Wint& hot = list->hot[i];
    hot.type = type;
    hot.x1 = rect[0];
    hot.y1 = rect[1];
    hot.x2 = rect[2];
    hot.y2 = rect[3];
    hot.data = data;
    hot.callback = callback;
    hot.inUse = 1;
    list->order[i] = ++list->next;
    return &hot;
}

Wint* wintAddClipped(std::int32_t type, const std::int16_t rect[4], void* data, WintCallback callback,
                     BitmapRegion* region) {
    if (!region) return nullptr;
    // Example: (-5, 10, 700, 20) on a region 640 wide becomes (0, 10, 639, 20); a rectangle wholly
    // off the region ends with x1 > x2 or y1 > y2 and adds nothing.
    std::int32_t x1 = std::max<std::int32_t>(rect[0], 0), y1 = std::max<std::int32_t>(rect[1], 0);
    std::int32_t x2 = std::min<std::int32_t>(rect[2], region->width - 1);
    std::int32_t y2 = std::min<std::int32_t>(rect[3], region->height - 1);
    if (x1 > x2 || y1 > y2) return nullptr;
    const std::int16_t clipped[4] = {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                                     static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
    return wintAdd(type, clipped, data, callback, region);
}

Wint* wintHitTest(GuiWindow* window, BitmapRegion* region) {
    WintList* list = listOf(region);
    if (!list || !window) return nullptr;
    const std::int32_t x = window->mouseX - region->x, y = window->mouseY - region->y;
    Wint* found = nullptr;
    std::uint32_t foundOrder = 0;
    for (std::size_t i = 0; i < list->highWater; ++i) {
        Wint& hot = list->hot[i];
        if (!hot.inUse || x < hot.x1 || x > hot.x2 || y < hot.y1 || y > hot.y2) continue;
        // Example: slot 1 with order 9 beats slot 3 with order 7 when both hold the point,
        // although slot 1 lies earlier in the pool.
        if (!found || list->order[i] > foundOrder) {
            found = &hot;
            foundOrder = list->order[i];
        }
    }
    // Only the winner's callback runs; the winner is returned whether or not it has a callback.
    if (found && found->callback) found->callback(window, region, found);
    return found;
}

void wintDelete(Wint* hot, BitmapRegion* region) {
    if (!hot) return;
    WintList* list = listOf(region);
    const int used = wintCount(region);
    if (used <= 0) FatalError("ERROR : Trying to delete wint when num wints = %d", used);
    // A pointer outside this region's pool is ignored once the count check has passed.
    if (!list || list->hot.empty() || hot < list->hot.data() || hot >= list->hot.data() + list->hot.size()) return;
    const std::size_t i = static_cast<std::size_t>(hot - list->hot.data());
    if (!list->hot[i].inUse) return;  // already free: listing it twice would hand it out twice
    list->hot[i] = Wint{};
    list->order[i] = 0;
    // The high-water mark stays where it is, so hit tests still visit this slot, and its inUse of
    // 0 skips it.
    list->freed.push_back(i);
}

void wintSetCallbackAll(BitmapRegion* region, WintCallback callback) {
    WintList* list = listOf(region);
    if (!list) return;
    for (std::size_t i = 0; i < list->highWater; ++i)
        if (list->hot[i].inUse) list->hot[i].callback = callback;
}

Wint* wintPool(BitmapRegion* region, int* size) {
    WintList* list = listOf(region);
    if (!list || list->hot.empty()) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = static_cast<int>(list->hot.size());
    return list->hot.data();
}

int wintCount(const BitmapRegion* region) {
    const WintList* list = listOf(region);
    if (!list) return 0;
    // Counts over the whole pool; slots above the mark are zero and add nothing.
    return static_cast<int>(std::count_if(list->hot.begin(), list->hot.end(), [](const Wint& w) { return w.inUse; }));
}

void wintResetAll() {
    for (WintList& list : lists) list = WintList{};
}
