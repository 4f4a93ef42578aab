/*
 * Byte-wise operations on rows of 8-bit pixels: XOR, AND or OR with one colour, shade-nibble
 * steps, a fill of alternate bytes, a count of matching bytes, and a copy that skips zero source
 * bytes. When SSE2 is compiled in and the vector flag is set, whole 16-byte blocks go through SIMD
 * first, and the scalar loop resumes at the first byte the blocks left.
 */
#include "render/spanrows.h"

#include "render/spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
__m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Applies op to each whole 16 bytes of the row; returns the bytes done.
template <typename Op>
std::size_t vectorRows(std::uint8_t* row, std::size_t count, Op op) {
    std::size_t i = 0;
    // i stops at the largest multiple of 16 not above count, e.g. count 37 gives 32 and the
    // caller's loop does the last 5; unaligned loads and stores put no alignment rule on row.
    for (; i + 16 <= count; i += 16) store(row + i, op(load(row + i)));
    return i;
}
#endif

}  // namespace

void XorRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i c = _mm_set1_epi8(static_cast<char>(colour));
        i = vectorRows(row, count, [c](__m128i v) { return _mm_xor_si128(v, c); });
    }
#else
    (void)vector;
#endif
    // Starts at 0 when the vector path is off or not compiled in, so count 0 touches nothing.
    for (; i < count; ++i) row[i] ^= colour;
}

void AndRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i c = _mm_set1_epi8(static_cast<char>(colour));
        i = vectorRows(row, count, [c](__m128i v) { return _mm_and_si128(v, c); });
    }
#else
    (void)vector;
#endif
    for (; i < count; ++i) row[i] &= colour;
}

void OrRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i c = _mm_set1_epi8(static_cast<char>(colour));
        i = vectorRows(row, count, [c](__m128i v) { return _mm_or_si128(v, c); });
    }
#else
    (void)vector;
#endif
    for (; i < count; ++i) row[i] |= colour;
}

// The ramp (high nibble) stays; the shade (low nibble) moves by 4 within 0..15.
void LightenRow(std::uint8_t* row, std::size_t count, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i low = _mm_set1_epi8(0x0F), four = _mm_set1_epi8(4);
        i = vectorRows(row, count, [low, four](__m128i v) {
            // The low nibble plus 4 is at most 19, so the byte add never wraps; the minimum clamps
            // the shade at 15, e.g. 0x3D becomes 0x3F.
            const __m128i shade = _mm_min_epu8(_mm_add_epi8(_mm_and_si128(v, low), four), low);
            return _mm_or_si128(_mm_andnot_si128(low, v), shade);
        });
    }
#else
    (void)vector;
#endif
    // The tail, and the whole row without the vector path, reads LightenTable instead of the
    // nibble arithmetic.
    for (; i < count; ++i) row[i] = LightenTable[row[i]];
}

void DarkenRow(std::uint8_t* row, std::size_t count, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i low = _mm_set1_epi8(0x0F), four = _mm_set1_epi8(4);
        i = vectorRows(row, count, [low, four](__m128i v) {
            // Saturating subtraction stops the shade at 0, e.g. 0x37 becomes 0x33 and 0x32 becomes
            // 0x30.
            const __m128i shade = _mm_subs_epu8(_mm_and_si128(v, low), four);
            return _mm_or_si128(_mm_andnot_si128(low, v), shade);
        });
    }
#else
    (void)vector;
#endif
    for (; i < count; ++i) row[i] = DarkenTable[row[i]];
}

void CheckerRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        // Even bytes of each 16 (the run starts at an even byte) take the colour.
        const __m128i even = _mm_set1_epi16(0x00FF);
        // In each little-endian 16-bit lane, 0x00FF covers the lower, even-addressed byte, so odd
        // bytes keep their old values.
        const __m128i c = _mm_and_si128(_mm_set1_epi8(static_cast<char>(colour)), even);
        i = vectorRows(row, count, [even, c](__m128i v) { return _mm_or_si128(_mm_andnot_si128(even, v), c); });
    }
#else
    (void)vector;
#endif
    // i is even after the vector blocks, so the step of 2 keeps to even offsets; count 5 writes
    // bytes 0, 2 and 4.
    for (; i < count; i += 2) row[i] = colour;
}

std::uint32_t CountRow(const std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector) {
    std::uint32_t matches = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        // Equal bytes become 0xFF, AND 1 makes them 1; the sum of absolute
        // differences against zero adds each half's 8 bytes.
        const __m128i c = _mm_set1_epi8(static_cast<char>(colour)), one = _mm_set1_epi8(1);
        __m128i sums = _mm_setzero_si128();
        for (; i + 16 <= count; i += 16) {
            const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(load(row + i), c), one);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(equal, _mm_setzero_si128()));
        }
        // Adds the low 32 bits of each 64-bit sum; a block with 3 matches in its first 8 bytes and
        // 2 in its last adds 5.
        matches = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#else
    (void)vector;
#endif
    for (; i < count; ++i) matches += row[i] == colour;
    return matches;
}

void TransparentRow(std::uint8_t* to, const std::uint8_t* from, std::size_t count, bool vector) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (vector) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= count; i += 16) {
            const __m128i source = load(from + i);
            const __m128i clear = _mm_cmpeq_epi8(source, zero);
            // Where the source byte is 0, the mask keeps the target byte; elsewhere the mask is 0
            // and only the source byte remains.
            store(to + i, _mm_or_si128(_mm_and_si128(clear, load(to + i)), source));
        }
    }
#else
    (void)vector;
#endif
    for (; i < count; ++i)
        if (from[i] != 0) to[i] = from[i];
}
