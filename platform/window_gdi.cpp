// Drawing objects (DIB sections, memory contexts, brushes, pens, fonts), the
// copies between contexts, boxed text, the system colours, and the window
// system's observers (tree dump, message trace, pump until idle).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/window.h"
#include "platform/exclusive.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

// findObject compares this tag as well as the handle, so a handle used as the wrong kind is
// treated as unknown, and SelectObject uses it to pick which context slot to fill.
enum class ObjectKind : std::uint32_t { Bitmap = 1, Brush = 2, Pen = 3, Font = 4 };

// One record per handle; only the fields for its kind carry meaning, the rest keep their defaults.
struct GdiObject {
    ObjectKind kind = ObjectKind::Brush;
    // DeleteObject refuses while this is above zero; SelectObject keeps it balanced through
    // noteSelected, adding one for the object it installs and taking one from the object it
    // replaces.
    int selected = 0;  // contexts it is selected into
    ColorRef colour = 0;  // brushes and pens
    int font = 0;         // fonts: the font id
    BitmapObject bitmap;  // bitmaps
};

// Handles count up and are never reused; map nodes keep pixel buffers in place.
std::map<std::uint32_t, GdiObject> objects;
// Starts above zero, so 0 is never a handle; context slots use 0 for "nothing selected" and the
// creating calls return 0 on failure.
std::uint32_t nextObject = 0x1000;

// Returns null both for an unknown handle and for a handle of another kind.
GdiObject* findObject(std::uint32_t handle, ObjectKind kind) {
    auto it = objects.find(handle);
    return it == objects.end() || it->second.kind != kind ? nullptr : &it->second;
}

// Post-increment hands out the current value and advances, so each call gets a handle no earlier
// call got.
std::uint32_t addObject(GdiObject&& object) {
    std::uint32_t handle = nextObject++;
    objects.emplace(handle, std::move(object));
    return handle;
}

// Copied into systemColours on first use and by resetSysColours; it is never changed itself.
constexpr ColorRef DEFAULT_SYSTEM_COLOURS[SYSTEM_COLOUR_COUNT] = {
    rgb(0xC0, 0xC0, 0xC0), rgb(0x2A, 0x4A, 0x6A), rgb(0x0A, 0x24, 0x6A), rgb(0x80, 0x80, 0x80),
    rgb(0xD4, 0xD0, 0xC8), rgb(0xFF, 0xFF, 0xFF), rgb(0x00, 0x00, 0x00), rgb(0x00, 0x00, 0x00),
    rgb(0x00, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF), rgb(0xD4, 0xD0, 0xC8), rgb(0xD4, 0xD0, 0xC8),
    rgb(0x80, 0x80, 0x80), rgb(0x0A, 0x24, 0x6A), rgb(0xFF, 0xFF, 0xFF), rgb(0xD4, 0xD0, 0xC8),
    rgb(0x80, 0x80, 0x80), rgb(0x80, 0x80, 0x80), rgb(0x00, 0x00, 0x00), rgb(0xD4, 0xD0, 0xC8),
    rgb(0xFF, 0xFF, 0xFF), rgb(0x40, 0x40, 0x40), rgb(0xD4, 0xD0, 0xC8), rgb(0x00, 0x00, 0x00),
    rgb(0xFF, 0xFF, 0xE1), rgb(0xB5, 0xB5, 0xB5), rgb(0x00, 0x00, 0x80), rgb(0xA6, 0xCA, 0xF0),
    rgb(0xC0, 0xC0, 0xC0), rgb(0x0A, 0x24, 0x6A), rgb(0xD4, 0xD0, 0xC8)};
// Filled lazily: sysColourLocked loads the defaults the first time, unless resetSysColours has
// already run.
ColorRef systemColours[SYSTEM_COLOUR_COUNT];
bool systemColoursSet = false;

// traceCall appends only while traceOn is true; takeMessageTrace empties the list, and
// setMessageTrace(false) discards it.
bool traceOn = false;
std::vector<std::string> traceLines;

// Packs a palette entry as 0x00RRGGBB for the 32-bit window surfaces, e.g. red 0x12, green 0x34,
// blue 0x56 gives 0x123456. This order is the reverse of ColorRef, which keeps red in the low
// byte.
std::uint32_t pixelOf(const RgbQuad& entry) {
    return (static_cast<std::uint32_t>(entry.red) << 16) | (static_cast<std::uint32_t>(entry.green) << 8) | entry.blue;
}

}  // namespace

// None of these lookup helpers takes s.lock itself; every public call in this file that uses them
// holds it already.
BitmapObject* findBitmapLocked(std::uint32_t handle) {
    GdiObject* object = findObject(handle, ObjectKind::Bitmap);
    return object ? &object->bitmap : nullptr;
}

// On a miss it returns false and leaves *colour untouched, so callers should preset it. Polyline
// presets it to 0, so drawing with no pen gives black.
bool brushColourLocked(std::uint32_t handle, ColorRef* colour) {
    GdiObject* object = findObject(handle, ObjectKind::Brush);
    if (object) *colour = object->colour;
    return object != nullptr;
}

bool penColourLocked(std::uint32_t handle, ColorRef* colour) {
    GdiObject* object = findObject(handle, ObjectKind::Pen);
    if (object) *colour = object->colour;
    return object != nullptr;
}

// Yields -1 for anything that is not a font; FontHeight turns that into a height of 0.
int fontIdLocked(std::uint32_t handle) {
    GdiObject* object = findObject(handle, ObjectKind::Font);
    return object ? object->font : -1;
}

// Unknown handles are ignored, which covers slots still naming objects removed by resetGdiObjects.
void noteSelected(std::uint32_t handle, int delta) {
    auto it = objects.find(handle);
    if (it != objects.end()) it->second.selected += delta;
}

// Picks the palette entry closest by squared RGB distance, checking all 256 entries. ColorRef is
// decoded with red in the low byte, so 0x0000FF is pure red and matches an entry of (255,0,0) at
// distance 0.
std::uint8_t nearestIndex(const BitmapObject& bitmap, ColorRef colour) {
    int red = static_cast<int>(colour & 0xFFu);
    int green = static_cast<int>((colour >> 8) & 0xFFu);
    int blue = static_cast<int>((colour >> 16) & 0xFFu);
    int best = 0;
    // The -1 sentinel makes entry 0 the first candidate. The strict < below keeps the lowest index
    // when two entries tie.
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const RgbQuad& entry = bitmap.colours[i];
        long dr = entry.red - red;
        long dg = entry.green - green;
        long db = entry.blue - blue;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// nextObject is left as it is, so handles issued afterwards still never repeat earlier ones.
// Contexts can keep old handles in their slots, and later lookups of those handles fail.
void resetGdiObjects() { objects.clear(); }

// An index outside the table yields 0 (black) rather than an error.
ColorRef sysColourLocked(int index) {
    if (!systemColoursSet) resetSysColours();
    return index >= 0 && index < SYSTEM_COLOUR_COUNT ? systemColours[index] : 0;
}

// Overwrites every entry, including any set through SetSysColors.
void resetSysColours() {
    std::copy(std::begin(DEFAULT_SYSTEM_COLOURS), std::end(DEFAULT_SYSTEM_COLOURS), systemColours);
    systemColoursSet = true;
}

// Writes one line per call as hex window, four-digit message, wParam and lParam, e.g. window
// 0x1234, message 0x0F and zero parameters give "1234 000F 0 0". snprintf truncates anything past
// the 96-byte buffer.
void traceCall(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!traceOn) return;
    char line[96];
    std::snprintf(line, sizeof line, "%X %04X %llX %llX", window, message, static_cast<unsigned long long>(wParam),
                  static_cast<unsigned long long>(lParam));
    traceLines.emplace_back(line);
}

void normaliseZOrderLocked(Store& s) {
    // The stable partition moves topmost windows to the end and keeps the order inside each band.
    // The later end of zOrder is the upper one. Ids with no window count as non-topmost.
    std::stable_partition(s.zOrder.begin(), s.zOrder.end(), [&](Hwnd id) {
        Window* w = findWindow(id);
        return !(w && w->topmost);
    });
    // An owned popup stays above its owner (within its band).
    for (std::size_t pass = 0; pass < s.zOrder.size(); ++pass) {
        // Each pass moves at most one popup and then rescans from the start. The loop ends early
        // once a pass moves nothing, and it never runs more passes than there are entries.
        bool moved = false;
        for (std::size_t i = 0; i < s.zOrder.size() && !moved; ++i) {
            Window* w = findWindow(s.zOrder[i]);
            // Children and windows with parent 0 are skipped. Only a popup that sits before
            // (below) its owner is a candidate, because the owner is searched for after index i.
            if (!w || (w->style & WS_CHILD) || w->parent == 0) continue;
            auto owner = std::find(s.zOrder.begin() + static_cast<std::ptrdiff_t>(i) + 1, s.zOrder.end(), w->parent);
            Window* ownerWindow = findWindow(w->parent);
            // An owner in the other band is left alone, so this step never undoes the topmost
            // partition.
            if (owner == s.zOrder.end() || !ownerWindow || ownerWindow->topmost != w->topmost) continue;
            Hwnd id = s.zOrder[i];
            std::size_t ownerIndex = static_cast<std::size_t>(owner - s.zOrder.begin());
            // Erasing shifts the owner down to ownerIndex - 1, so inserting at ownerIndex lands
            // the popup directly above its owner.
            s.zOrder.erase(s.zOrder.begin() + static_cast<std::ptrdiff_t>(i));
            s.zOrder.insert(s.zOrder.begin() + static_cast<std::ptrdiff_t>(ownerIndex), id);
            moved = true;
        }
        if (!moved) break;
    }
    s.desktopDirty = true;
}

}  // namespace detail

using namespace detail;

// Makes an 8-bit indexed bitmap with one byte per pixel and rows width bytes apart with no
// padding. The pixels start at index 0.
Hbitmap CreateDIBSection8(int width, int height, const RgbQuad* colours, std::uint8_t** bits) {
    if (width <= 0 || height <= 0) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    GdiObject object;
    object.kind = ObjectKind::Bitmap;
    object.bitmap.width = width;
    object.bitmap.height = height;
    // The product is taken in size_t so width*height cannot overflow int.
    object.bitmap.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // When colours is given it must hold 256 entries; when it is null, the table keeps
    // BitmapObject's defaults.
    if (colours) std::copy(colours, colours + 256, object.bitmap.colours);
    std::uint32_t handle = addObject(std::move(object));
    // *bits points into the map node's own vector, so it stays valid until the bitmap is deleted
    // or resetGdiObjects runs.
    if (bits) *bits = findBitmapLocked(handle)->pixels.data();
    return handle;
}

// Any of the out pointers may be null and is then skipped; the call fails only for a handle that
// is not a bitmap.
bool GetDIBSectionInfo(Hbitmap bitmap, int* width, int* height, std::uint8_t** bits) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    BitmapObject* b = findBitmapLocked(bitmap);
    if (!b) return false;
    if (width) *width = b->width;
    if (height) *height = b->height;
    if (bits) *bits = b->pixels.data();
    return true;
}

// The context argument is ignored; every call allocates a new context.
Hdc CreateCompatibleDC(Hdc) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return allocateContext(0, Rect{}, true);
}

// Only memory contexts can be deleted here; window contexts and unknown handles return false.
bool DeleteDC(Hdc hdc) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    if (!dc || !dc->memory) return false;
    releaseContextLocked(*dc);
    return true;
}

// Returns the object the slot held before, or 0 if it was empty; 0 is also the failure value.
// Re-selecting the object already in the slot returns it without touching any counts.
Hgdiobj SelectObject(Hdc hdc, Hgdiobj object) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    auto it = objects.find(object);
    if (!dc || it == objects.end()) return 0;
    std::uint32_t* slot = nullptr;
    switch (it->second.kind) {
    case ObjectKind::Bitmap:
        // Bitmaps can be selected only into memory contexts.
        if (!dc->memory) return 0;
        slot = &dc->bitmap;
        break;
    case ObjectKind::Brush: slot = &dc->brush; break;
    case ObjectKind::Pen: slot = &dc->pen; break;
    case ObjectKind::Font: slot = &dc->font; break;
    }
    std::uint32_t previous = *slot;
    if (previous == object) return previous;
    if (previous != 0) noteSelected(previous, -1);
    *slot = object;
    noteSelected(object, 1);
    // Selecting a bitmap resets the context's clip to the whole bitmap.
    if (it->second.kind == ObjectKind::Bitmap) dc->clip = Rect{0, 0, it->second.bitmap.width, it->second.bitmap.height};
    return previous;
}

// An object still selected anywhere cannot be deleted. Select the handle SelectObject returned
// back into the context first, or delete the memory context.
bool DeleteObject(Hgdiobj object) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = objects.find(object);
    if (it == objects.end() || it->second.selected > 0) return false;
    objects.erase(it);
    return true;
}

bool IsGdiObject(Hgdiobj object) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return objects.count(object) != 0;
}

// Works on the bitmap selected into a memory context.
unsigned SetDIBColorTable(Hdc hdc, unsigned first, unsigned count, const RgbQuad* colours) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    BitmapObject* bitmap = dc && dc->memory ? findBitmapLocked(dc->bitmap) : nullptr;
    if (!bitmap || !colours || first >= 256) return 0;
    // Clamps the range to the table, e.g. first 250 with count 10 copies 6 entries and returns 6.
    count = std::min(count, 256u - first);
    std::copy(colours, colours + count, bitmap->colours + first);
    s.desktopDirty = true;
    return count;
}

// Same clamping as SetDIBColorTable. Reading does not flag the desktop.
unsigned GetDIBColorTable(Hdc hdc, unsigned first, unsigned count, RgbQuad* colours) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    BitmapObject* bitmap = dc && dc->memory ? findBitmapLocked(dc->bitmap) : nullptr;
    if (!bitmap || !colours || first >= 256) return 0;
    count = std::min(count, 256u - first);
    std::copy(bitmap->colours + first, bitmap->colours + first + count, colours);
    return count;
}

// The source must be a memory context with a bitmap selected. A memory destination receives raw
// palette indices; a window destination receives colours converted through the source palette.
bool BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX, int sourceY) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* from = contextOf(source);
    DrawingContext* to = contextOf(destination);
    BitmapObject* bitmap = from && from->memory ? findBitmapLocked(from->bitmap) : nullptr;
    if (!bitmap || !to || width <= 0 || height <= 0) return false;
    // Clip to the source bitmap, moving the destination along.
    Rect sourceArea = intersect(Rect{sourceX, sourceY, sourceX + width, sourceY + height},
                                Rect{0, 0, bitmap->width, bitmap->height});
    // A request lying wholly outside the bitmap copies nothing, but it still succeeds.
    if (rectEmpty(sourceArea)) return true;
    // The destination moves by however much was trimmed from the source's left or top edge, e.g.
    // sourceX -3 with width 10 on a 5-pixel bitmap copies 5 columns to x+3.
    int dx = x + (sourceArea.left - sourceX);
    int dy = y + (sourceArea.top - sourceY);
    int w = sourceArea.right - sourceArea.left;
    int h = sourceArea.bottom - sourceArea.top;
    if (to->memory) {
        BitmapObject* target = findBitmapLocked(to->bitmap);
        if (!target) return false;
        Rect area = intersect(Rect{dx, dy, dx + w, dy + h}, Rect{0, 0, target->width, target->height});
        // Copies raw indices; no matching between the two bitmaps' palettes is done. Source row =
        // sourceArea.top + (row - dy). This path returns without flagging the desktop.
        for (int row = area.top; row < area.bottom; ++row) {
            const std::uint8_t* in = bitmap->pixels.data() +
                                     static_cast<std::size_t>(sourceArea.top + row - dy) * static_cast<std::size_t>(bitmap->width) +
                                     (sourceArea.left + area.left - dx);
            std::copy(in, in + (area.right - area.left),
                      target->pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(target->width) + area.left);
        }
        return true;
    }
    int originX = 0;
    int originY = 0;
    Rect clip;
    // The returned window's surface holds the pixels; originX/originY offset the context within
    // it, and clip bounds the drawing.
    Window* top = contextTarget(*to, &originX, &originY, &clip);
    if (!top || top->surface.empty()) return false;
    int surfaceW = top->rect.right - top->rect.left;
    int surfaceH = top->rect.bottom - top->rect.top;
    Rect area = intersect(intersect(Rect{dx + originX, dy + originY, dx + originX + w, dy + originY + h}, clip),
                          Rect{0, 0, surfaceW, surfaceH});
    Exclusions keep(*top, *to, clip);
    std::uint32_t table[256];
    // Converts each palette entry once up front, so the per-pixel loop is a single table lookup.
    for (int i = 0; i < 256; ++i) table[i] = pixelOf(bitmap->colours[i]);
    if (area.bottom > area.top && area.right > area.left) {
        const std::size_t rows = static_cast<std::size_t>(area.bottom - area.top);
        const std::size_t columns = static_cast<std::size_t>(area.right - area.left);
        // area is in surface coordinates; subtracting the origin and dy or dx maps its corner back
        // to the source pixel.
        const std::uint8_t* in = bitmap->pixels.data() +
                                 static_cast<std::size_t>(sourceArea.top + area.top - dy - originY) *
                                     static_cast<std::size_t>(bitmap->width) +
                                 (sourceArea.left + area.left - dx - originX);
        std::uint32_t* out = top->surface.data() + static_cast<std::size_t>(area.top) * static_cast<std::size_t>(surfaceW) + area.left;
        // Whole rows back to back in both are one run.
        if (static_cast<int>(columns) == bitmap->width && static_cast<int>(columns) == surfaceW)
            convertIndexed(in, columns * rows, table, out);
        else
            convertIndexedRows(in, static_cast<std::size_t>(bitmap->width), columns, rows, table, out,
                               static_cast<std::size_t>(surfaceW));
    }
    // Only drawing onto a window surface sets the dirty flag here.
    s.desktopDirty = true;
    return true;
}

// Scales by nearest neighbour. The source rectangle is not clipped first; pixels that map outside
// the bitmap are skipped, leaving the destination unchanged there.
bool StretchBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* from = contextOf(source);
    DrawingContext* to = contextOf(destination);
    BitmapObject* bitmap = from && from->memory ? findBitmapLocked(from->bitmap) : nullptr;
    if (!bitmap || !to || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
    // Nearest source pixel of destination pixel (dx, dy) counted from the rectangle's corner.
    auto sourceColumn = [&](int dx) { return sourceX + static_cast<int>(static_cast<long long>(dx) * sourceWidth / width); };
    auto sourceRow = [&](int dy) { return sourceY + static_cast<int>(static_cast<long long>(dy) * sourceHeight / height); };
    auto inBitmap = [&](int sx, int sy) { return sx >= 0 && sy >= 0 && sx < bitmap->width && sy < bitmap->height; };
    if (to->memory) {
        BitmapObject* target = findBitmapLocked(to->bitmap);
        if (!target) return false;
        // Memory destination: copies raw indices pixel by pixel within the target's bounds,
        // without flagging the desktop.
        Rect area = intersect(Rect{x, y, x + width, y + height}, Rect{0, 0, target->width, target->height});
        for (int row = area.top; row < area.bottom; ++row)
            for (int column = area.left; column < area.right; ++column) {
                int sx = sourceColumn(column - x);
                int sy = sourceRow(row - y);
                if (!inBitmap(sx, sy)) continue;
                target->pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(target->width) + column] =
                    bitmap->pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap->width) + sx];
            }
        return true;
    }
    int originX = 0;
    int originY = 0;
    Rect clip;
    Window* top = contextTarget(*to, &originX, &originY, &clip);
    if (!top || top->surface.empty()) return false;
    int surfaceW = top->rect.right - top->rect.left;
    int surfaceH = top->rect.bottom - top->rect.top;
    Rect area = intersect(intersect(Rect{x + originX, y + originY, x + originX + width, y + originY + height}, clip),
                          Rect{0, 0, surfaceW, surfaceH});
    Exclusions keep(*top, *to, clip);
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = pixelOf(bitmap->colours[i]);
    // Source columns are the same for every row, so they are computed once per call.
    std::vector<int> columns(static_cast<std::size_t>(std::max(0, area.right - area.left)));
    for (int column = area.left; column < area.right; ++column)
        columns[static_cast<std::size_t>(column - area.left)] = sourceColumn(column - x - originX);
    for (int row = area.top; row < area.bottom; ++row) {
        // Rows mapping outside the bitmap are skipped whole.
        int sy = sourceRow(row - y - originY);
        if (sy < 0 || sy >= bitmap->height) continue;
        const std::uint8_t* in = bitmap->pixels.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap->width);
        std::uint32_t* out = top->surface.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(surfaceW);
        for (int column = area.left; column < area.right; ++column) {
            int sx = columns[static_cast<std::size_t>(column - area.left)];
            if (sx >= 0 && sx < bitmap->width) out[column] = table[in[sx]];
        }
    }
    s.desktopDirty = true;
    return true;
}

// Only the low 24 bits are kept, so a high byte in the colour is dropped; CreatePen does the same.
Hbrush CreateSolidBrush(ColorRef colour) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    GdiObject object;
    object.kind = ObjectKind::Brush;
    object.colour = colour & 0xFFFFFFu;
    return addObject(std::move(object));
}

Hpen CreatePen(ColorRef colour) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    GdiObject object;
    object.kind = ObjectKind::Pen;
    object.colour = colour & 0xFFFFFFu;
    return addObject(std::move(object));
}

// The pen colour is read under the lock, and then each pixel is drawn by its own FillRect call
// with the lock released.
bool Polyline(Hdc hdc, const Point* points, int count) {
    if (!points || count < 2) return false;
    ColorRef colour = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        DrawingContext* dc = contextOf(hdc);
        if (!dc) return false;
        if (dc->pen != 0) penColourLocked(dc->pen, &colour);
    }
    // Steps each segment with the integer error method. For (0,0) to (3,1) it draws (0,0), (1,0)
    // and (2,1). The final point of the last segment is never drawn, and a segment whose two
    // points are equal draws nothing.
    for (int i = 0; i + 1 < count; ++i) {
        int x0 = points[i].x;
        int y0 = points[i].y;
        int x1 = points[i + 1].x;
        int y1 = points[i + 1].y;
        int dx = std::abs(x1 - x0);
        int dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1;
        int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        // Each segment stops short of its end point, which the next one starts from.
        while (x0 != x1 || y0 != y1) {
            // The first failing pixel ends the call with false; pixels already drawn stay drawn.
            if (!FillRect(hdc, Rect{x0, y0, x0 + 1, y0 + 1}, colour)) return false;
            int twice = 2 * error;
            if (twice >= dy) error += dy, x0 += sx;
            if (twice <= dx) error += dx, y0 += sy;
        }
    }
    return true;
}

// Only height, weight and face are used. The font is opened before the lock is taken, and a result
// of 0 from fontOpen means failure.
Hfont CreateFont(int height, int, int, int, int weight, bool, const char* face) {
    int font = fontOpen(face, height, weight);
    if (font == 0) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    GdiObject object;
    object.kind = ObjectKind::Font;
    object.font = font;
    return addObject(std::move(object));
}

// A handle that is not a font gives 0. The height is read after the lock is released.
int FontHeight(Hfont font) {
    int id = -1;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        id = fontIdLocked(font);
    }
    return id < 0 ? 0 : fontCellHeightOf(id);
}

// Only DT_WORDBREAK, DT_SINGLELINE, DT_CALCRECT and DT_CENTER are read; other flags have no
// effect. Returns the total height drawn or measured.
int DrawText(Hdc hdc, const char* text, int length, Rect* rect, unsigned flags) {
    if (!text || !rect) return 0;
    // A negative length means the text runs up to its terminating NUL.
    if (length < 0) length = static_cast<int>(std::char_traits<char>::length(text));
    std::string all(text, static_cast<std::size_t>(length));
    // The extent of an empty string supplies the line height, so every line is the same height.
    int lineHeight = GetTextExtent(hdc, "", 0).cy;
    int boxWidth = rect->right - rect->left;
    std::vector<std::string> lines;
    // Without word breaking the whole text is one line, with any '\n' left inside it.
    if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE)) {
        lines.push_back(all);
    } else {
        // Break at spaces (and at line ends) to the box's width; a word wider
        // than the box stands alone on its line.
        std::size_t start = 0;
        // Each '\n' starts a new paragraph. A trailing '\n' and empty text each produce an empty
        // line, so empty text still measures one line high.
        while (start <= all.size()) {
            std::size_t end = all.find('\n', start);
            std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::string line;
            std::size_t at = 0;
            while (at <= paragraph.size()) {
                std::size_t space = paragraph.find(' ', at);
                std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
                // Runs of spaces give empty words, which are kept as extra spaces in the line.
                std::string tried = line.empty() ? word : line + " " + word;
                // A line is broken only when it already holds a word, so the first word of each
                // line is always accepted, however wide.
                if (!line.empty() && GetTextExtent(hdc, tried.data(), static_cast<int>(tried.size())).cx > boxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = tried;
                }
                if (space == std::string::npos) break;
                at = space + 1;
            }
            lines.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    int height = lineHeight * static_cast<int>(lines.size());
    // Measures without drawing: bottom is always set, but right is adjusted only when there is a
    // single line.
    if (flags & DT_CALCRECT) {
        rect->bottom = rect->top + height;
        if (lines.size() == 1) rect->right = rect->left + GetTextExtent(hdc, lines[0].data(), static_cast<int>(lines[0].size())).cx;
        return height;
    }
    int y = rect->top;
    for (const std::string& line : lines) {
        int width = GetTextExtent(hdc, line.data(), static_cast<int>(line.size())).cx;
        // Each line is centred on its own. A line wider than the box starts left of rect->left,
        // because boxWidth - width is then negative.
        int x = (flags & DT_CENTER) ? rect->left + (boxWidth - width) / 2 : rect->left;
        TextOut(hdc, x, y, line.data(), static_cast<int>(line.size()));
        y += lineHeight;
    }
    return height;
}

ColorRef GetSysColor(int index) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return sysColourLocked(index);
}

// Every index is checked before any entry is changed, so a failing call leaves the table as it
// was. A count of 0 with null arrays succeeds and still notifies.
bool SetSysColors(int count, const int* indexes, const ColorRef* colours) {
    if (count < 0 || (count > 0 && (!indexes || !colours))) return false;
    for (int i = 0; i < count; ++i)
        if (indexes[i] < 0 || indexes[i] >= SYSTEM_COLOUR_COUNT) return false;
    std::vector<Hwnd> topLevels;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Forces the defaults to load first, so entries not set here hold default values rather
        // than uninitialised ones.
        sysColourLocked(0);
        for (int i = 0; i < count; ++i) systemColours[indexes[i]] = colours[i] & 0xFFFFFFu;
        s.desktopDirty = true;
        // The window list is copied under the lock and the posts are made after it is released.
        topLevels = s.zOrder;
    }
    for (Hwnd window : topLevels) PostMessage(window, WM_SYSCOLORCHANGE, 0, 0);
    return true;
}

// Prints one line per window. Top-level windows appear in zOrder order at depth 0; WS_CHILD
// windows nest beneath their parent, two spaces per level. Owned popups are not nested, since they
// are top-level entries themselves.
std::string dumpWindowTree() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::string out;
    // The lambda takes itself as a parameter so it can recurse. The 512-byte buffer truncates long
    // titles.
    auto describe = [&](auto& self, Window& w, int depth, int z) -> void {
        Rect r;
        GetWindowRect(w.id, &r);
        char line[512];
        std::snprintf(line, sizeof line, "%*s%X %s \"%s\" id=%d rect=%d,%d,%d,%d visible=%d enabled=%d z=%d%s%s%s\n",
                      depth * 2, "", w.id, s.classes[w.classIndex].name.c_str(), w.title.c_str(), w.controlId, r.left,
                      r.top, r.right, r.bottom, w.visible ? 1 : 0, (w.style & WS_DISABLED) ? 0 : 1, z,
                      s.focus == w.id ? " focus" : "", s.capture == w.id ? " capture" : "",
                      s.active == w.id ? " active" : "");
        out += line;
        std::vector<Window*> children;
        // Every window is scanned at each level, and children are ordered by zRank; windows with
        // equal zRank keep the order of the scan.
        for (auto& [id, child] : s.windows)
            if (child.parent == w.id && (child.style & WS_CHILD) && !child.destroyed) children.push_back(&child);
        std::stable_sort(children.begin(), children.end(), [](Window* a, Window* b) { return a->zRank < b->zRank; });
        int childZ = 0;
        for (Window* child : children) self(self, *child, depth + 1, childZ++);
    };
    int z = 0;
    for (Hwnd id : s.zOrder)
        if (Window* w = findWindow(id)) describe(describe, *w, 0, z++);
    return out;
}

// Turning tracing on keeps any lines already buffered; turning it off discards them.
void setMessageTrace(bool on) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    traceOn = on;
    if (!on) traceLines.clear();
}

std::vector<std::string> takeMessageTrace() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<std::string> taken;
    // Swapping leaves the buffer empty while tracing stays on.
    taken.swap(traceLines);
    return taken;
}

// Acts only on WM_KEYDOWN aimed at the dialog or one of its descendants; every other message
// returns false, so the caller dispatches it normally.
bool IsDialogMessage(Hwnd dialog, Msg* message) {
    if (!message || message->message != WM_KEYDOWN || !IsWindow(dialog) || !isSelfOrDescendant(message->hwnd, dialog))
        return false;
    unsigned key = static_cast<unsigned>(message->wParam) & 0xFFu;
    if (key == VK_RETURN || key == VK_ESCAPE) {
        // Enter posts IDOK and Escape posts IDCANCEL, with the matching child's handle from
        // GetDlgItem as lParam.
        int id = key == VK_RETURN ? IDOK : IDCANCEL;
        PostMessage(dialog, WM_COMMAND, makeLong(static_cast<unsigned>(id), 0), static_cast<LPARAM>(GetDlgItem(dialog, id)));
        return true;
    }
    if (key != VK_TAB) return false;
    std::vector<Hwnd> stops;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Tab stops are the dialog's direct children that are visible, enabled and not destroyed,
        // taken in the order s.windows yields them.
        for (auto& [id, w] : s.windows)
            if (w.parent == dialog && (w.style & WS_CHILD) && !w.destroyed && w.visible && !(w.style & WS_DISABLED))
                stops.push_back(id);
    }
    // Tab is consumed even when there is nowhere to move focus.
    if (stops.empty()) return true;
    Hwnd focus = GetFocus();
    auto at = std::find(stops.begin(), stops.end(), focus);
    // The high bit of the Shift state means the key is held, and Tab then moves backwards.
    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    std::size_t index = 0;
    // Focus wraps around at both ends, e.g. with 3 stops, going back from 0 gives (0+3-1)%3 = 2.
    // If focus is on none of the stops, forward goes to the first and back to the last.
    if (at != stops.end()) {
        std::size_t current = static_cast<std::size_t>(at - stops.begin());
        index = back ? (current + stops.size() - 1) % stops.size() : (current + 1) % stops.size();
    } else if (back) {
        index = stops.size() - 1;
    }
    SetFocus(stops[index]);
    return true;
}

// Returns the number of messages dispatched. It stops when the queue is empty or at the bound.
int pumpUntilIdle() {
    Msg message;
    int count = 0;
    // Bounded: a procedure that keeps invalidating itself must not hang the caller.
    while (count < 100000 && PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        // WM_QUIT is removed from the queue but neither dispatched nor counted.
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);
        DispatchMessage(&message);
        ++count;
    }
    return count;
}

}  // namespace plat
