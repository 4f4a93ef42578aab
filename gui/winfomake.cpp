// The window-description creators: each fills a screen's control record from
// its gadget description, records the kind in the description and makes the
// control; and the exclusion groups of a window's exclude lists.
#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/winfo.h"
#include "planner/icons.h"
#include "render/picture.h"

namespace {

// The description of the gadget among the window's first 256, or null.
WinfoGadget* describe(GuiWindow* window, std::int32_t gadgetId, int* winfoOut = nullptr) {
    // FindWinfo is fatal when the window's id has no description, so every creator needs a
    // described window even when its gadget is optional. Only the gadget search falls back to
    // null. winfoOut hands the caller the window's own index; AddWinfoBitmapRegion uses it to
    // reach the window's palette file.
    int winfo = FindWinfo(window->windowId);
    if (winfoOut) *winfoOut = winfo;
    int gadget = FindWinfoGadget(winfo, gadgetId);
    return gadget < 0 ? nullptr : WinfoGadgetAt(winfo, gadget);
}

// Copies the gadget's rectangle into any record that has x, y, width and height members. The
// colour box builds a Rect instead, because its record holds right and bottom edges rather than a
// size.
template <typename Record>
void copyRect(Record* record, const WinfoGadget* g) {
    record->x = g->x;
    record->y = g->y;
    record->width = g->width;
    record->height = g->height;
}

// Records in the description which creator made the gadget, a per-kind value (the button or
// owner-draw kind, the frame's id, the icon entry) and the record's address. ApplyExcludeLists
// later reads kind and record to find owner-draw buttons. Those buttons must therefore be made
// before the window's exclude lists are applied, and their records must still exist then.
void note(WinfoGadget* g, std::int32_t kind, std::int32_t value, void* record) {
    g->kind = kind;
    g->kindValue = value;
    g->record = record;
}

// The description's system font made current for the next control.
void useFont(const WinfoGadget* g) {
    // A font id outside 0..9, the -1 default included, leaves the current font untouched, so the
    // control takes whatever font was current before.
    if (g->font >= 0 && g->font < WINFO_SYSTEM_FONTS) SetCurrentFont(&WinfoStore.systemFonts[g->font]);
}

// Maps a WinfoBitmap index to that bitmap's DIB slot. It gives -1 both for the -1 default (no
// USE_BITMAP) and for an index past the list.
int dibSlotOf(std::int32_t bitmap) {
    if (bitmap < 0 || bitmap >= WinfoStore.bitmapCapacity) return -1;
    return WinfoStore.bitmaps[bitmap].dibSlot;
}

// Shared by both scroll-bar creators. The orientation goes to AddScrollBar as given, and the
// stored kind is the only place the two are told apart in the description.
void scrollBar(ScrollbarRecord* record, GuiWindow* window, int orientation, std::int32_t kind) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        note(g, kind, 0, record);
    }
    AddScrollBar(record, window, orientation);
}

void trackbar(TrackbarRecord* record, GuiWindow* window, int orientation, std::int32_t kind) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        note(g, kind, 0, record);
    }
    AddTrackbar(record, window, orientation);
}

}  // namespace

// The window takes its rectangle, tile size and title from its description. A background file then
// replaces the tile size with the picture's own and loads its palette before the window request.
// After the request, a USE_BACKGROUND bitmap, when there is one, overrides size, pixels and
// palette. Only without that bitmap are the file's pixels loaded.
void AddWinfoWindow(GuiWindow* window) {
    Winfo& w = WinfoStore.windows[FindWinfo(window->windowId)];
    window->x = w.x;
    window->y = w.y;
    window->width = w.width;
    window->height = w.height;
    window->tileWidth = w.tileWidth;
    window->tileHeight = w.tileHeight;
    // An empty title keeps whatever title the window record already had.
    if (w.title[0]) window->title = w.title;
    // One static buffer serves every window. Each window made with a background file copies its
    // palette here, so all windows pointing at it show the palette of the last such file.
    static std::uint8_t tilePalette[768];
    if (w.backgroundFile[0]) {
        std::int16_t width = 0, height = 0;
        GetPictureSize(w.backgroundFile, &width, &height);
        window->tileWidth = width;
        window->tileHeight = height;
        // The picture's palette must load; otherwise the error is fatal and names the file.
        if (!LoadPicturePalette(w.backgroundFile)) FatalError("Can't find file %s", w.backgroundFile);
        std::memcpy(tilePalette, PicturePalette.rgb, sizeof tilePalette);
        window->tilePalette = tilePalette;
    }
    w.live = window;
    AddWindowRequest(window, static_cast<std::uint32_t>(w.windowType));
    // A slot below zero leaves the background bitmap unbound to the window, though its pixels are
    // still used for the tile.
    int slot = WindowSlotOf(window);
    if (w.background >= 0 && w.background < WinfoStore.bitmapCapacity) {
        WinfoBitmap& bitmap = WinfoStore.bitmaps[w.background];
        window->tileWidth = bitmap.width;
        window->tileHeight = bitmap.height;
        window->tilePixels = bitmap.pixels;
        window->tilePalette = bitmap.palette;
        if (slot >= 0) UseWinfoBitmap(&bitmap, slot, 0);
    } else if (w.backgroundFile[0] && window->tileWidth > 0 && window->tileHeight > 0) {
        window->tilePixels = LoadPictureRegionAlloc(w.backgroundFile, 0, 0, window->tileWidth, window->tileHeight);
    }
}

// The third argument is ignored. The given gadget id replaces the record's own before the
// description is looked up.
void AddWinfoFrame(StaticWindowRecord* record, GuiWindow* window, int, int gadgetId) {
    record->gadgetId = gadgetId;
    AddWinfoFrameOwnId(record, window);
}

void AddWinfoFrameOwnId(StaticWindowRecord* record, GuiWindow* window) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        // For frames the stored per-kind value is the gadget id itself.
        note(g, WINFO_FRAME, record->gadgetId, record);
    }
    AddStaticWindow(window, record, 7);
}

void AddWinfoButton(ButtonRecord* record, GuiWindow* window, int kind) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        if (g->text[0]) record->text = g->text;
        useFont(g);
        note(g, WINFO_BUTTON, kind, record);
    }
    AddButton(record, window, kind);
}

void AddWinfoOwnerDraw(OwnerDrawRecord* record, GuiWindow* window, int kind) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        if (g->text[0]) {
            // The text is copied and cut to fit the record's buffer, always ending in a
            // terminator. For example, a 40-character description text into a 32-byte buffer keeps
            // 31 characters and the terminating zero. An empty description text leaves the
            // record's text as it was.
            std::size_t length = strnlen(g->text, sizeof record->text - 1);
            std::memcpy(record->text, g->text, length);
            record->text[length] = '\0';
        }
        // The first colour is the on colour and the second colour the off colour; both are always
        // taken from the description, even when left at zero.
        std::memcpy(record->onColour, g->colour, 3);
        std::memcpy(record->offColour, g->secondColour, 3);
        record->onBitmap = dibSlotOf(g->bitmap);
        record->offBitmap = dibSlotOf(g->secondBitmap);
        // Unlike the other creators, the owner-draw button receives its font in the record, so the
        // current font is not changed.
        if (g->font >= 0 && g->font < WINFO_SYSTEM_FONTS) record->font = &WinfoStore.systemFonts[g->font];
        note(g, WINFO_OWNERDRAW, kind, record);
    }
    AddOwnerDrawButton(record, window, kind);
}

void AddWinfoColourBox(ColourRect* record, GuiWindow* window) {
    // An undescribed colour box keeps the record's own rectangle and colour.
    const std::uint8_t* colour = record->colour;
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        // The rectangle holds edges, not a size: x 10 with width 20 gives left 10 and right 30.
        record->rect = plat::Rect{g->x, g->y, g->x + g->width, g->y + g->height};
        colour = g->colour;
        note(g, WINFO_COLOURBOX, 0, record);
    }
    AddColourRect(record, colour, window);
}

void AddWinfoVScrollBar(ScrollbarRecord* record, GuiWindow* window) { scrollBar(record, window, 1, WINFO_VSCROLL); }
void AddWinfoHScrollBar(ScrollbarRecord* record, GuiWindow* window) { scrollBar(record, window, 0, WINFO_HSCROLL); }

void AddWinfoBitmapRegion(BitmapRegion* region, GuiWindow* window) {
    int winfo = -1;
    WinfoGadget* g = describe(window, region->gadgetId, &winfo);
    if (g) {
        copyRect(region, g);
        // The blit source offset comes from blitX and blitY, and the blit size from the two format
        // values.
        region->sourceX = g->blitX;
        region->sourceY = g->blitY;
        region->blitWidth = g->formatA;
        region->blitHeight = g->formatB;
        const Winfo& w = WinfoStore.windows[winfo];
        // Each region of a window with a palette file loads that palette again into one static
        // buffer that all such regions share.
        if (w.paletteFile[0]) {
            if (!LoadPicturePalette(w.paletteFile)) FatalError("Can't find %s", w.paletteFile);
            static std::uint8_t windowPalette[768];
            std::memcpy(windowPalette, PicturePalette.rgb, sizeof windowPalette);
            region->palette = windowPalette;
        }
        note(g, WINFO_REGION, 0, region);
        // A region drawn on a described bitmap returns here, skipping both AddBitmapRegion and the
        // picture loading below.
        if (g->bitmap >= 0 && g->bitmap < WinfoStore.bitmapCapacity) {
            AddRegionOnBitmap(region, &WinfoStore.bitmaps[g->bitmap], window);
            return;
        }
    }
    AddBitmapRegion(region, window);
    // For a region made with its own pixels, a description text names a picture. Its palette is
    // loaded first, because LoadPictureRegion and the copy below read PicturePalette. The picture
    // fills the region at the region's size, and all 256 entries of the scaled palette are then
    // given to the region.
    if (g && g->text[0] && region->pixels) {
        if (!LoadPicturePalette(g->text)) FatalError("Can't find %s", g->text);
        LoadPictureRegion(g->text, 0, 0, region->width, region->height, region->pixels);
        std::uint8_t palette[768];
        std::memcpy(palette, PicturePalette.rgb, sizeof palette);
        ScalePalette(nullptr, palette, 0, 255, 2);
        ChangeBitmapRegionPalette(region, 0, 255, palette);
    }
}

void AddWinfoEditBox(EditBoxRecord* record, GuiWindow* window) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        useFont(g);
        note(g, WINFO_EDITBOX, 0, record);
    }
    AddEditBox(record, window, 0);
}

void AddWinfoText(GuiText* text, GuiWindow* window) {
    if (WinfoGadget* g = describe(window, text->gadgetId)) {
        if (g->text[0]) {
            std::size_t length = strnlen(g->text, sizeof text->text - 1);
            std::memcpy(text->text, g->text, length);
            text->text[length] = '\0';
        }
        text->x = g->x;
        text->y = g->y;
        text->red = g->colour[0];
        text->green = g->colour[1];
        text->blue = g->colour[2];
        // The box size comes from the two format values.
        text->boxWidth = g->formatA;
        text->boxHeight = g->formatB;
        useFont(g);
        note(g, WINFO_TEXT, 0, text);
    }
    AddText(text, window);
    // The default font is made current after every text, so a described font never carries over to
    // the controls made next.
    SetCurrentFont(&DefaultWinFont);
}

void AddWinfoComboBox(ComboBoxRecord* record, GuiWindow* window) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        useFont(g);
        note(g, WINFO_COMBOBOX, 0, record);
    }
    // Every combo box is a vertical-scrolling drop-down list, whatever the record holds.
    AddComboBox(record, window, plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST);
}

void AddWinfoVTrackbar(TrackbarRecord* record, GuiWindow* window) { trackbar(record, window, 2, WINFO_VTRACKBAR); }
void AddWinfoHTrackbar(TrackbarRecord* record, GuiWindow* window) { trackbar(record, window, 0, WINFO_HTRACKBAR); }

void AddWinfoIcon(BitmapButtonRecord* record, int entry, int kind, GuiWindow* window) {
    if (WinfoGadget* g = describe(window, record->gadgetId)) {
        copyRect(record, g);
        // The icon's bitmap size comes from the two format values; the stored per-kind value is
        // the icon entry.
        record->bitmapWidth = g->formatA;
        record->bitmapHeight = g->formatB;
        note(g, WINFO_ICON, entry, record);
    }
    DrawEnumIcon(record, entry, kind, window);
}

// Must run after the window's owner-draw buttons are made, since each member is checked through
// the kind and record that AddWinfoOwnerDraw noted. Each exclude list gets a new group, even one
// with no members. The first member keeps its state; every later member is set to state 1.
void ApplyExcludeLists(GuiWindow* window) {
    int winfo = FindWinfo(window->windowId);
    const Winfo& w = WinfoStore.windows[winfo];
    for (int i = 0; i < w.excludeCount; ++i) {
        int index = w.firstExclude + i;
        // A run reaching past the list's end is cut short there instead of reading beyond it.
        if (index >= WinfoStore.excludeCapacity) break;
        WinfoExcludeList& list = WinfoStore.excludes[index];
        list.group = NewExclusionGroup();
        // Member counts above 256 are capped at the array size.
        for (int m = 0; m < std::min(list.count, WINFO_EXCLUDE_MEMBERS); ++m) {
            int gadget = FindWinfoGadget(winfo, list.members[m]);
            WinfoGadget* g = WinfoGadgetAt(winfo, gadget);
            // Any member that is not an owner-draw description with a record (AddWinfoOwnerDraw
            // notes both) is fatal.
            if (!g || g->kind != WINFO_OWNERDRAW || !g->record)
                FatalError("Only Owner Draw gadgets can be specified in exclude lists.");
            auto* record = static_cast<OwnerDrawRecord*>(g->record);
            AddToExclusionGroup(record, list.group);
            if (m > 0) SetOwnerDrawState(record, 1);
        }
    }
}
