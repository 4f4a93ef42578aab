#include "render/spans.h"

#include <array>
#include <cstring>

#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/simd.h"
#include "render/swscan.h"

#ifdef Q71_RENDER_AVX2
#include <immintrin.h>
#endif

namespace {

struct SpanExtent {
    std::uint8_t* row;
    std::int32_t xl, xr;  // as the ends give them
};

// The span's row and columns; false when the row lies outside the target.
bool spanExtent(SpanExtent& span) {
    const std::int32_t y = SpanLeft.y >> 16;
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    if (Logbase.buffer == nullptr || y < 0 || y >= rows) return false;
    span.row = Logbase.buffer + Logbase.rowTable[y];
    span.xl = SpanLeft.x >> 16;
    span.xr = SpanRight.x >> 16;
    return true;
}

// The colour row read while the interpreter has none: each shade is its colour.
constexpr std::array<std::uint8_t, 256> identityRow = [] {
    std::array<std::uint8_t, 256> row{};
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i);
    return row;
}();

#ifdef Q71_RENDER_AVX2
// count (a multiple of 32) pixels of a shaded span, 32 at a time, where the
// shade moves by less than one colour a pixel. Then the 16 pixels of each
// half of a step read at most 16 consecutive entries of the colour row, from
// the whole part of the half's smallest shade (its first pixel's, or its
// last's when the shade falls), with wrap at 256: one byte shuffle of those
// 16 entries gives the 16 colours. A pixel's place among them is its shade
// less the whole part of that smallest shade, over 65536: the smallest
// shade's fraction plus the pixel's distance from it times the step, below
// 16 x 65536 and free of the 32-bit wrap. The places are 32-bit lanes whose
// upper 16 bits, joined pairwise and packed to bytes, come out in pixel
// order: lane j of vector k is pixel 8 (k / 2) + 2j + k % 2 of the lower
// half, and its upper-half twin the same pixel of the upper half.
__attribute__((target("avx2"))) void shadeSpanShuffled(std::uint8_t* out, std::int32_t count, std::uint32_t shade,
                                                      std::uint32_t step, const std::uint8_t* row) {
    // Entries 240..255 then 0..15: the 16 entries from an index above 240.
    alignas(16) std::uint8_t wrapped[32];
    _mm_store_si128(reinterpret_cast<__m128i*>(wrapped), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 240)));
    _mm_store_si128(reinterpret_cast<__m128i*>(wrapped + 16), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    const std::uint32_t toSmallest = static_cast<std::int32_t>(step) < 0 ? step * 15u : 0u;
    __m256i distance[4];  // from the half's smallest shade, times the step
    for (int k = 0; k < 4; ++k) {
        alignas(32) std::uint32_t lanes[8];
        for (int j = 0; j < 4; ++j)
            lanes[j] = lanes[4 + j] = step * static_cast<std::uint32_t>(8 * (k / 2) + 2 * j + k % 2) - toSmallest;
        distance[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    }
    std::uint32_t low = shade + toSmallest;  // smallest shade of the lower half
    const std::uint32_t half = step * 16u;
    __m256i smallest = _mm256_setr_epi32(
        static_cast<std::int32_t>(low), static_cast<std::int32_t>(low), static_cast<std::int32_t>(low),
        static_cast<std::int32_t>(low), static_cast<std::int32_t>(low + half), static_cast<std::int32_t>(low + half),
        static_cast<std::int32_t>(low + half), static_cast<std::int32_t>(low + half));
    const __m256i advance = _mm256_set1_epi32(static_cast<std::int32_t>(step * 32u));
    const __m256i fraction = _mm256_set1_epi32(0xFFFF);
    for (std::int32_t x = 0; x < count; x += 32, low += step * 32u) {
        const __m256i f = _mm256_and_si256(smallest, fraction);
        // Even pixels' places shifted down, odd pixels' read in place: one 16-bit place a pixel.
        const __m256i p01 = _mm256_blend_epi16(_mm256_srli_epi32(_mm256_add_epi32(distance[0], f), 16),
                                               _mm256_add_epi32(distance[1], f), 0xAA);
        const __m256i p23 = _mm256_blend_epi16(_mm256_srli_epi32(_mm256_add_epi32(distance[2], f), 16),
                                               _mm256_add_epi32(distance[3], f), 0xAA);
        const __m256i places = _mm256_packus_epi16(p01, p23);
        const std::uint32_t lowIndex = (low >> 16) & 0xFFu, highIndex = ((low + half) >> 16) & 0xFFu;
        const std::uint8_t* lowEntries = lowIndex <= 240 ? row + lowIndex : wrapped + (lowIndex - 240);
        const std::uint8_t* highEntries = highIndex <= 240 ? row + highIndex : wrapped + (highIndex - 240);
        const __m256i table = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(highEntries),
                                                  reinterpret_cast<const __m128i*>(lowEntries));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_shuffle_epi8(table, places));
        smallest = _mm256_add_epi32(smallest, advance);
    }
}
#endif

}  // namespace

std::uint8_t SpanShadeColour(std::uint32_t index) {
    index &= 0xFFu;
    return ShapeState.colourRow != nullptr ? ShapeState.colourRow[index] : static_cast<std::uint8_t>(index);
}

const std::uint8_t* SpanColourRow() {
    return ShapeState.colourRow != nullptr ? ShapeState.colourRow : identityRow.data();
}

void FlatSpan() {
    SpanExtent span;
    if (!spanExtent(span)) return;
    std::int32_t first = span.xl < 0 ? 0 : span.xl;
    std::int32_t last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    if (last < first) return;
    std::memset(span.row + first, ShapeState.polygonColour, static_cast<std::size_t>(last - first + 1));
}

void ShadedSpan() {
    SpanExtent span;
    if (!spanExtent(span)) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    // Shades and steps wrap at 32 bits as the registers did.
    const auto step = static_cast<std::uint32_t>(
        static_cast<std::int32_t>((static_cast<std::int64_t>(SpanRight.shade) - SpanLeft.shade) / n));
    auto shade = static_cast<std::uint32_t>(SpanLeft.shade);
    std::int32_t first = span.xl;
    if (first < 0) {
        shade += step * static_cast<std::uint32_t>(-first);
        first = 0;
    }
    const std::int32_t last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    if (last < first) return;
    const std::uint8_t* row = ShapeState.colourRow != nullptr ? ShapeState.colourRow : identityRow.data();
    std::uint8_t* out = span.row + first;
    std::int32_t count = last - first + 1;
#ifdef Q71_RENDER_AVX2
    const auto signedStep = static_cast<std::int32_t>(step);
    if (count >= 32 && signedStep > -0x10000 && signedStep < 0x10000 && renderAvx2Available()) {
        const std::int32_t done = count & ~31;
        shadeSpanShuffled(out, done, shade, step, row);
        out += done;
        shade += step * static_cast<std::uint32_t>(done);
        count -= done;
    }
#endif
    for (std::int32_t x = 0; x < count; ++x, shade += step) out[x] = row[(shade >> 16) & 0xFFu];
}
