// Drawing into windows: drawing contexts, the window frames (caption, menu bar,
// scroll bars), the open menu drop-down, and the composition of the desktop.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

// Drops one selection count on each selected bitmap, brush, pen and font, then frees the slot. The
// generation is left unchanged, so contextOf rejects an old handle through the used flag until the
// slot is reused with a new generation.
void releaseContextLocked(DrawingContext& dc) {
    for (std::uint32_t object : {dc.bitmap, dc.brush, dc.pen, dc.font})
        if (object != 0) noteSelected(object, -1);
    dc.used = false;
}

namespace {

constexpr std::uint32_t FACE_COLOUR = 0xD4D0C8;
constexpr std::uint32_t SHADOW_COLOUR = 0x404040;
constexpr std::uint32_t TRACK_COLOUR = 0xE8E8E8;
constexpr std::uint32_t THUMB_COLOUR = 0x9A9A9A;
constexpr std::uint32_t ACTIVE_CAPTION = 0x0A246A;
constexpr std::uint32_t INACTIVE_CAPTION = 0x808080;
constexpr std::uint32_t TEXT_BLACK = 0x000000;
constexpr std::uint32_t TEXT_WHITE = 0xFFFFFF;
constexpr std::uint32_t TEXT_GREY = 0x808080;
// Average character width used for layout when no font is available.
constexpr int FALLBACK_CHAR_WIDTH = 7;

// A fixed pool of contexts. A handle holds the slot index plus one in its low 12 bits and a
// generation above them.
std::array<DrawingContext, MAX_DRAWING_CONTEXTS> contexts;
std::uint32_t nextGeneration = 1;

int textWidth(const std::string& text) {
    int width = fontTextWidth(text.data(), static_cast<int>(text.size()));
    // A nonempty text that the font measures as 0 wide falls back to 7 pixels a character, so
    // "Edit" measures 28.
    return width > 0 || text.empty() ? width : FALLBACK_CHAR_WIDTH * static_cast<int>(text.size());
}

int surfaceWidth(const Window& top) { return top.rect.right - top.rect.left; }
int surfaceHeight(const Window& top) { return top.rect.bottom - top.rect.top; }

void fillSurface(Window& top, const Rect& area, const Rect& clip, std::uint32_t pixel) {
    // The fill is limited to the area, the clip and the surface bounds, so any rectangle may be
    // passed.
    Rect r = intersect(intersect(area, clip), Rect{0, 0, surfaceWidth(top), surfaceHeight(top)});
    if (rectEmpty(r) || top.surface.empty()) return;
    std::size_t width = static_cast<std::size_t>(surfaceWidth(top));
    for (int y = r.top; y < r.bottom; ++y) {
        // Rows are stored one after another, each as wide as the window's rectangle.
        std::uint32_t* row = top.surface.data() + static_cast<std::size_t>(y) * width;
        std::fill(row + r.left, row + r.right, pixel);
    }
}

void drawSurfaceText(Window& top, const Rect& clip, int x, int y, const std::string& text, std::uint32_t colour) {
    if (top.surface.empty()) return;
    fontDrawText(top.surface.data(), surfaceWidth(top), surfaceHeight(top), clip, x, y, text.data(),
                 static_cast<int>(text.size()), colour);
}

// A small filled triangle pointing up, down, left or right, centred in box.
void drawArrow(Window& top, const Rect& box, const Rect& clip, int direction, std::uint32_t colour) {
    // The four rows are 1, 3, 5 and 7 pixels across. For "up", row 0 sits at cy-2 covering cx
    // only, and row 3 sits at cy+1 covering cx-3 to cx+3.
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        Rect line;
        switch (direction) {
        case 0: line = Rect{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}; break;   // up
        case 1: line = Rect{cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i}; break;   // down
        case 2: line = Rect{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}; break;   // left
        default: line = Rect{cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}; break;  // right
        }
        fillSurface(top, line, clip, colour);
    }
}

void drawBox(Window& top, const Rect& box, const Rect& clip, std::uint32_t face) {
    // The three fills give a raised look: a 1-pixel white edge at the top and left, a shadow edge
    // at the bottom and right, and the face inside.
    fillSurface(top, box, clip, SHADOW_COLOUR);
    fillSurface(top, Rect{box.left, box.top, box.right - 1, box.bottom - 1}, clip, TEXT_WHITE);
    fillSurface(top, Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, clip, face);
}

// The part of the window's rectangle that shows in its top-level surface.
Rect clipInSurface(Window& window, int depth = 0) {
    // Gives the window's rectangle in the coordinates of its top-level surface. For a child window
    // this is cut to the parent's client area and then, recursively, to the part of the parent
    // that shows.
    int x = 0;
    int y = 0;
    Window* top = topLevelOf(window, &x, &y);
    Rect own{x, y, x + (window.rect.right - window.rect.left), y + (window.rect.bottom - window.rect.top)};
    // A top-level window is limited only by its own surface; the depth cap of 64 stops long or
    // looping parent chains.
    if (top == &window || depth > 64) return intersect(own, Rect{0, 0, surfaceWidth(*top), surfaceHeight(*top)});
    Window* parent = findWindow(window.parent);
    // If the parent is gone, the child's own rectangle is used without clipping.
    if (!parent) return own;
    int px = 0;
    int py = 0;
    topLevelOf(*parent, &px, &py);
    Layout parentLayout = layoutOf(*parent);
    Rect parentClient{px + parentLayout.client.left, py + parentLayout.client.top, px + parentLayout.client.right,
                      py + parentLayout.client.bottom};
    return intersect(own, intersect(parentClient, clipInSurface(*parent, depth + 1)));
}

}  // namespace

DrawingContext* contextOf(Hdc hdc) {
    // Splits the handle. For example, 0x3002 has slot bits 0x002, giving contexts[1], and
    // generation 3. A free slot or a generation mismatch gives null.
    std::uint32_t index = (hdc & 0xFFFu);
    if (index == 0 || index > MAX_DRAWING_CONTEXTS) return nullptr;
    DrawingContext& dc = contexts[index - 1];
    if (!dc.used || dc.generation != (hdc >> 12)) return nullptr;
    return &dc;
}

Hdc allocateContext(Hwnd window, const Rect& clip, bool memory) {
    // Takes the first free slot and resets it to defaults before filling it in.
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        DrawingContext& dc = contexts[i];
        if (dc.used) continue;
        dc = DrawingContext{};
        dc.used = true;
        dc.generation = nextGeneration;
        // Generations wrap within 20 bits and skip 0, so shifting left by 12 still fits in 32
        // bits. A valid handle is never 0 because the slot part is at least 1; 0 is returned only
        // when every slot is taken.
        nextGeneration = (nextGeneration + 1) & 0xFFFFFu;
        if (nextGeneration == 0) nextGeneration = 1;
        dc.window = window;
        dc.memory = memory;
        dc.clip = clip;
        return (dc.generation << 12) | static_cast<std::uint32_t>(i + 1);
    }
    return 0;
}

// Where a context draws: the top-level window, the client origin in its
// surface, and the clip in surface coordinates.
Window* contextTarget(DrawingContext& dc, int* originX, int* originY, Rect* clip) {
    // Memory contexts draw into a bitmap, not a window, so they have no target here.
    if (dc.memory) return nullptr;
    Window* window = findWindow(dc.window);
    if (!window) return nullptr;
    int x = 0;
    int y = 0;
    Window* top = topLevelOf(*window, &x, &y);
    Layout layout = layoutOf(*window);
    *originX = x + layout.client.left;
    *originY = y + layout.client.top;
    Rect client{*originX, *originY, x + layout.client.right, y + layout.client.bottom};
    // The context's clip is in client coordinates, so it is shifted by the client origin and then
    // cut to the client area and to the window's visible part.
    Rect dcClip{dc.clip.left + *originX, dc.clip.top + *originY, dc.clip.right + *originX, dc.clip.bottom + *originY};
    *clip = intersect(intersect(client, dcClip), clipInSurface(*window));
    return top;
}

// Saves, before drawing, the surface pixels of visible child windows that sit above the drawing
// window, or above any of its ancestors, among their siblings (higher zRank) and overlap the clip.
// The destructor writes them back, so drawing through this context does not overwrite windows
// stacked above it.
Exclusions::Exclusions(Window& top, const DrawingContext& dc, const Rect& clip) : top_(top) {
    Window* current = findWindow(dc.window);
    int width = surfaceWidth(top);
    for (int depth = 0; current && (current->style & WS_CHILD) && current->parent != 0 && depth < 64; ++depth) {
        Window* parent = findWindow(current->parent);
        if (!parent) break;
        int px = 0;
        int py = 0;
        topLevelOf(*parent, &px, &py);
        Layout layout = layoutOf(*parent);
        for (auto& [id, sibling] : store().windows) {
            if (sibling.parent != parent->id || !(sibling.style & WS_CHILD) || sibling.destroyed || !sibling.visible ||
                sibling.zRank <= current->zRank)
                continue;
            // A sibling's place in the surface is the parent's offset plus the parent's client
            // origin plus the sibling's rectangle.
            int x = px + layout.client.left + sibling.rect.left;
            int y = py + layout.client.top + sibling.rect.top;
            Rect area = intersect(Rect{x, y, x + (sibling.rect.right - sibling.rect.left), y + (sibling.rect.bottom - sibling.rect.top)},
                                  clip);
            if (rectEmpty(area)) continue;
            std::vector<std::uint32_t> pixels;
            pixels.reserve(static_cast<std::size_t>(area.right - area.left) * static_cast<std::size_t>(area.bottom - area.top));
            for (int row = area.top; row < area.bottom; ++row) {
                const std::uint32_t* in = top.surface.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
                pixels.insert(pixels.end(), in + area.left, in + area.right);
            }
            saved_.emplace_back(area, std::move(pixels));
        }
        current = parent;
    }
}

Exclusions::~Exclusions() {
    int width = surfaceWidth(top_);
    // Restored in reverse, so where saved areas overlap the first copy wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        const Rect& area = it->first;
        const std::uint32_t* in = it->second.data();
        int span = area.right - area.left;
        for (int row = area.top; row < area.bottom; ++row, in += span)
            std::copy(in, in + span, top_.surface.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + area.left);
    }
}

void resizeSurface(Window& window) {
    std::size_t width = static_cast<std::size_t>(std::max(0, window.rect.right - window.rect.left));
    std::size_t height = static_cast<std::size_t>(std::max(0, window.rect.bottom - window.rect.top));
    // A window that only moves keeps its picture; a new size is painted anew.
    if (window.surfaceColumns == width && window.surface.size() == width * height) return;
    // A zero-filled buffer replaces the old one, so the window is black until it is repainted.
    std::vector<std::uint32_t> fresh(width * height, 0);
    window.surface.swap(fresh);
    window.surfaceColumns = width;
}

// Puts the two arrow buttons, each SCROLL_BAR_SIZE long and clamped into the area, at the ends of
// the bar. The thumb slides over the track between them in proportion to the position.
void scrollBarParts(const Rect& area, bool vertical, const ScrollState& state, Rect* lineUp, Rect* lineDown, Rect* thumb) {
    if (vertical) {
        *lineUp = Rect{area.left, area.top, area.right, std::min(area.bottom, area.top + SCROLL_BAR_SIZE)};
        *lineDown = Rect{area.left, std::max(area.top, area.bottom - SCROLL_BAR_SIZE), area.right, area.bottom};
    } else {
        *lineUp = Rect{area.left, area.top, std::min(area.right, area.left + SCROLL_BAR_SIZE), area.bottom};
        *lineDown = Rect{std::max(area.left, area.right - SCROLL_BAR_SIZE), area.top, area.right, area.bottom};
    }
    *thumb = Rect{};
    int trackStart = vertical ? lineUp->bottom : lineUp->right;
    int trackEnd = vertical ? lineDown->top : lineDown->left;
    // span is how far the thumb can travel. For example, with minimum 0, maximum 100, position 50
    // and span 80, the thumb starts 40 pixels into the track.
    int span = trackEnd - trackStart - SCROLL_THUMB_SIZE;
    // An empty range or a track shorter than the thumb leaves the thumb as an empty rectangle, and
    // painting then skips it.
    if (state.maximum <= state.minimum || span < 0) return;
    // In 64 bits: a range may span the whole of int.
    std::int64_t offset = (static_cast<std::int64_t>(state.position) - state.minimum) * span /
                          (static_cast<std::int64_t>(state.maximum) - state.minimum);
    int start = trackStart + static_cast<int>(offset);
    if (vertical)
        *thumb = Rect{area.left, start, area.right, start + SCROLL_THUMB_SIZE};
    else
        *thumb = Rect{start, area.top, start + SCROLL_THUMB_SIZE, area.bottom};
}

// Maps a pointer coordinate back to a scroll position, measuring from where the thumb's centre
// lies at the minimum. The offset is clamped to the track, so points beyond either end give the
// minimum or the maximum.
int scrollPositionAt(const Rect& area, bool vertical, const ScrollState& state, int coordinate) {
    int trackStart = (vertical ? area.top : area.left) + SCROLL_BAR_SIZE + SCROLL_THUMB_SIZE / 2;
    int span = (vertical ? area.bottom - area.top : area.right - area.left) - 2 * SCROLL_BAR_SIZE - SCROLL_THUMB_SIZE;
    if (span <= 0 || state.maximum <= state.minimum) return state.minimum;
    std::int64_t range = static_cast<std::int64_t>(state.maximum) - state.minimum;
    std::int64_t offset = std::clamp<std::int64_t>(coordinate - trackStart, 0, span);
    // Rounds to the nearest position. With range 10, span 100 and offset 25, (250 + 50) / 100
    // gives 3.
    return static_cast<int>(state.minimum + (offset * range + span / 2) / span);
}

// Title rectangles for the window's menu bar, in the same coordinates as window.rect. Each title
// is its text width plus 14 pixels of padding, laid left to right. The result is empty when the
// layout has no menu bar or the menu handle is unknown.
std::vector<Rect> menuBarItems(Window& window) {
    std::vector<Rect> items;
    Layout layout = layoutOf(window);
    if (layout.menuBar == 0) return items;
    auto it = store().menus.find(window.menu);
    if (it == store().menus.end()) return items;
    int x = window.rect.left + layout.frame + 2;
    int top = window.rect.top + layout.frame + layout.caption;
    for (const MenuItem& item : it->second.items) {
        int width = textWidth(item.text) + 14;
        items.push_back(Rect{x, top, x + width, top + layout.menuBar});
        x += width;
    }
    return items;
}

// Lays out the drop-down under bar title index and fills items with one row per entry. Separators
// are MENU_SEPARATOR_HEIGHT tall and other rows MENU_ITEM_HEIGHT. The width is at least 80, or the
// widest text plus 40. The returned box adds a 1-pixel border around the rows. It is empty when
// the index is out of range or the entry's drop-down handle is unknown.
Rect dropDownRect(Window& window, int index, std::vector<Rect>* items) {
    items->clear();
    std::vector<Rect> titles = menuBarItems(window);
    if (index < 0 || static_cast<std::size_t>(index) >= titles.size()) return Rect{};
    // The map is indexed safely here, because a nonempty title list means menuBarItems found this
    // menu.
    const Menu& bar = store().menus[window.menu];
    auto popupIt = store().menus.find(bar.items[static_cast<std::size_t>(index)].popup);
    if (popupIt == store().menus.end()) return Rect{};
    const Menu& popup = popupIt->second;
    int width = 80;
    for (const MenuItem& item : popup.items) width = std::max(width, textWidth(item.text) + 40);
    int y = titles[static_cast<std::size_t>(index)].bottom + 1;
    int left = titles[static_cast<std::size_t>(index)].left;
    for (const MenuItem& item : popup.items) {
        int height = (item.flags & MF_SEPARATOR) ? MENU_SEPARATOR_HEIGHT : MENU_ITEM_HEIGHT;
        items->push_back(Rect{left + 1, y, left + width - 1, y + height});
        y += height;
    }
    return Rect{left, titles[static_cast<std::size_t>(index)].bottom, left + width, y + 1};
}

// Paints the frame, caption, menu bar and scroll bars into the top-level surface at the window's
// offset, clipped to its visible part. The client area is left alone. Painting is skipped when the
// surface has no pixels.
void paintNonClient(Window& window) {
    int x = 0;
    int y = 0;
    Window* top = topLevelOf(window, &x, &y);
    if (top->surface.empty()) return;
    Layout layout = layoutOf(window);
    int width = window.rect.right - window.rect.left;
    int height = window.rect.bottom - window.rect.top;
    Rect clip = clipInSurface(window);
    if (layout.frame > 0) {
        // Only the ring of the frame: the client's pixels stay as painted.
        int f = layout.frame;
        const Rect bands[4] = {Rect{x, y, x + width, y + f}, Rect{x, y + height - f, x + width, y + height},
                               Rect{x, y + f, x + f, y + height - f}, Rect{x + width - f, y + f, x + width, y + height - f}};
        for (const Rect& band : bands) fillSurface(*top, band, clip, FACE_COLOUR);
        const Rect edges[4] = {Rect{x, y, x + width, y + 1}, Rect{x, y + height - 1, x + width, y + height},
                               Rect{x, y, x + 1, y + height}, Rect{x + width - 1, y, x + width, y + height}};
        for (const Rect& edge : edges) fillSurface(*top, edge, clip, SHADOW_COLOUR);
    }
    int cellHeight = fontCellHeight();
    if (layout.caption > 0) {
        Rect caption{x + layout.frame, y + layout.frame, x + width - layout.frame, y + layout.frame + layout.caption};
        // Only a top-level window that is the active one gets the active caption colour.
        bool active = store().active == window.id && !(window.style & WS_CHILD);
        fillSurface(*top, caption, clip, active ? ACTIVE_CAPTION : INACTIVE_CAPTION);
        // The title starts 4 pixels in and is centred vertically in the caption using the font's
        // cell height.
        drawSurfaceText(*top, intersect(caption, clip), caption.left + 4, caption.top + (layout.caption - cellHeight) / 2,
                        window.title, TEXT_WHITE);
    }
    if (layout.menuBar > 0) {
        Rect bar{x + layout.frame, y + layout.frame + layout.caption, x + width - layout.frame,
                 y + layout.frame + layout.caption + layout.menuBar};
        fillSurface(*top, bar, clip, FACE_COLOUR);
        const Menu& menu = store().menus[window.menu];
        std::vector<Rect> titles = menuBarItems(window);
        for (std::size_t i = 0; i < titles.size() && i < menu.items.size(); ++i) {
            // Title rectangles are shifted by the top-level window's origin into surface
            // coordinates. The 7 is half the 14 pixels of padding, which centres the text.
            int left = titles[i].left - top->rect.left + 7;
            int textTop = titles[i].top - top->rect.top + (layout.menuBar - cellHeight) / 2;
            drawSurfaceText(*top, intersect(bar, clip), left, textTop, menu.items[i].text,
                            (menu.items[i].flags & MF_GRAYED) ? TEXT_GREY : TEXT_BLACK);
        }
    }
    // The window's scroll state is indexed by SB_VERT or SB_HORZ, and a bar with an empty layout
    // rectangle is not drawn.
    for (int bar : {SB_VERT, SB_HORZ}) {
        const Rect& local = bar == SB_VERT ? layout.vscroll : layout.hscroll;
        if (rectEmpty(local)) continue;
        Rect area{x + local.left, y + local.top, x + local.right, y + local.bottom};
        fillSurface(*top, area, clip, TRACK_COLOUR);
        Rect lineUp, lineDown, thumb;
        scrollBarParts(area, bar == SB_VERT, window.scroll[bar], &lineUp, &lineDown, &thumb);
        drawBox(*top, lineUp, clip, FACE_COLOUR);
        drawBox(*top, lineDown, clip, FACE_COLOUR);
        drawArrow(*top, lineUp, clip, bar == SB_VERT ? 0 : 2, TEXT_BLACK);
        drawArrow(*top, lineDown, clip, bar == SB_VERT ? 1 : 3, TEXT_BLACK);
        if (!rectEmpty(thumb)) drawBox(*top, thumb, clip, THUMB_COLOUR);
    }
    store().desktopDirty = true;
}

// Fills the screen with the background colour, then copies each shown window's surface in zOrder
// sequence, so later windows cover earlier ones. The open drop-down is drawn straight into the
// screen pixels last.
void composeDesktop(std::uint32_t* pixels, int desktopWidth, int desktopHeight) {
    Store& s = store();
    const auto pitch = static_cast<std::size_t>(desktopWidth);
    std::fill(pixels, pixels + pitch * static_cast<std::size_t>(desktopHeight), toPixel(sysColourLocked(COLOR_BACKGROUND)));
    const Rect screen{0, 0, desktopWidth, desktopHeight};
    for (Hwnd id : s.zOrder) {
        Window* window = findWindow(id);
        if (!window || !window->visible || window->minimized || window->destroyed) continue;
        // The exclusive display's frame covers the screen where its window lies in the order.
        if (composeExclusive(id, pixels, desktopWidth, desktopHeight)) continue;
        if (window->surface.empty()) continue;
        // Only the on-screen part is copied; source rows and columns are offset by how far the
        // window extends above or left of the screen.
        Rect shown = intersect(window->rect, screen);
        int width = surfaceWidth(*window);
        for (int y = shown.top; y < shown.bottom; ++y) {
            const std::uint32_t* source = window->surface.data() +
                                          static_cast<std::size_t>(y - window->rect.top) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(shown.left - window->rect.left);
            std::copy(source, source + (shown.right - shown.left),
                      pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(shown.left));
        }
    }
    // The open drop-down lies over everything.
    Window* owner = findWindow(s.dropWindow);
    if (!owner) return;
    std::vector<Rect> items;
    // The drop-down box is clipped to the screen; an empty result, such as a bad index, draws
    // nothing.
    Rect box = intersect(dropDownRect(*owner, s.dropIndex, &items), screen);
    if (rectEmpty(box)) return;
    auto fillDesktop = [&](const Rect& area, std::uint32_t pixel) {
        Rect r = intersect(area, box);
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(r.left),
                      pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(r.right), pixel);
    };
    // A shadow border 1 pixel wide with the face colour inside.
    fillDesktop(box, SHADOW_COLOUR);
    fillDesktop(Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, FACE_COLOUR);
    const Menu& bar = s.menus[owner->menu];
    // Indexing by dropIndex is reached only after dropDownRect gave a nonempty box, which requires
    // the index to be in range.
    const Menu& popup = s.menus[bar.items[static_cast<std::size_t>(s.dropIndex)].popup];
    int cellHeight = fontCellHeight();
    for (std::size_t i = 0; i < items.size() && i < popup.items.size(); ++i) {
        const MenuItem& item = popup.items[i];
        const Rect& r = items[i];
        if (item.flags & MF_SEPARATOR) {
            int middle = (r.top + r.bottom) / 2;
            fillDesktop(Rect{r.left + 2, middle, r.right - 2, middle + 1}, TEXT_GREY);
            continue;
        }
        if (item.flags & MF_CHECKED) {
            // A check mark: a short stroke down and a long stroke up.
            int cx = r.left + 8;
            int cy = (r.top + r.bottom) / 2;
            // Three 2-pixel-tall steps going down and right, then five going up and right,
            // starting 3 pixels further right.
            for (int i2 = 0; i2 < 3; ++i2) fillDesktop(Rect{cx + i2, cy + i2 - 1, cx + i2 + 1, cy + i2 + 1}, TEXT_BLACK);
            for (int i2 = 0; i2 < 5; ++i2) fillDesktop(Rect{cx + 3 + i2, cy + 1 - i2, cx + 4 + i2, cy + 3 - i2}, TEXT_BLACK);
        }
        // Text starts 22 pixels in to leave room for the check mark, and is centred using
        // MENU_ITEM_HEIGHT; grayed or disabled items are drawn grey.
        fontDrawText(pixels, desktopWidth, desktopHeight, intersect(r, box), r.left + 22,
                     r.top + (MENU_ITEM_HEIGHT - cellHeight) / 2, item.text.data(), static_cast<int>(item.text.size()),
                     (item.flags & (MF_GRAYED | MF_DISABLED)) ? TEXT_GREY : TEXT_BLACK);
    }
}

// Frees the window's own contexts; memory contexts are kept.
void dropContextsOf(Hwnd window) {
    for (DrawingContext& dc : contexts)
        if (dc.used && !dc.memory && dc.window == window) releaseContextLocked(dc);
}

// Marks every slot free without releasing selections, since the objects themselves are reset next.
void resetPainting() {
    for (DrawingContext& dc : contexts) dc.used = false;
    resetGdiObjects();
    resetSysColours();
}

}  // namespace detail

using namespace detail;

// The paint area is the invalid area cut to the client, or empty if nothing is invalid. The
// invalid flags are cleared before WM_ERASEBKGND is sent, and the lock's block ends first. erase
// is reported true only when erasing was needed and the handler returned 0.
Hdc BeginPaint(Hwnd window, PaintStruct* paint) {
    if (!paint) return 0;
    Hdc hdc = 0;
    bool erase = false;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        Layout layout = layoutOf(*w);
        // The client rectangle in client coordinates, with its origin at 0,0.
        Rect client{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top};
        Rect area = w->invalid ? intersect(w->invalidArea, client) : Rect{};
        hdc = allocateContext(window, area, false);
        if (!hdc) return 0;
        erase = w->invalid && w->eraseNeeded;
        w->invalid = false;
        w->eraseNeeded = false;
        ++w->paintsBegun;
        paint->hdc = hdc;
        paint->paint = area;
    }
    paint->erase = erase && SendMessage(window, WM_ERASEBKGND, hdc, 0) == 0;
    return hdc;
}

bool EndPaint(Hwnd window, const PaintStruct* paint) {
    if (!paint) return false;
    // Only the context handle from the paint structure is used.
    return ReleaseDC(window, paint->hdc);
}

Hdc GetDC(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    Layout layout = layoutOf(*w);
    // The clip covers the whole client area, unlike BeginPaint's invalid area.
    return allocateContext(window, Rect{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top}, false);
}

bool ReleaseDC(Hwnd window, Hdc hdc) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    // Refuses memory contexts and contexts that belong to another window.
    if (!dc || dc->memory || dc->window != window) return false;
    releaseContextLocked(*dc);
    return true;
}

ColorRef SetTextColor(Hdc hdc, ColorRef colour) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    if (!dc) return 0;
    ColorRef old = dc->textColour;
    // Colours are masked to their low 24 bits, so any higher byte is dropped.
    dc->textColour = colour & 0xFFFFFFu;
    return old;
}

ColorRef SetBkColor(Hdc hdc, ColorRef colour) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    if (!dc) return 0;
    ColorRef old = dc->backColour;
    dc->backColour = colour & 0xFFFFFFu;
    return old;
}

int SetBkMode(Hdc hdc, int mode) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    // An unknown mode leaves the context unchanged and returns 0.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->backMode;
    dc->backMode = mode;
    return old;
}

// For a memory context, fills the selected bitmap with the palette index nearest the colour,
// clipped to the bitmap. For a window context, shifts the rectangle to the client origin and fills
// within the context clip while the Exclusions keep windows stacked above intact.
static bool fillContextLocked(DrawingContext* dc, const Rect& rect, ColorRef colour) {
    Store& s = store();
    if (!dc) return false;
    if (dc->memory) {
        BitmapObject* bitmap = findBitmapLocked(dc->bitmap);
        if (!bitmap) return false;
        Rect r = intersect(rect, Rect{0, 0, bitmap->width, bitmap->height});
        std::uint8_t index = nearestIndex(*bitmap, colour);
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(bitmap->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width) + r.left,
                        std::max(0, r.right - r.left), index);
        return true;
    }
    int originX = 0;
    int originY = 0;
    Rect clip;
    Window* top = contextTarget(*dc, &originX, &originY, &clip);
    if (!top) return false;
    Rect area{rect.left + originX, rect.top + originY, rect.right + originX, rect.bottom + originY};
    Exclusions keep(*top, *dc, clip);
    fillSurface(*top, area, clip, toPixel(colour));
    s.desktopDirty = true;
    return true;
}

bool FillRect(Hdc hdc, const Rect& rect, ColorRef colour) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return fillContextLocked(contextOf(hdc), rect, colour);
}

bool FillRectBrush(Hdc hdc, const Rect& rect, Hbrush brush) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    ColorRef colour = 0;
    if (!brushColourLocked(brush, &colour)) return false;
    return fillContextLocked(contextOf(hdc), rect, colour);
}

bool TextOut(Hdc hdc, int x, int y, const char* text, int length) {
    if (!text || length < 0) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    DrawingContext* dc = contextOf(hdc);
    if (!dc) return false;
    // Font 0 is used when no font is selected. A negative id from an unknown font object, or a
    // font with no cell height, makes the call fail.
    int font = dc->font != 0 ? fontIdLocked(dc->font) : 0;
    if (font < 0 || fontCellHeightOf(font) == 0) return false;
    int width = fontTextWidthOf(font, text, length);
    int height = fontCellHeightOf(font);
    if (dc->memory) {
        BitmapObject* bitmap = findBitmapLocked(dc->bitmap);
        if (!bitmap) return false;
        // In opaque mode the background box is filled first, through the same bitmap path.
        if (dc->backMode == OPAQUE) fillContextLocked(dc, Rect{x, y, x + width, y + height}, dc->backColour);
        Rect clip{0, 0, bitmap->width, bitmap->height};
        fontDrawText8(font, bitmap->pixels.data(), bitmap->width, bitmap->height, clip, x, y, text, length,
                      nearestIndex(*bitmap, dc->textColour));
        return true;
    }
    int originX = 0;
    int originY = 0;
    Rect clip;
    Window* top = contextTarget(*dc, &originX, &originY, &clip);
    if (!top) return false;
    Exclusions keep(*top, *dc, clip);
    if (dc->backMode == OPAQUE) {
        Rect cell{x + originX, y + originY, x + originX + width, y + originY + height};
        fillSurface(*top, cell, clip, toPixel(dc->backColour));
    }
    fontDrawTextOf(font, top->surface.data(), surfaceWidth(*top), surfaceHeight(*top), clip, x + originX, y + originY,
                   text, length, toPixel(dc->textColour));
    s.desktopDirty = true;
    return true;
}

Size GetTextExtent(Hdc hdc, const char* text, int length) {
    int font = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        DrawingContext* dc = contextOf(hdc);
        // An unknown selected font falls back to font 0.
        if (dc && dc->font != 0) font = std::max(0, fontIdLocked(dc->font));
    }
    // A null or empty text still reports the font's cell height, with width 0.
    if (!text || length <= 0) return Size{0, fontCellHeightOf(font)};
    return Size{fontTextWidthOf(font, text, length), fontCellHeightOf(font)};
}

std::vector<std::uint32_t> desktopPixels(Size* size) {
    const Size desktop = desktopSize();
    // The buffer is allocated before the lock is taken; composition happens under the lock.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desktop.cx) * static_cast<std::size_t>(desktop.cy));
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    composeDesktop(pixels.data(), desktop.cx, desktop.cy);
    if (size) *size = desktop;
    return pixels;
}

}  // namespace plat
