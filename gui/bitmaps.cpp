/*
 * Keeps 8-bit paletted bitmap regions and DIB sections for the GUI's windows. Each public call
 * fills a request block whose first member is a WindowRequest, runs it through
 * RunWindowRequestAnyThread, and the matching handler registered by InstallBitmapRequests does the
 * platform work under GuiLock, then calls CompleteWindowRequest. A region slot in Gui.regions
 * either owns a memory DC and its own DIB (AddBitmapRegion) or borrows a WinfoBitmap's DIB with no
 * DC (AddRegionOnBitmap, UseWinfoBitmap), in which case painting builds a temporary DC. Every
 * handler first checks that the region's slot is in use and still points back at that region, so a
 * stale slot number does nothing.
 */
#include "gui/bitmaps.h"

#include <algorithm>

#include "core/fatal.h"
#include "core/memory.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"

namespace {

// Block shared by every region request; the handlers cast the WindowRequest pointer back to the
// whole block, which works because request is the first member. left to bottom serve only
// sub-region showing, first, count and rgb only palette changes.
struct RegionBlock {
    WindowRequest request;
    BitmapRegion* region = nullptr;
    GuiWindow* window = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int first = 0;
    int count = 0;
    const std::uint8_t* rgb = nullptr;
};
// Block for DIB requests, cast back the same way as RegionBlock.
struct DibBlock {
    WindowRequest request;
    WinfoBitmap* bitmap = nullptr;
};

// Returns 0 when the window has no slot, which the caller treats as having no window to draw into.
plat::Hwnd windowHandleOf(const GuiWindow* window) {
    int slot = WindowSlotOf(window);
    return slot < 0 ? 0 : Gui.windows.entries[slot].hwnd;
}

// The window DC is held only long enough to create a compatible memory DC. The DIB built from the
// region's palette is selected into that DC, and MakeDibSection stores its pixel pointer in
// region->pixels, so the caller can draw once the request returns.
void serveAddBitmapRegion(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<RegionBlock*>(block);
    BitmapRegion* region = request->region;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    region->paintByEvent = 0;
    plat::Hwnd window = windowHandleOf(request->window);
    plat::Hdc windowDc = window ? plat::GetDC(window) : 0;
    if (!windowDc) {
        FatalError("Unable to get window DC for bitmap.");
        return;
    }
    int slot = Gui.regions.take();
    plat::Hdc memoryDc = plat::CreateCompatibleDC(windowDc);
    plat::ReleaseDC(window, windowDc);
    if (!memoryDc) {
        FatalError("Failed to create compatible DC for bitmap.");
        return;
    }
    RegionSlot& entry = Gui.regions.entries[slot];
    // The slot is filled whole here so that nothing from its last user survives; the DIB follows
    // on the next line.
    entry = RegionSlot{region, request->window, 0, memoryDc, window};
    entry.dib = MakeDibSection(memoryDc, region->palette, nullptr, region->width, region->height, &region->pixels);
    plat::SelectObject(memoryDc, entry.dib);
    region->slot = slot;
    CompleteWindowRequest(block);
}

// Minimised windows are skipped. The copy uses the region's own blit rectangle and source origin
// (useSource true).
void serveShowBitmapRegion(WindowRequest* block, std::uint32_t) {
    BitmapRegion* region = reinterpret_cast<RegionBlock*>(block)->region;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (Gui.regions.inUse(region->slot) && Gui.regions.entries[region->slot].region == region) {
        plat::Hwnd window = Gui.regions.entries[region->slot].hwnd;
        if (!plat::IsIconic(window)) {
            if (plat::Hdc windowDc = plat::GetDC(window)) {
                CopyRegionToWindow(region->slot, windowDc, 0, 0, 0, 0, true);
                plat::ReleaseDC(window, windowDc);
            }
        }
    }
    CompleteWindowRequest(block);
}

// The rectangle was already clamped to the region's size by ShowBitmapSubRegion.
void serveShowBitmapSubRegion(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<RegionBlock*>(block);
    BitmapRegion* region = request->region;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (Gui.regions.inUse(region->slot) && Gui.regions.entries[region->slot].region == region) {
        plat::Hwnd window = Gui.regions.entries[region->slot].hwnd;
        if (!plat::IsIconic(window)) {
            if (plat::Hdc windowDc = plat::GetDC(window)) {
                CopyRegionToWindow(region->slot, windowDc, request->left, request->top, request->right, request->bottom,
                                   false);
                plat::ReleaseDC(window, windowDc);
            }
        }
    }
    CompleteWindowRequest(block);
}

// The caller's triples are full 8-bit colours, stored in reverse order: {10, 20, 30} becomes
// RgbQuad{30, 20, 10, 0}. ChangeBitmapRegionPalette keeps count at 256 or less, so entries cannot
// overflow. A region with no memory DC borrows a WinfoBitmap's DIB, so a temporary DC selects that
// same DIB and changes its colour table.
void serveChangePalette(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<RegionBlock*>(block);
    BitmapRegion* region = request->region;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (Gui.regions.inUse(region->slot) && Gui.regions.entries[region->slot].region == region && request->count > 0) {
        RegionSlot& entry = Gui.regions.entries[region->slot];
        plat::RgbQuad entries[256];
        for (int i = 0; i < request->count; ++i) {
            const std::uint8_t* triple = request->rgb + 3 * i;
            entries[i] = plat::RgbQuad{triple[2], triple[1], triple[0], 0};
        }
        if (entry.memoryDc) {
            plat::SetDIBColorTable(entry.memoryDc, static_cast<unsigned>(request->first), static_cast<unsigned>(request->count), entries);
        } else if (plat::Hdc windowDc = plat::GetDC(entry.hwnd)) {
            plat::Hdc temporary = plat::CreateCompatibleDC(windowDc);
            plat::SelectObject(temporary, entry.dib);
            plat::SetDIBColorTable(temporary, static_cast<unsigned>(request->first), static_cast<unsigned>(request->count), entries);
            plat::DeleteDC(temporary);
            plat::ReleaseDC(entry.hwnd, windowDc);
        }
    }
    CompleteWindowRequest(block);
}

// Deleting runs on the window thread like the other requests, through the same DeleteRegion used
// directly elsewhere.
void serveDeleteBitmapRegion(WindowRequest* block, std::uint32_t) {
    DeleteRegion(reinterpret_cast<RegionBlock*>(block)->region);
    CompleteWindowRequest(block);
}

// Makes a DIB that belongs to no window and no DC; bitmap->pixels receives its bits and dibSlot
// links the bitmap to the slot for later lookups.
void serveAddDibSection(WindowRequest* block, std::uint32_t) {
    WinfoBitmap* bitmap = reinterpret_cast<DibBlock*>(block)->bitmap;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.dibs.take();
    Gui.dibs.entries[slot].dib = MakeDibSection(0, bitmap->palette, nullptr, bitmap->width, bitmap->height, &bitmap->pixels);
    Gui.dibs.entries[slot].bitmap = bitmap;
    bitmap->dibSlot = slot;
    CompleteWindowRequest(block);
}

// Only a slot still holding this bitmap is cleared and freed, so a second delete of the same
// bitmap does nothing.
void serveDeleteDibSection(WindowRequest* block, std::uint32_t) {
    WinfoBitmap* bitmap = reinterpret_cast<DibBlock*>(block)->bitmap;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = bitmap->dibSlot;
    if (Gui.dibs.inUse(slot) && Gui.dibs.entries[slot].bitmap == bitmap) {
        if (!plat::DeleteObject(Gui.dibs.entries[slot].dib)) {
            FatalError("DeleteDibSection() - Unable to delete bitmap.");
            return;
        }
        Gui.dibs.entries[slot] = DibSlot{};
        Gui.dibs.free(slot);
    }
    CompleteWindowRequest(block);
}

}  // namespace

// With useSource, blitWidth by blitHeight pixels are copied from (sourceX, sourceY) to the
// region's (x, y). Otherwise the rectangle is copied from the same coordinates in the source: with
// the region at (10, 20) and left 5, top 6, right 25, bottom 16, 20 by 10 pixels go from (5, 6) to
// (15, 26).
void CopyRegionToWindow(int slot, plat::Hdc windowDc, int left, int top, int right, int bottom, bool useSource) {
    RegionSlot& entry = Gui.regions.entries[slot];
    const BitmapRegion* region = entry.region;
    plat::Hdc source = entry.memoryDc;
    bool temporary = false;
    // A slot that borrows a bitmap's DIB has no memory DC; one is made for this copy only and
    // deleted at the end.
    if (!source) {
        source = plat::CreateCompatibleDC(windowDc);
        if (!source) {
            FatalError("Failed to create compatible DC for tile bitmap.");
            return;
        }
        plat::SelectObject(source, entry.dib);
        temporary = true;
    }
    if (useSource)
        plat::BitBlt(windowDc, region->x, region->y, region->blitWidth, region->blitHeight, source, region->sourceX,
                     region->sourceY);
    else
        plat::BitBlt(windowDc, region->x + left, region->y + top, right - left, bottom - top, source, left, top);
    if (temporary) plat::DeleteDC(source);
}

// The palette has 6-bit guns in R, G, B order, shifted left by two into 8-bit quads: 63 becomes
// 252. entry0, when given, replaces colour 0 with an 8-bit R, G, B triple and is not shifted. The
// DC argument is not used.
plat::Hbitmap MakeDibSection(plat::Hdc, const std::uint8_t* palette, const std::uint8_t* entry0, int width, int height,
                             std::uint8_t** bits) {
    plat::RgbQuad colours[256];
    if (palette)
        for (int i = 0; i < 256; ++i)
            colours[i] = plat::RgbQuad{static_cast<std::uint8_t>(palette[3 * i + 2] << 2),
                                       static_cast<std::uint8_t>(palette[3 * i + 1] << 2),
                                       static_cast<std::uint8_t>(palette[3 * i] << 2), 0};
    if (entry0) colours[0] = plat::RgbQuad{entry0[2], entry0[1], entry0[0], 0};
    plat::Hbitmap bitmap = plat::CreateDIBSection8(width, height, colours, bits);
    if (!bitmap) FatalOutOfMemory();
    return bitmap;
}

// The handler fills region->slot and region->pixels before the request returns.
void AddBitmapRegion(BitmapRegion* region, GuiWindow* window) {
    RegionBlock block{};
    block.region = region;
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDBITMAPREGION), 0, &block.request);
}

// The slot is taken on the calling thread with no memory DC; UseWinfoBitmap then gives it the
// bitmap's DIB and pixels, so drawing into the region draws into the bitmap.
void AddRegionOnBitmap(BitmapRegion* region, WinfoBitmap* bitmap, GuiWindow* window) {
    int slot = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        slot = Gui.regions.take();
        Gui.regions.entries[slot] = RegionSlot{region, window, 0, 0, windowHandleOf(window)};
        region->slot = slot;
    }
    UseWinfoBitmap(bitmap, slot, BITMAP_TARGET_REGION);
}

void ShowBitmapRegion(BitmapRegion* region) {
    // An empty blit rectangle would copy nothing, so no request is sent.
    if (region->blitWidth <= 0 || region->blitHeight <= 0) return;
    RegionBlock block{};
    block.region = region;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SHOWBITMAPREGION), 0, &block.request);
}

void ShowBitmapSubRegion(BitmapRegion* region, std::int16_t left, std::int16_t top, std::int16_t right,
                         std::int16_t bottom) {
    RegionBlock block{};
    block.region = region;
    // The short edges are widened and limited to the region: on a region 100 wide, a right of 150
    // becomes 100.
    block.left = std::min<int>(left, region->width);
    block.right = std::min<int>(right, region->width);
    block.top = std::min<int>(top, region->height);
    block.bottom = std::min<int>(bottom, region->height);
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SHOWBITMAPSUBREGION), 0, &block.request);
}

void ChangeBitmapRegionPalette(BitmapRegion* region, int first, int count, const std::uint8_t* rgb) {
    // A negative first or count would write before the table as surely as a
    // range past its end.
    if (first < 0 || count < 0 || first + count > 256) {
        FatalError("SetBitmapRegionPalette() \n Invalid palette index");
        return;
    }
    // A count of 0 passes the check above but the handler then changes nothing.
    RegionBlock block{};
    block.region = region;
    block.first = first;
    block.count = count;
    block.rgb = rgb;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SETBITMAPREGIONPALETTE), 0, &block.request);
}

void DeleteBitmapRegion(BitmapRegion* region) {
    RegionBlock block{};
    block.region = region;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DELETEBITMAPREGION), 0, &block.request);
}

// Only a slot with its own memory DC deletes a DC and a DIB; a borrowed DIB stays with its
// WinfoBitmap until DeleteDibSection.
void DeleteRegion(BitmapRegion* region) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = region->slot;
    if (!Gui.regions.inUse(slot) || Gui.regions.entries[slot].region != region) return;
    RegionSlot& entry = Gui.regions.entries[slot];
    if (entry.memoryDc) {
        plat::DeleteDC(entry.memoryDc);
        plat::DeleteObject(entry.dib);  // a failure here is not reported
    }
    entry = RegionSlot{};
    Gui.regions.free(slot);
}

// Checks only slots whose window pointer matches and whose region pointer is set.
void DeleteWindowRegions(GuiWindow* window) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    for (int slot : Gui.regions.used())
        if (Gui.regions.inUse(slot) && Gui.regions.entries[slot].window == window && Gui.regions.entries[slot].region)
            DeleteRegion(Gui.regions.entries[slot].region);
}

void AddDibSection(WinfoBitmap* bitmap) {
    DibBlock block{};
    block.bitmap = bitmap;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDDIBSECT), 0, &block.request);
}

void DeleteDibSection(WinfoBitmap* bitmap) {
    DibBlock block{};
    block.bitmap = bitmap;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DELDIBSECT), 0, &block.request);
}

// dib is 0 when the bitmap has no DIB slot. For a region, memoryDc is cleared so that
// CopyRegionToWindow builds a temporary DC, and the region's pixels become the bitmap's own. For a
// window, a tile the window owned is deleted first. The borrowed DIB is stored with tileOwned left
// at 0, so a later call will not delete the bitmap's DIB.
void UseWinfoBitmap(WinfoBitmap* bitmap, int slot, int target) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    plat::Hbitmap dib = Gui.dibs.inUse(bitmap->dibSlot) ? Gui.dibs.entries[bitmap->dibSlot].dib : 0;
    if (target == BITMAP_TARGET_REGION) {
        if (!Gui.regions.inUse(slot)) return;
        RegionSlot& entry = Gui.regions.entries[slot];
        entry.dib = dib;
        entry.memoryDc = 0;
        if (entry.region) entry.region->pixels = bitmap->pixels;
        return;
    }
    if (!Gui.windows.inUse(slot)) return;
    WindowSlot& entry = Gui.windows.entries[slot];
    if (entry.tileOwned) {
        plat::DeleteDC(entry.tileDc);
        plat::DeleteObject(entry.tileBitmap);
        entry.tileOwned = 0;
    }
    entry.tileBitmap = dib;
    entry.tileDc = 0;
    if (GuiWindow* window = entry.window) {
        window->tileWidth = bitmap->width;
        window->tileHeight = bitmap->height;
        window->tilePixels = bitmap->pixels;
    }
}

// Finds the bitmap by the DIB handle its region uses; a region with no DIB (0) never matches.
WinfoBitmap* FindRegionBitmap(int slot, int target) {
    if (target != BITMAP_TARGET_REGION) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (!Gui.regions.inUse(slot)) return nullptr;
    plat::Hbitmap dib = Gui.regions.entries[slot].dib;
    for (int dibSlot : Gui.dibs.used())
        if (Gui.dibs.entries[dibSlot].dib == dib && dib != 0) return Gui.dibs.entries[dibSlot].bitmap;
    return nullptr;
}

// Must run on the window side before any public call here, since each request is dispatched by
// kind to these handlers.
void InstallBitmapRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDBITMAPREGION), serveAddBitmapRegion);
    SetWindowRequestHandler(WindowRequestKind(KBT_SHOWBITMAPREGION), serveShowBitmapRegion);
    SetWindowRequestHandler(WindowRequestKind(KBT_SHOWBITMAPSUBREGION), serveShowBitmapSubRegion);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETBITMAPREGIONPALETTE), serveChangePalette);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELETEBITMAPREGION), serveDeleteBitmapRegion);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDDIBSECT), serveAddDibSection);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELDIBSECT), serveDeleteDibSection);
}

namespace {

// One graph at a time: CreateGraphRegion resets this window and region each time it is called.
GuiWindow graphWindow;
BitmapRegion graphRegion;
std::uint8_t graphPalette[768];

}  // namespace

// Only the first 16 palette entries are set; the other 240 keep what graphPalette already held.
// Colour 9, {21, 21, 63}, shows as 84, 84, 252 after MakeDibSection's shift. The result is the
// region's pixel buffer, or nullptr when the region got no slot.
std::uint8_t* CreateGraphRegion(int width, int height) {
    // The 16 standard colours, 6-bit guns: trace n draws in colour n, the background is 7.
    static const std::uint8_t standard[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                                 {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                                 {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                                 {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) graphPalette[3 * i + c] = standard[i][c];
    graphWindow = GuiWindow{};
    graphWindow.title = "Graph";
    graphWindow.width = width;
    graphWindow.height = height;
    AddWindowRequest(&graphWindow, GUI_WINDOW_CAPTION);
    graphRegion = BitmapRegion{};
    graphRegion.width = graphRegion.blitWidth = width;
    graphRegion.height = graphRegion.blitHeight = height;
    graphRegion.palette = graphPalette;
    AddBitmapRegion(&graphRegion, &graphWindow);
    if (graphRegion.slot < 0) return nullptr;
    RevealWindow(&graphWindow);
    return graphRegion.pixels;
}

// Repaints the whole graph; does nothing while the graph's width or height is 0 or less.
void ShowGraphRegion() { ShowBitmapRegion(&graphRegion); }
