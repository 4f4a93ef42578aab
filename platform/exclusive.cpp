/*
 * Emulates a page-flipping display device for one 8-bit exclusive full-screen window and hands its
 * frames to the presenter. Every device call locks the one DisplayState, where a per-operation
 * table can force a result before anything else runs. Mode and level changes mark surfaces lost
 * until displayRestore clears them. Flips, primary fills and palette changes set frameWaiting and
 * wake the presenter, whose composeExclusive copies the primary, converts it through the palette
 * (with AVX-512 byte permutes when present) and letterbox-scales it. A 3D card's 16-bit frames
 * take priority for their window, and a separate system palette has its own lock.
 */
#include "platform/exclusive.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/window_internal.h"

namespace plat {

namespace {

// A forced result for one operation: its next `times` calls return `result` without running; 0
// turns forcing off.
struct Injected {
    DisplayResult result = DisplayResult::Ok;
    int times = 0;
};

// Sizes the device can offer. Their bits field is unused, since enumeration reports each size at 8
// bits and displaySetMode compares only width and height.
constexpr DisplayMode OFFERED_SIZES[] = {{320, 200, 0}, {320, 240, 0}, {512, 384, 0}, {640, 400, 0},
                                         {640, 480, 0}, {800, 600, 0}, {1024, 768, 0}};
constexpr int OFFERED_COUNT = static_cast<int>(sizeof OFFERED_SIZES / sizeof OFFERED_SIZES[0]);

// Everything below is guarded by `lock`, except `shown` (the presenter's copy,
// guarded by the window store's lock that composition holds).
struct DisplayState {
    std::mutex lock;
    // injected is indexed by DisplayOp; offered marks which OFFERED_SIZES entries are still
    // offered.
    std::array<Injected, static_cast<std::size_t>(DisplayOp::Count)> injected{};
    std::array<bool, OFFERED_COUNT> offered{};
    // Device objects created and not yet released; never below 0.
    int objects = 0;
    DisplayMode mode{DESKTOP_WIDTH, DESKTOP_HEIGHT, 32};
    // The window holding the exclusive level, 0 when none; modeBeforeExclusive is the mode put
    // back when that level is given up.
    Hwnd exclusive = 0;
    DisplayMode modeBeforeExclusive{};
    // primary means the primary/back pair exists. surfaceWidth and surfaceHeight are the mode's
    // size when the pair was made, which displayRestore compares with the current mode.
    bool primary = false;
    int surfaceWidth = 0, surfaceHeight = 0;
    std::vector<std::uint8_t> back;     // the back buffer
    std::vector<std::uint8_t> pending;  // the primary: flipped, not yet shown
    // Set by a mode change, by leaving the exclusive level or by iconifying; drawing calls answer
    // SurfaceLost until displayRestore clears them.
    bool lostPrimary = false, lostBack = false, lostOffscreen = false;
    // The offscreen surface's size comes from displayCreateOffscreen, but its pixels are caller
    // memory linked by displaySetOffscreenMemory. Until then offMemory stays null, and fills and
    // blits of it are refused.
    bool offscreen = false;
    int offWidth = 0, offHeight = 0;
    std::uint8_t* offMemory = nullptr;
    int offPitch = 0;
    // palette means a palette object exists; entries holds its 256 colours, shared by every
    // surface.
    bool palette = false;
    std::array<PaletteEntry, 256> entries{};
    // flips counts successful flips. frameFlipped keeps the presenter off new, zeroed surfaces
    // until a flip or primary fill shows something.
    std::uint32_t flips = 0;
    bool frameFlipped = false;  // a flip since the surfaces were made
};

// Built on first use as a function-local static, with every size offered.
DisplayState& state() {
    static DisplayState s;
    static bool initialised = [] {
        s.offered.fill(true);
        return true;
    }();
    (void)initialised;
    return s;
}

// Read by displayRestore under the display lock but written without it.
std::atomic<bool> iconified{false};
// The desktop's size, the mode's width (high half) and height (low half): read
// by composition without the display's lock.
std::atomic<std::uint64_t> desktopPacked{(static_cast<std::uint64_t>(DESKTOP_WIDTH) << 32) | DESKTOP_HEIGHT};
// Only stored and returned by the two functions below.
std::atomic<Hwnd> closeFallback{0};
// A flip or a palette change the presenter has not composed yet.
std::atomic<bool> frameWaiting{false};

// The presenter's copy of the primary (window store lock).
std::vector<std::uint8_t> shown;
// The size of the copy in shown, set together with it in composeExclusive.
int shownWidth = 0, shownHeight = 0;

// Returns the forced result and uses up one of its times, or nothing when the operation is not
// being forced.
std::optional<DisplayResult> injected(DisplayState& s, DisplayOp op) {
    Injected& entry = s.injected[static_cast<std::size_t>(op)];
    if (entry.times <= 0) return std::nullopt;
    --entry.times;
    return entry.result;
}

// A size is offered when an enabled entry matches both width and height; bits are ignored.
bool sizeOffered(const DisplayState& s, int width, int height) {
    for (int i = 0; i < OFFERED_COUNT; ++i)
        if (s.offered[static_cast<std::size_t>(i)] && OFFERED_SIZES[i].width == width && OFFERED_SIZES[i].height == height)
            return true;
    return false;
}

// Forgets the surfaces but keeps the mode, the exclusive window and the palette; the offscreen
// memory belongs to the caller and is only unlinked.
void dropSurfaces(DisplayState& s) {
    s.primary = false;
    s.offscreen = false;
    s.offMemory = nullptr;
    s.back.clear();
    s.pending.clear();
    s.lostPrimary = s.lostBack = s.lostOffscreen = false;
    s.frameFlipped = false;
}

// Packs each entry as 0x00RRGGBB and ignores its flags byte: red 255, green 128, blue 0 gives
// 0x00FF8000.
void tableOf(const std::array<PaletteEntry, 256>& entries, std::uint32_t* table) {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = entries[static_cast<std::size_t>(i)];
        table[i] = (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
    }
}

// Called with the display's lock held whenever the mode may have changed.
void modeChanged(const DisplayState& s) {
    // Width goes in the high 32 bits and height in the low ones, so one atomic load gives a
    // matching pair: 640×480 packs as (640 << 32) | 480.
    desktopPacked.store((static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.mode.width)) << 32) |
                        static_cast<std::uint32_t>(s.mode.height));
}

// The release store pairs with the acquire load in exclusiveFrameWaiting. Callers invoke this
// after their guard's scope ends, so presenterWake runs without the display lock.
void frameChanged() {
    frameWaiting.store(true, std::memory_order_release);
    detail::presenterWake();
}

}  // namespace

// Used inside a locked function body, so a forced result returns before any argument check or
// state change. Because it expands to a braceless if, it must stand as a statement of its own.
#define DISPLAY_INJECT(op)                                          \
    if (std::optional<DisplayResult> forced = injected(s, (op))) \
    return *forced

// displayQueryInterface succeeds only while at least one object counted here is outstanding.
DisplayResult displayCreateObject() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::CreateObject);
    ++s.objects;
    return DisplayResult::Ok;
}

DisplayResult displayQueryInterface() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::QueryInterface);
    return s.objects > 0 ? DisplayResult::Ok : DisplayResult::Other;
}

// A release with no objects outstanding is ignored.
void displayReleaseObject() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.objects > 0) --s.objects;
}

int displayObjectCount() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.objects;
}

DisplayResult displayGetMode(DisplayMode* mode) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::GetMode);
    if (mode) *mode = s.mode;
    return DisplayResult::Ok;
}

int displayBitsPerPixel() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.mode.bits;
}

// Lists only the enabled offered sizes, each at 8 bits. displaySetMode also accepts the desktop's
// own size, which this list does not add.
DisplayResult displayEnumModes(std::vector<DisplayMode>* modes) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::EnumModes);
    if (!modes) return DisplayResult::Other;
    modes->clear();
    for (int i = 0; i < OFFERED_COUNT; ++i)
        if (s.offered[static_cast<std::size_t>(i)])
            modes->push_back({OFFERED_SIZES[i].width, OFFERED_SIZES[i].height, 8});
    return DisplayResult::Ok;
}

DisplayResult displaySetCooperativeLevel(Hwnd window, unsigned flags) {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::SetCooperativeLevel);
        if (flags & DDSCL_EXCLUSIVE) {
            // The exclusive level needs both a window and the full-screen flag.
            if (!window || !(flags & DDSCL_FULLSCREEN)) return DisplayResult::Other;
            // The mode is saved only when the level is first taken, so a repeated exclusive call,
            // even for another window, keeps the mode from before the first one.
            if (!s.exclusive) s.modeBeforeExclusive = s.mode;
            s.exclusive = window;
        } else if (flags & DDSCL_NORMAL) {
            // Giving up the exclusive level puts back the mode it started from.
            if (s.exclusive) {
                s.mode = s.modeBeforeExclusive;
                modeChanged(s);
                if (s.primary) s.lostPrimary = s.lostBack = true;
                if (s.offscreen) s.lostOffscreen = true;
            }
            // Asking for the normal level with no exclusive holder is accepted and changes
            // nothing.
            s.exclusive = 0;
        } else {
            return DisplayResult::Other;
        }
    }
    frameChanged();
    return DisplayResult::Ok;
}

DisplayResult displaySetMode(int width, int height, int bits) {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::SetMode);
        // The desktop's own size is always accepted, even when it is not offered or has been
        // removed.
        if (!sizeOffered(s, width, height) && !(width == DESKTOP_WIDTH && height == DESKTOP_HEIGHT))
            return DisplayResult::Other;
        if (bits != 8 && bits != 16 && bits != 32) return DisplayResult::Other;
        // A true-colour desktop goes to 8 bits only for the exclusive window; a
        // 256-colour desktop keeps its depth at any size.
        if (bits == 8 && !s.exclusive && s.mode.bits != 8) return DisplayResult::Other;
        // Setting the current mode again loses nothing; any change of size or depth marks existing
        // surfaces lost.
        if (s.mode.width != width || s.mode.height != height || s.mode.bits != bits) {
            if (s.primary) s.lostPrimary = s.lostBack = true;
            if (s.offscreen) s.lostOffscreen = true;
        }
        s.mode = DisplayMode{width, height, bits};
        modeChanged(s);
    }
    frameChanged();
    return DisplayResult::Ok;
}

// The flipping pair needs the exclusive level and an 8-bit mode. Each buffer holds width × height
// bytes, one palette index per pixel, zeroed. A second create replaces both and clears their lost
// flags.
DisplayResult displayCreatePrimary() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::CreatePrimary);
    if (!s.exclusive || s.mode.bits != 8) return DisplayResult::Other;
    s.primary = true;
    s.surfaceWidth = s.mode.width;
    s.surfaceHeight = s.mode.height;
    std::size_t bytes = static_cast<std::size_t>(s.mode.width) * static_cast<std::size_t>(s.mode.height);
    s.back.assign(bytes, 0);
    s.pending.assign(bytes, 0);
    s.lostPrimary = s.lostBack = false;
    s.frameFlipped = false;
    return DisplayResult::Ok;
}

DisplayResult displayQueryPrimary() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::QueryPrimary);
    return s.primary ? DisplayResult::Ok : DisplayResult::Other;
}

DisplayResult displayGetAttached() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::GetAttached);
    return s.primary ? DisplayResult::Ok : DisplayResult::Other;
}

// Creating again resets the size and unlinks the memory, so displaySetOffscreenMemory must follow
// before the surface can be filled or blitted.
DisplayResult displayCreateOffscreen(int width, int height) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::CreateOffscreen);
    if (width <= 0 || height <= 0 || width > DISPLAY_MAX_WIDTH || height > DISPLAY_MAX_HEIGHT)
        return DisplayResult::Other;
    s.offscreen = true;
    s.offWidth = width;
    s.offHeight = height;
    s.offMemory = nullptr;
    s.offPitch = 0;
    s.lostOffscreen = false;
    return DisplayResult::Ok;
}

DisplayResult displayQueryOffscreen() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::QueryOffscreen);
    return s.offscreen ? DisplayResult::Ok : DisplayResult::Other;
}

DisplayResult displayGetSurfaceDesc(int* width, int* height) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::GetSurfaceDesc);
    if (!s.offscreen) return DisplayResult::Other;
    if (width) *width = s.offWidth;
    if (height) *height = s.offHeight;
    return DisplayResult::Ok;
}

// Pitch is in bytes, one per pixel, and may exceed the width. Only the pointer is kept, and fills
// and blits use it directly, so the memory must outlive the link.
DisplayResult displaySetOffscreenMemory(std::uint8_t* memory, int pitch) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::SetSurfaceDesc);
    if (!s.offscreen || !memory || pitch < s.offWidth) return DisplayResult::Other;
    if (s.lostOffscreen) return DisplayResult::SurfaceLost;
    s.offMemory = memory;
    s.offPitch = pitch;
    return DisplayResult::Ok;
}

void displayReleaseSurfaces() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    dropSurfaces(s);
}

DisplayResult displayCreatePalette(const PaletteEntry* entries) {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::CreatePalette);
        if (!entries) return DisplayResult::Other;
        std::copy(entries, entries + 256, s.entries.begin());
        s.palette = true;
    }
    frameChanged();
    return DisplayResult::Ok;
}

// Attaching only checks that a palette and the named surface exist; nothing is recorded, as every
// surface uses the one palette.
DisplayResult displaySetPalette(DisplaySurface surface) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(surface == DisplaySurface::Offscreen ? DisplayOp::SetOffscreenPalette : DisplayOp::SetPrimaryPalette);
    if (!s.palette) return DisplayResult::Other;
    if (surface == DisplaySurface::Offscreen ? !s.offscreen : !s.primary) return DisplayResult::Other;
    return DisplayResult::Ok;
}

// Replaces all 256 entries; the presenter uses them for the next frame it composes.
DisplayResult displaySetPaletteEntries(const PaletteEntry* entries) {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::SetPaletteEntries);
        if (!s.palette || !entries) return DisplayResult::Other;
        std::copy(entries, entries + 256, s.entries.begin());
    }
    frameChanged();
    return DisplayResult::Ok;
}

// The entries are kept, but displaySetPaletteEntries refuses until a palette is created again.
void displayReleasePalette() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.palette = false;
}

DisplayResult displayColourFill(DisplaySurface surface, std::uint8_t colour) {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::ColourFill);
        // Offscreen fills write offWidth bytes per row, so the padding beyond them in each pitch
        // is untouched, and they do not wake the presenter.
        if (surface == DisplaySurface::Offscreen) {
            if (!s.offscreen || !s.offMemory) return DisplayResult::Other;
            if (s.lostOffscreen) return DisplayResult::SurfaceLost;
            for (int y = 0; y < s.offHeight; ++y)
                std::memset(s.offMemory + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.offPitch), colour,
                            static_cast<std::size_t>(s.offWidth));
            return DisplayResult::Ok;
        }
        if (!s.primary) return DisplayResult::Other;
        bool lost = surface == DisplaySurface::Primary ? s.lostPrimary : s.lostBack;
        if (lost) return DisplayResult::SurfaceLost;
        std::vector<std::uint8_t>& pixels = surface == DisplaySurface::Primary ? s.pending : s.back;
        std::fill(pixels.begin(), pixels.end(), colour);
        // A back-buffer fill is not visible; a primary fill shows at once, as a flip does.
        if (surface == DisplaySurface::Back) return DisplayResult::Ok;
        s.frameFlipped = true;
    }
    frameChanged();
    return DisplayResult::Ok;
}

DisplayResult displayBltFast(int width, int height) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::BltFast);
    if (!s.primary || !s.offscreen || !s.offMemory) return DisplayResult::Other;
    if (s.lostBack || s.lostOffscreen) return DisplayResult::SurfaceLost;
    // The copy must fit both the offscreen surface and the back buffer, and it lands at the back
    // buffer's top-left corner.
    if (width <= 0 || height <= 0 || width > s.offWidth || height > s.offHeight || width > s.surfaceWidth ||
        height > s.surfaceHeight)
        return DisplayResult::Other;
    auto rowBytes = static_cast<std::size_t>(width);
    // When the copy spans the surface width and the offscreen pitch equals it, rows are back to
    // back in both and one memcpy covers them. Otherwise each row is copied at its own pitch.
    if (width == s.surfaceWidth && s.offPitch == width) {
        std::memcpy(s.back.data(), s.offMemory, rowBytes * static_cast<std::size_t>(height));
    } else {
        for (int y = 0; y < height; ++y)
            std::memcpy(s.back.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.surfaceWidth),
                        s.offMemory + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.offPitch), rowBytes);
    }
    return DisplayResult::Ok;
}

DisplayResult displayFlip() {
    DisplayState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        DISPLAY_INJECT(DisplayOp::Flip);
        if (!s.primary) return DisplayResult::Other;
        if (s.lostPrimary || s.lostBack) return DisplayResult::SurfaceLost;
        // The drawn back buffer becomes the primary, and the old primary becomes the next back
        // buffer, holding the frame before last.
        s.back.swap(s.pending);
        s.frameFlipped = true;
        ++s.flips;
    }
    frameChanged();
    return DisplayResult::Ok;
}

// Clears one surface's lost flag; refused while the display is iconified.
DisplayResult displayRestore(DisplaySurface surface) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DISPLAY_INJECT(DisplayOp::Restore);
    if (iconified.load()) return DisplayResult::Other;
    switch (surface) {
    case DisplaySurface::Primary:
        if (!s.primary) return DisplayResult::Other;
        // The surfaces come back at the size they were made; a mode of another size cannot hold them.
        if (s.surfaceWidth != s.mode.width || s.surfaceHeight != s.mode.height || !s.exclusive) return DisplayResult::Other;
        s.lostPrimary = false;
        break;
    case DisplaySurface::Back:
        if (!s.primary) return DisplayResult::Other;
        if (s.surfaceWidth != s.mode.width || s.surfaceHeight != s.mode.height || !s.exclusive) return DisplayResult::Other;
        s.lostBack = false;
        break;
    case DisplaySurface::Offscreen:
        // The offscreen surface has no size check, since its size does not depend on the mode.
        if (!s.offscreen) return DisplayResult::Other;
        s.lostOffscreen = false;
        break;
    }
    return DisplayResult::Ok;
}

Hwnd displayExclusiveWindow() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.exclusive;
}

std::uint32_t displayFlips() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.flips;
}

// The current primary converted through the palette at surface size, unscaled; false before the
// first flip or primary fill.
bool displayShownFrame(std::vector<std::uint32_t>* pixels, int* width, int* height) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.primary || !s.frameFlipped) return false;
    std::uint32_t table[256];
    tableOf(s.entries, table);
    if (pixels) {
        pixels->resize(s.pending.size());
        convertIndexed(s.pending.data(), s.pending.size(), table, pixels->data());
    }
    if (width) *width = s.surfaceWidth;
    if (height) *height = s.surfaceHeight;
    return true;
}

void displayLoseSurfaces() {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.primary) s.lostPrimary = s.lostBack = true;
    if (s.offscreen) s.lostOffscreen = true;
}

// Clearing the flag restores nothing; displayRestore is still needed for each surface.
void displaySetIconified(bool value) {
    iconified.store(value);
    // An iconified display loses its surfaces, as a task switch away from a full-screen mode does.
    if (value) displayLoseSurfaces();
}

bool displayIconified() { return iconified.load(); }

void setCloseFallbackWindow(Hwnd window) { closeFallback.store(window); }

Hwnd closeFallbackWindow() { return closeFallback.load(); }

// Replaces any earlier injection for the operation; times 0 stops forcing it.
void failDisplayOp(DisplayOp op, DisplayResult result, int times) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.injected[static_cast<std::size_t>(op)] = Injected{result, times};
}

// Removes the size from enumeration and from displaySetMode, except the desktop's size, which
// displaySetMode always accepts.
void displayRemoveMode(int width, int height) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (int i = 0; i < OFFERED_COUNT; ++i)
        if (OFFERED_SIZES[i].width == width && OFFERED_SIZES[i].height == height)
            s.offered[static_cast<std::size_t>(i)] = false;
}

// One atomic load, so width and height always come from the same mode without taking the lock.
Size desktopSize() {
    const std::uint64_t packed = desktopPacked.load();
    return Size{static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu)};
}

// Returns all display state to start-up values with the desktop at the given depth, and also
// resets the card frames, taking the card lock while holding the display lock.
void resetDisplay(int bits) {
    DisplayState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.injected.fill(Injected{});
    s.offered.fill(true);
    s.objects = 0;
    s.mode = DisplayMode{DESKTOP_WIDTH, DESKTOP_HEIGHT, bits};
    modeChanged(s);
    s.exclusive = 0;
    dropSurfaces(s);
    s.palette = false;
    s.entries.fill(PaletteEntry{});
    s.flips = 0;
    iconified.store(false);
    frameWaiting.store(false);
    closeFallback.store(0);
    resetCardFrames();
}

namespace {

// Four lookups per step, then the remainder one at a time; a count of 0 writes nothing.
void convertIndexedScalar(const std::uint8_t* source, std::size_t count, const std::uint32_t* table, std::uint32_t* out) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] = table[source[i]];
        out[i + 1] = table[source[i + 1]];
        out[i + 2] = table[source[i + 2]];
        out[i + 3] = table[source[i + 3]];
    }
    for (; i < count; ++i) out[i] = table[source[i]];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define Q71_HAVE_BYTE_PERMUTE 1
// 64 pixels a step with the processors' byte permutes: the table is split into
// four 256-byte planes (one per byte of the 32-bit entries); each plane is
// looked up for 64 indices by two 128-byte permutes and a blend on the index's
// top bit, and the four byte vectors are interleaved into 64 entries.
// The table's four byte planes, each in four 64-byte registers.
struct BytePlanes {
    // For each plane, low, lowNext, high and highNext hold entries 0-63, 64-127, 128-191 and
    // 192-255.
    __m512i low[4], high[4], lowNext[4], highNext[4];
};

// Plane p holds byte p of every entry, so in tableOf's layout plane 0 is blue and plane 2 is red.
// The planes are built on the stack with 64-byte alignment for the aligned loads.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void splitPlanes(const std::uint32_t* table,
                                                                                                BytePlanes& planesOut) {
    alignas(64) std::uint8_t planes[4][256];
    for (int i = 0; i < 256; ++i)
        for (int p = 0; p < 4; ++p) planes[p][i] = static_cast<std::uint8_t>(table[i] >> (8 * p));
    for (int p = 0; p < 4; ++p) {
        planesOut.low[p] = _mm512_load_si512(planes[p]);
        planesOut.lowNext[p] = _mm512_load_si512(planes[p] + 64);
        planesOut.high[p] = _mm512_load_si512(planes[p] + 128);
        planesOut.highNext[p] = _mm512_load_si512(planes[p] + 192);
    }
}

// _mm512_shuffle_i64x2 with every lane kept: the zero-masking form takes a
// defined pass-through vector where the plain one takes an undefined one
// (which gcc reports as maybe used uninitialized); the result is the same.
template <int Select>
__attribute__((target("avx512f"), always_inline)) inline __m512i shuffleLanes(__m512i a, __m512i b) {
    return _mm512_maskz_shuffle_i64x2(0xFF, a, b, Select);
}

// 64 pixels: each plane is looked up for 64 indices by two 128-byte permutes
// and a blend on the index's top bit, and the four byte vectors are
// interleaved into 64 entries.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void convert64(const std::uint8_t* source,
                                                                                             const BytePlanes& planes,
                                                                                             std::uint32_t* out) {
    __m512i index = _mm512_loadu_si512(source);
    // upper marks indices 128-255 by their top bit. Each two-register permute uses the index's low
    // seven bits, so index 200 takes byte 72 of the high pair, which is byte 8 of highNext, entry
    // 200.
    __mmask64 upper = _mm512_movepi8_mask(index);
    __m512i bytes[4];
    for (int p = 0; p < 4; ++p) {
        __m512i a = _mm512_permutex2var_epi8(planes.low[p], index, planes.lowNext[p]);
        __m512i b = _mm512_permutex2var_epi8(planes.high[p], index, planes.highNext[p]);
        bytes[p] = _mm512_mask_blend_epi8(upper, a, b);
    }
    // Within each 128-bit lane: bytes to 16-bit pairs, pairs to entries.
    __m512i pairs01Low = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
    __m512i pairs01High = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    __m512i pairs23Low = _mm512_unpacklo_epi8(bytes[2], bytes[3]);
    __m512i pairs23High = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
    __m512i r0 = _mm512_unpacklo_epi16(pairs01Low, pairs23Low);    // pixels 0-3 of each lane's 16
    __m512i r1 = _mm512_unpackhi_epi16(pairs01Low, pairs23Low);    // 4-7
    __m512i r2 = _mm512_unpacklo_epi16(pairs01High, pairs23High);  // 8-11
    __m512i r3 = _mm512_unpackhi_epi16(pairs01High, pairs23High);  // 12-15
    // Transpose the 4 x 4 grid of 128-bit lanes into pixel order.
    __m512i t0 = shuffleLanes<0x44>(r0, r1);
    __m512i t1 = shuffleLanes<0xEE>(r0, r1);
    __m512i t2 = shuffleLanes<0x44>(r2, r3);
    __m512i t3 = shuffleLanes<0xEE>(r2, r3);
    _mm512_storeu_si512(out, shuffleLanes<0x88>(t0, t2));
    _mm512_storeu_si512(out + 16, shuffleLanes<0xDD>(t0, t2));
    _mm512_storeu_si512(out + 32, shuffleLanes<0x88>(t1, t3));
    _mm512_storeu_si512(out + 48, shuffleLanes<0xDD>(t1, t3));
}

// Rows of `width` pixels with the processors' byte permutes, 64 pixels a
// step; the table is split into four 256-byte planes (one per byte of the
// 32-bit entries) once for all the rows.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convertRowsBytePermute(
    const std::uint8_t* source, std::size_t sourcePitch, std::size_t width, std::size_t rows, const std::uint32_t* table,
    std::uint32_t* out, std::size_t outPitch) {
    BytePlanes planes;
    splitPlanes(table, planes);
    // Each row's remainder below 64 pixels goes through the scalar loop.
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* in = source + row * sourcePitch;
        std::uint32_t* to = out + row * outPitch;
        std::size_t i = 0;
        for (; i + 64 <= width; i += 64) convert64(in + i, planes, to + i);
        convertIndexedScalar(in + i, width - i, table, to + i);
    }
}

// Checked once and cached; all three extensions are required, VBMI for the byte permutes.
bool bytePermuteAvailable() {
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available;
}
#endif

}  // namespace

// The whole run is one row, so a 320×200 frame passed as 64000 pixels takes the fast path, while a
// single 320-pixel row stays scalar.
void convertIndexed(const std::uint8_t* source, std::size_t count, const std::uint32_t* table, std::uint32_t* out) {
    convertIndexedRows(source, count, count, 1, table, out, count);
}

void convertIndexedRows(const std::uint8_t* source, std::size_t sourcePitch, std::size_t width, std::size_t rows,
                        const std::uint32_t* table, std::uint32_t* out, std::size_t outPitch) {
#ifdef Q71_HAVE_BYTE_PERMUTE
    // Splitting the table costs about as much as 256 pixels: little work stays scalar.
    if (width >= 64 && width * rows >= 1024 && bytePermuteAvailable()) {
        convertRowsBytePermute(source, sourcePitch, width, rows, table, out, outPitch);
        return;
    }
#endif
    // The scalar path, also the only one on builds without the permute code.
    for (std::size_t row = 0; row < rows; ++row)
        convertIndexedScalar(source + row * sourcePitch, width, table, out + row * outPitch);
}

namespace {

// The largest picture of a frame's shape that fits the output, centred.
struct FrameFit {
    int width = 0, height = 0, left = 0, top = 0;
};

// Fills the width first and falls back to the height; sizes must be positive. 320×200 into
// 1024×768 gives 1024×640 at top 64; 320×240 into 1280×720 first gives height 960, which is too
// tall, so the fit is 960×720 at left 160.
FrameFit fitFrame(int width, int height, int outWidth, int outHeight) {
    FrameFit fit;
    fit.width = outWidth;
    fit.height = static_cast<int>(static_cast<long long>(height) * outWidth / width);
    if (fit.height > outHeight) {
        fit.height = outHeight;
        fit.width = static_cast<int>(static_cast<long long>(width) * outHeight / height);
    }
    fit.left = (outWidth - fit.width) / 2;
    fit.top = (outHeight - fit.height) / 2;
    return fit;
}

}  // namespace

// The output is cleared first, so borders are black and a zero-sized source gives a black frame.
void scaleIndexedFrame(const std::uint8_t* source, int width, int height, const std::uint32_t* table,
                       std::uint32_t* out, int outWidth, int outHeight) {
    std::fill(out, out + static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight), 0u);
    if (width <= 0 || height <= 0) return;
    const FrameFit fit = fitFrame(width, height, outWidth, outHeight);
    const int shownWidthPx = fit.width, shownHeightPx = fit.height, left = fit.left, top = fit.top;
    // When the fit equals the frame's own size no scaling is needed; the frame is only converted
    // and centred.
    if (shownWidthPx == width && shownHeightPx == height) {
        if (width == outWidth) {
            // Rows lie back to back in both: one run.
            convertIndexed(source, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), table,
                           out + static_cast<std::size_t>(top) * static_cast<std::size_t>(outWidth));
            return;
        }
        for (int y = 0; y < height; ++y)
            convertIndexed(source + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                           static_cast<std::size_t>(width), table,
                           out + static_cast<std::size_t>(y + top) * static_cast<std::size_t>(outWidth) + left);
        return;
    }
    // Nearest neighbour: source columns and rows are x × width / shown width, rounded down, so
    // with width 320 shown at 1024 output column 1023 reads source column 319. The column indices
    // are computed once for all rows.
    std::vector<int> columns(static_cast<std::size_t>(shownWidthPx));
    for (int x = 0; x < shownWidthPx; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / shownWidthPx);
    for (int y = 0; y < shownHeightPx; ++y) {
        const std::uint8_t* row =
            source + static_cast<std::size_t>(static_cast<long long>(y) * height / shownHeightPx) * static_cast<std::size_t>(width);
        std::uint32_t* target = out + static_cast<std::size_t>(y + top) * static_cast<std::size_t>(outWidth) + left;
        for (int x = 0; x < shownWidthPx; ++x) target[x] = table[row[columns[static_cast<std::size_t>(x)]]];
    }
}

// ---- the 3D card's frames ---------------------------------------------------------

namespace {

// The frame the card's last swap handed over (game thread writes, presenter reads).
struct CardFrames {
    // lock guards every field below; active means a card frame should be shown, and window is the
    // window it belongs to.
    std::mutex lock;
    bool active = false;
    Hwnd window = 0;
    int width = 0, height = 0;
    float gamma = 1.0f;
    // A copy of the last swapped frame, width × height 16-bit pixels; frames counts swaps.
    std::vector<std::uint16_t> pending;
    std::uint32_t frames = 0;
};

CardFrames& cards() {
    static CardFrames c;
    return c;
}

// The presenter's copy and its conversion table (window store lock).
std::vector<std::uint16_t> cardShown;
// The conversion table as built for cardTableGamma; only composeCard reads or writes these.
CardColourTable cardTable;
float cardTableGamma = 0.0f;  // 0: not built yet

// A channel of `bits` bits widened by bit replication, then corrected:
// 255 x (v / 255)^(1 / gamma), rounded.
std::uint8_t gammaChannel(unsigned value, unsigned bits, float gamma) {
    // Bit replication fills the low bits from the top ones, so full scale reaches 255: the 5-bit
    // value 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; the 6-bit value 63 gives 252 | 3 =
    // 255.
    unsigned wide = value << (8 - bits);
    wide |= wide >> bits;
    if (gamma == 1.0f) return static_cast<std::uint8_t>(wide);
    const double corrected = 255.0 * std::pow(static_cast<double>(wide) / 255.0, 1.0 / static_cast<double>(gamma));
    return static_cast<std::uint8_t>(std::clamp(std::lround(corrected), 0L, 255L));
}

}  // namespace

// Pixels are 5-6-5, with red in the top five bits, green in the middle six and blue in the low
// five. Each table holds its levels already shifted into 0x00RRGGBB, so a pixel converts by ORing
// three lookups. A gamma that is not positive and finite is taken as 1.
void buildCardTable(float gamma, CardColourTable* table) {
    if (!(gamma > 0.0f) || !std::isfinite(gamma)) gamma = 1.0f;
    for (unsigned v = 0; v < 32; ++v) {
        const std::uint32_t level = gammaChannel(v, 5, gamma);
        table->red[v] = level << 16;
        table->blue[v] = level;
    }
    for (unsigned v = 0; v < 64; ++v) table->green[v] = static_cast<std::uint32_t>(gammaChannel(v, 6, gamma)) << 8;
}

void scaleCardFrame(const std::uint16_t* source, int width, int height, const CardColourTable& table, std::uint32_t* out,
                    int outWidth, int outHeight) {
    const std::size_t outPixels = static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight);
    if (width <= 0 || height <= 0) {
        std::fill(out, out + outPixels, 0u);
        return;
    }
    const auto convert = [&table](std::uint16_t p) { return table.red[p >> 11] | table.green[(p >> 5) & 63] | table.blue[p & 31]; };
    const FrameFit fit = fitFrame(width, height, outWidth, outHeight);
    // Black borders only where the frame does not cover.
    if (fit.width != outWidth || fit.height != outHeight) std::fill(out, out + outPixels, 0u);
    std::vector<int> columns(static_cast<std::size_t>(fit.width));
    for (int x = 0; x < fit.width; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / fit.width);
    for (int y = 0; y < fit.height; ++y) {
        const std::uint16_t* row =
            source + static_cast<std::size_t>(static_cast<long long>(y) * height / fit.height) * static_cast<std::size_t>(width);
        std::uint32_t* target = out + static_cast<std::size_t>(y + fit.top) * static_cast<std::size_t>(outWidth) + fit.left;
        // When the widths match, columns map one to one and the column table is not read.
        if (fit.width == width) {
            for (int x = 0; x < width; ++x) target[x] = convert(row[x]);
        } else {
            for (int x = 0; x < fit.width; ++x) target[x] = convert(row[columns[static_cast<std::size_t>(x)]]);
        }
    }
}

// The pixels are copied, so the caller may reuse its buffer on return; null pixels or a
// non-positive size are ignored and not counted. Each accepted call makes this the frame shown for
// window.
void displayPresentCard(Hwnd window, const std::uint16_t* pixels, int width, int height, float gamma) {
    if (!pixels || width <= 0 || height <= 0) return;
    CardFrames& c = cards();
    {
        std::lock_guard<std::mutex> guard(c.lock);
        c.active = true;
        c.window = window;
        c.width = width;
        c.height = height;
        c.gamma = gamma;
        c.pending.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        ++c.frames;
    }
    frameChanged();
}

// Wakes the presenter only when a card frame was active, so the exclusive display's frame can be
// composed again.
void displayCloseCard() {
    CardFrames& c = cards();
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!c.active) return;
        c.active = false;
        c.window = 0;
    }
    frameChanged();
}

// The last card frame converted at its own size and gamma, unscaled, with a table built on each
// call.
bool displayShownCardFrame(std::vector<std::uint32_t>* pixels, int* width, int* height) {
    CardFrames& c = cards();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.active) return false;
    if (pixels) {
        CardColourTable table;
        buildCardTable(c.gamma, &table);
        pixels->resize(c.pending.size());
        scaleCardFrame(c.pending.data(), c.width, c.height, table, pixels->data(), c.width, c.height);
    }
    if (width) *width = c.width;
    if (height) *height = c.height;
    return true;
}

std::uint32_t displayCardFrames() {
    CardFrames& c = cards();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.frames;
}

void resetCardFrames() {
    CardFrames& c = cards();
    std::lock_guard<std::mutex> guard(c.lock);
    c.active = false;
    c.window = 0;
    c.width = c.height = 0;
    c.gamma = 1.0f;
    c.pending.clear();
    c.frames = 0;
}

namespace {

// The card's frame over the screen where its window lies in the order (false: another window, or none).
bool composeCard(Hwnd window, std::uint32_t* pixels, int width, int height) {
    // The frame is copied under the card lock and converted after the lock is released.
    // frameWaiting is cleared while the frame is taken, so a swap after the copy sets it again.
    CardFrames& c = cards();
    int frameWidth = 0, frameHeight = 0;
    float gamma = 1.0f;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!window || !c.active || window != c.window) return false;
        frameWaiting.store(false, std::memory_order_release);
        cardShown = c.pending;
        frameWidth = c.width;
        frameHeight = c.height;
        gamma = c.gamma;
    }
    // The cached table is rebuilt only when the frame's gamma differs from the one it was last
    // built for.
    if (gamma != cardTableGamma) {
        buildCardTable(gamma, &cardTable);
        cardTableGamma = gamma;
    }
    scaleCardFrame(cardShown.data(), frameWidth, frameHeight, cardTable, pixels, width, height);
    return true;
}

}  // namespace

namespace detail {

// The acquire load pairs with frameChanged's release store.
bool exclusiveFrameWaiting() { return frameWaiting.load(std::memory_order_acquire); }

// A card frame for this window takes priority over the exclusive surfaces. Returns false, leaving
// pixels untouched, when the window is not the exclusive one or nothing has been shown yet.
bool composeExclusive(Hwnd window, std::uint32_t* pixels, int width, int height) {
    if (composeCard(window, pixels, width, height)) return true;
    DisplayState& s = state();
    std::uint32_t table[256];
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!window || window != s.exclusive || !s.primary || !s.frameFlipped) return false;
        frameWaiting.store(false, std::memory_order_release);
        // Take the waiting frame; the game's next flip gets the old copy as its back buffer.
        if (shown.size() != s.pending.size()) shown.assign(s.pending.size(), 0);
        std::memcpy(shown.data(), s.pending.data(), s.pending.size());
        shownWidth = s.surfaceWidth;
        shownHeight = s.surfaceHeight;
        tableOf(s.entries, table);
    }
    scaleIndexedFrame(shown.data(), shownWidth, shownHeight, table, pixels, width, height);
    return true;
}

}  // namespace detail

// ---- system palette ------------------------------------------------------------

namespace {

// The system palette has its own lock, separate from the display's, and does not feed the
// presented frames.
std::mutex systemPaletteLock;
unsigned systemPaletteUse = SYSPAL_STATIC;
std::array<PaletteEntry, 256> systemPalette = [] {
    std::array<PaletteEntry, 256> entries{};
    // A grey ramp stands for the colours another program left in it.
    for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        entries[static_cast<std::size_t>(i)] = PaletteEntry{v, v, v, 0};
    }
    return entries;
}();

}  // namespace

// Returns the previous use; for any other value it returns 0 and changes nothing.
unsigned SetSystemPaletteUse(unsigned use) {
    std::lock_guard<std::mutex> guard(systemPaletteLock);
    if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC) return 0;
    unsigned previous = systemPaletteUse;
    systemPaletteUse = use;
    return previous;
}

unsigned GetSystemPaletteUse() {
    std::lock_guard<std::mutex> guard(systemPaletteLock);
    return systemPaletteUse;
}

// Copies up to count entries starting at first, clamped to the palette's end, and returns how many
// were copied: first 250 with count 10 copies 6. Null or first ≥ 256 gives 0.
unsigned GetSystemPaletteEntries(unsigned first, unsigned count, PaletteEntry* entries) {
    std::lock_guard<std::mutex> guard(systemPaletteLock);
    if (!entries || first >= 256) return 0;
    count = std::min(count, 256u - first);
    std::copy(systemPalette.begin() + first, systemPalette.begin() + first + count, entries);
    return count;
}

// Same clamping as GetSystemPaletteEntries; only the system palette changes, not the display's
// palette.
unsigned SetSystemPaletteEntries(unsigned first, unsigned count, const PaletteEntry* entries) {
    std::lock_guard<std::mutex> guard(systemPaletteLock);
    if (!entries || first >= 256) return 0;
    count = std::min(count, 256u - first);
    std::copy(entries, entries + count, systemPalette.begin() + first);
    return count;
}

}  // namespace plat
