/*
 * Stretches a rectangle of one 8-bit surface over a rectangle of another by nearest-neighbour
 * sampling. The setters fill the two shared StretchSurface globals: first the surface, then its
 * rectangle, which is cut against that surface's size. StretchBlit, called after both, picks a
 * handler by the low bit of each kind. StretchMemory steps through the source in 12.20 fixed
 * point. Rectangles that share bytes are copied pixel by pixel; other copies reuse repeated rows,
 * memcpy equal widths and, with AVX2, build rows by shuffling 16-byte source windows through a
 * per-thread column plan.
 */
#include "render/stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fatal.h"
#include "render/logbase.h"
#include "render/simd.h"

#ifdef Q71_RENDER_AVX2
#include <immintrin.h>
#endif

// Shared by the setters and the blit, so each blit uses whatever the last setter calls left here.
StretchSurface StretchSource = {};
StretchSurface StretchDest = {};

namespace {

// Only the low byte of kind is kept. When that byte is 0 the surface takes the current Logbase
// buffer and size and drops the arguments; any other byte stores the arguments as given.
void setSurface(StretchSurface& surface, int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    surface.kind = static_cast<std::uint8_t>(kind);
    if (surface.kind == 0) {
        surface.buffer = Logbase.buffer;
        surface.width = Logbase.width;
        surface.height = Logbase.height;
    } else {
        surface.buffer = buffer;
        surface.width = width;
        surface.height = height;
    }
}

// The sums are taken in 64 bits so a large x plus w cannot overflow. Example: width 320, x 300, w
// 50 gives w 20. w and h are only ever shortened, and a negative origin is kept here and later
// refused by usable. The surface must be set first, because its width and height are read here.
void setRect(StretchSurface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (static_cast<std::int64_t>(x) + w > surface.width) w = surface.width - x;
    if (static_cast<std::int64_t>(y) + h > surface.height) h = surface.height - y;
    surface.x = x;
    surface.y = y;
    surface.w = w;
    surface.h = h;
}

// A rectangle passes only if it lies wholly inside a non-null buffer with a positive size, so
// StretchMemory's row and column reads and writes stay inside the surface.
bool usable(const StretchSurface& s) {
    return s.buffer != nullptr && s.w >= 1 && s.h >= 1 && s.x >= 0 && s.y >= 0 &&
           static_cast<std::int64_t>(s.x) + s.w <= s.width && static_cast<std::int64_t>(s.y) + s.h <= s.height;
}

}  // namespace

void SetStretchSource(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    setSurface(StretchSource, kind, buffer, width, height);
}

void SetStretchDest(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    setSurface(StretchDest, kind, buffer, width, height);
}

void SetStretchSourceRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    setRect(StretchSource, x, y, w, h);
}

void SetStretchDestRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    setRect(StretchDest, x, y, w, h);
}

void StretchBlit() {
    // Only the low bit of each kind counts. An even source is fatal with either destination; an
    // odd source goes to StretchMemory whatever the destination's kind.
    switch ((StretchSource.kind & 1) * 2 + (StretchDest.kind & 1)) {
    case 0:
        FatalError("stretch: logbase -> logbase not implemented");
        return;
    case 1:
        FatalError("stretch: logbase -> memory not implemented");
        return;
    default:
        StretchMemory();
    }
}

namespace {

// Where each destination column reads, and for every 16 destination columns
// the first source column of a 16-byte window and the place in it of each of
// the 16 columns: a scaling up never moves more than 15 columns in 16.
struct ColumnPlan {
    std::vector<std::int32_t> source;
    std::vector<std::int32_t> windows;
    std::vector<std::uint8_t> places;
};

// Column c reads source column (c * xstep) >> 20. For 160 scaled to 320, xstep is 0x80000, so
// columns 0..15 read 0,0,1,1,...,7,7; block 0 then gets window 0 and places 0,0,1,1,...,7,7.
// Windows are built only when windowed, one per whole block of 16, and leftover columns use source
// alone.
void planColumns(ColumnPlan& plan, std::int64_t xstep, std::int32_t sourceWidth, std::int32_t width, bool windowed) {
    plan.source.resize(static_cast<std::size_t>(width));
    std::int64_t xa = 0;
    for (std::int32_t column = 0; column < width; ++column, xa += xstep)
        plan.source[static_cast<std::size_t>(column)] = static_cast<std::int32_t>(xa >> 20);
    const std::size_t blocks = windowed ? static_cast<std::size_t>(width / 16) : 0;
    plan.windows.resize(blocks);
    plan.places.resize(blocks * 16);
    for (std::size_t block = 0; block < blocks; ++block) {
        // The window stays inside the source row; its last column is the latest read.
        const std::int32_t start = std::min(plan.source[block * 16], sourceWidth - 16);
        plan.windows[block] = start;
        for (std::size_t j = 0; j < 16; ++j)
            plan.places[block * 16 + j] = static_cast<std::uint8_t>(plan.source[block * 16 + j] - start);
    }
}

// One destination row from one source row through the plan: the shuffled
// windows first, the columns left over one by one.
void stretchRowPlain(const ColumnPlan& plan, const std::uint8_t* sourceRow, std::uint8_t* targetRow,
                     std::int32_t from, std::int32_t width) {
    for (std::int32_t column = from; column < width; ++column)
        targetRow[column] = sourceRow[plan.source[static_cast<std::size_t>(column)]];
}

#ifdef Q71_RENDER_AVX2
// Each pair of blocks is one 256-bit shuffle, with block's window in the lower lane and block +
// 1's in the upper. The byte shuffle works within each 128-bit lane, so each lane's places index
// its own window. An odd last block takes a 128-bit shuffle, and columns past the whole blocks are
// copied plainly.
__attribute__((target("avx2"))) void stretchRowShuffled(const ColumnPlan& plan, const std::uint8_t* sourceRow,
                                                       std::uint8_t* targetRow, std::int32_t width) {
    const std::size_t blocks = plan.windows.size();
    std::size_t block = 0;
    for (; block + 2 <= blocks; block += 2) {
        const __m256i window =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(sourceRow + plan.windows[block + 1]),
                                reinterpret_cast<const __m128i*>(sourceRow + plan.windows[block]));
        const __m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.places.data() + block * 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(targetRow + block * 16), _mm256_shuffle_epi8(window, places));
    }
    if (block < blocks) {
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + plan.windows[block]));
        const __m128i places = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.places.data() + block * 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(targetRow + block * 16), _mm_shuffle_epi8(window, places));
        ++block;
    }
    stretchRowPlain(plan, sourceRow, targetRow, static_cast<std::int32_t>(block * 16), width);
}
#endif

// The bytes from a rectangle's first pixel to past its last.
bool rectanglesShareBytes(const StretchSurface& a, const StretchSurface& b) {
    // These are half-open byte ranges from each rectangle's first pixel to one past its last, and
    // they overlap when each starts before the other ends. Rows of one bitmap that interleave
    // count as sharing even with no common pixel; that only sends the copy down the per-pixel
    // path, which samples the same pixels.
    auto first = [](const StretchSurface& s) {
        return reinterpret_cast<std::uintptr_t>(s.buffer) +
               static_cast<std::uintptr_t>(static_cast<std::int64_t>(s.y) * s.width + s.x);
    };
    auto end = [](const StretchSurface& s) {
        return reinterpret_cast<std::uintptr_t>(s.buffer) +
               static_cast<std::uintptr_t>(static_cast<std::int64_t>(s.y + s.h - 1) * s.width + s.x + s.w);
    };
    return first(a) < end(b) && first(b) < end(a);
}

// Pixel by pixel in order, for rectangles that share bytes: a later row may
// read what an earlier one wrote, so nothing is copied twice or ahead.
void stretchInPlace(std::int64_t xstep, std::int64_t ystep) {
    const StretchSurface& src = StretchSource;
    const StretchSurface& dst = StretchDest;
    const std::uint8_t* source = src.buffer + static_cast<std::int64_t>(src.y) * src.width + src.x;
    std::uint8_t* target = dst.buffer + static_cast<std::int64_t>(dst.y) * dst.width + dst.x;
    std::int64_t ya = 0;
    for (std::int32_t row = 0; row < dst.h; ++row, ya += ystep) {
        const std::uint8_t* sourceRow = source + (ya >> 20) * src.width;
        std::uint8_t* targetRow = target + static_cast<std::int64_t>(row) * dst.width;
        std::int64_t xa = 0;
        for (std::int32_t column = 0; column < dst.w; ++column, xa += xstep) targetRow[column] = sourceRow[xa >> 20];
    }
}

}  // namespace

void StretchMemory() {
    const StretchSurface& src = StretchSource;
    const StretchSurface& dst = StretchDest;
    if (!usable(src) || !usable(dst)) return;
    // For a source 160 wide over a destination 320 wide, (160 << 20) / 320 = 0x80000, half a
    // source column per destination column. The division truncates, so (dst.w - 1) * xstep >> 20
    // stays below src.w and no read passes the rectangle.
    const std::int64_t xstep = (static_cast<std::int64_t>(src.w) << 20) / dst.w;
    const std::int64_t ystep = (static_cast<std::int64_t>(src.h) << 20) / dst.h;
    // This is checked before any fast path, because row reuse and whole-row memcpy assume that
    // writing the destination leaves the source unchanged.
    if (rectanglesShareBytes(src, dst)) {
        stretchInPlace(xstep, ystep);
        return;
    }
    const std::uint8_t* source = src.buffer + static_cast<std::int64_t>(src.y) * src.width + src.x;
    std::uint8_t* target = dst.buffer + static_cast<std::int64_t>(dst.y) * dst.width + dst.x;
    // Equal widths give exactly 1 << 20. Rows are then copied whole and no plan is built.
    const bool oneToOne = xstep == (std::int64_t{1} << 20);
    bool shuffled = false;
#ifdef Q71_RENDER_AVX2
    // The shuffle is used only when scaling up, with both rectangles at least 16 wide and AVX2
    // present at run time. Shrinking can move more than 15 columns within a block, which is beyond
    // a 16-byte window.
    shuffled = !oneToOne && xstep < (std::int64_t{1} << 20) && src.w >= 16 && dst.w >= 16 && renderAvx2Available();
#endif
    // Kept per thread so its vectors keep their capacity across blits. It is rebuilt on every call
    // that is not one-to-one, since the widths and step can change.
    static thread_local ColumnPlan plan;
    if (!oneToOne) planColumns(plan, xstep, src.w, dst.w, shuffled);
    const auto width = static_cast<std::size_t>(dst.w);
    std::int64_t ya = 0;
    // -1 matches no row index, so the first row is always read from the source.
    std::int64_t previousSourceRow = -1;
    for (std::int32_t row = 0; row < dst.h; ++row, ya += ystep) {
        std::uint8_t* targetRow = target + static_cast<std::int64_t>(row) * dst.width;
        // A source row read again (scaling up) gives the row just written.
        if ((ya >> 20) == previousSourceRow) {
            // Copies the destination row above, which was already built from the same source row.
            // This is valid only because the rectangles were found to share no bytes.
            std::memcpy(targetRow, targetRow - dst.width, width);
            continue;
        }
        previousSourceRow = ya >> 20;
        const std::uint8_t* sourceRow = source + previousSourceRow * src.width;
        if (oneToOne) {
            std::memcpy(targetRow, sourceRow, width);
            continue;
        }
#ifdef Q71_RENDER_AVX2
        if (shuffled) {
            stretchRowShuffled(plan, sourceRow, targetRow, dst.w);
            continue;
        }
#endif
        // Plain column lookup, used when shrinking or when the shuffle is not taken.
        stretchRowPlain(plan, sourceRow, targetRow, 0, dst.w);
    }
}
