// Hot regions ("wints") of bitmap regions: rectangles on a region that call a
// routine when the mouse is over them. A region is given its hot regions once
// (wintAllocForRegion); screens empty and refill them as they redraw. The
// main menu, the maps and the planner hit-test them each frame. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct GuiWindow;
struct Wint;

// Called with the window (its mouse fields: point and left-button click byte),
// the region and the hot region that holds the point.
using WintCallback = void (*)(GuiWindow* window, BitmapRegion* region, Wint* hot);

struct Wint {
    std::int32_t type = 0;               // the owner's own number (the main menu: the area index)
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive, region coordinates
    void* data = nullptr;
    WintCallback callback = nullptr;
    std::uint8_t inUse = 0;
};

// Regions that can carry hot regions at once, and the most one region takes.
constexpr int WINT_REGIONS = 32;
constexpr int WINT_POOL_MAX = 32767;

// Gives the region count hot regions (all free); a region given some before
// gets the new count. Fatal "unable to alloc wints for bmreg" when every
// region's pool is taken or the count is outside 0-32767.
void wintAllocForRegion(BitmapRegion* region, int count);
// Gives the region's pool up (nothing without one): its hot regions are gone
// and its place serves another region.
void wintFreeForRegion(BitmapRegion* region);
// Frees every hot region of the region.
void wintResetList(BitmapRegion* region);
// Takes a free hot region of the region with the rectangle (x1, y1, x2, y2,
// inclusive), data and callback: the one freed last, else the first never
// taken since the reset; null when none is free or the region has none.
Wint* wintAdd(std::int32_t type, const std::int16_t rect[4], void* data, WintCallback callback,
              BitmapRegion* region);
// As wintAdd with the rectangle clipped to the region first; null when nothing is left.
Wint* wintAddClipped(std::int32_t type, const std::int16_t rect[4], void* data, WintCallback callback,
                     BitmapRegion* region);
// The hot region holding the window's mouse point less the region's origin:
// among those that hold it, the one added last wins. Its callback runs with
// (window, region, hot region); null when none holds the point.
Wint* wintHitTest(GuiWindow* window, BitmapRegion* region);
// Frees one hot region of the region (null is ignored, as is one the region
// does not hold in use); fatal "ERROR : Trying to delete wint when num wints
// = %d" when the region has none in use.
void wintDelete(Wint* hot, BitmapRegion* region);
// Gives every hot region in use of the region the callback.
void wintSetCallbackAll(BitmapRegion* region, WintCallback callback);
// The region's pool, used and free slots alike, and its size (0 without a pool).
Wint* wintPool(BitmapRegion* region, int* size);
// Hot regions of the region in use (tests and diagnostics).
int wintCount(const BitmapRegion* region);
// Forgets every region's hot regions (tests).
void wintResetAll();
