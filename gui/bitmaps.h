// Bitmap regions and DIB sections: rectangles of an interface window backed
// by an 8-bit DIB section whose pixels the game thread writes directly, copied
// to the window on request and by the window's repaint; and the DIB sections
// of the small bitmaps the window descriptions cut out of pictures.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct GuiWindow;

// The bitmap region record, owned by its screen. Screens embed it as a member
// (often the first) of a larger record of their own.
struct BitmapRegion {
    std::int32_t x = 0;        // top left of the visible rectangle in the window's client area
    std::int32_t y = 0;
    std::int32_t width = 0;    // size of the DIB section
    std::int32_t height = 0;
    std::int32_t sourceX = 0;  // top left of the shown part inside the DIB
    std::int32_t sourceY = 0;
    std::int32_t blitWidth = 0;   // size of the shown part; 0 or below: never shown
    std::int32_t blitHeight = 0;
    const std::uint8_t* palette = nullptr;  // 256 RGB triples, 6-bit guns, or null
    std::uint8_t* pixels = nullptr;  // width x height indices, rows top first (written at creation)
    std::int32_t slot = -1;      // region slot, written at creation
    std::int32_t gadgetId = 0;
    std::uint8_t paintByEvent = 0;  // the window's repaint queues DM_PAINT instead of copying
};

// A bitmap cut out of a picture by the window descriptions.
struct WinfoBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* pixels = nullptr;  // of its DIB section
    std::int32_t dibSlot = -1;
    std::int32_t value = 0;
    const std::uint8_t* palette = nullptr;  // 6-bit guns
};

// UseWinfoBitmap's target that names a region slot (anything else: a window slot).
constexpr int BITMAP_TARGET_REGION = 2;

void AddBitmapRegion(BitmapRegion* region, GuiWindow* window);
void AddRegionOnBitmap(BitmapRegion* region, WinfoBitmap* bitmap, GuiWindow* window);
void ShowBitmapRegion(BitmapRegion* region);
void ShowBitmapSubRegion(BitmapRegion* region, std::int16_t left, std::int16_t top, std::int16_t right,
                         std::int16_t bottom);
// Sets colour-table entries first..first+count-1 from 8-bit RGB triples.
// Fatal "SetBitmapRegionPalette() \n Invalid palette index" past entry 255 or
// for a negative first or count.
void ChangeBitmapRegionPalette(BitmapRegion* region, int first, int count, const std::uint8_t* rgb);
void DeleteBitmapRegion(BitmapRegion* region);
// Window thread.
void DeleteRegion(BitmapRegion* region);
void DeleteWindowRegions(GuiWindow* window);
void AddDibSection(WinfoBitmap* bitmap);
void DeleteDibSection(WinfoBitmap* bitmap);
void UseWinfoBitmap(WinfoBitmap* bitmap, int slot, int target);
WinfoBitmap* FindRegionBitmap(int slot, int target);
// Window thread: an 8-bit top-down DIB section with 256 entries from 6-bit
// guns (entry 0 from entry0 unchanged when given); fatal out of memory when
// it cannot be made.
plat::Hbitmap MakeDibSection(plat::Hdc hdc, const std::uint8_t* palette, const std::uint8_t* entry0, int width,
                             int height, std::uint8_t** bits);
// Window thread: copies the region's shown part (or a rectangle of it) to its window.
void CopyRegionToWindow(int slot, plat::Hdc windowDc, int left, int top, int right, int bottom, bool useSource);

void InstallBitmapRequests();

// The debug graph's picture (core/windebug.h installs these as its hooks): a
// captioned window "Graph" holding one region of width x height in the 16
// standard colours; null when the region was not made.
std::uint8_t* CreateGraphRegion(int width, int height);
void ShowGraphRegion();
