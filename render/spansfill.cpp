// The fill-style spans, the dithered shade and the tables they read.
#include <array>

#include "core/fixmath.h"
#include "render/shapeint.h"
#include "render/spanclip.h"
#include "render/spanrows.h"
#include "render/spans.h"

namespace {

constexpr std::array<std::uint8_t, 256> shadeTable(int delta) {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int shade = (i & 15) + delta;
        shade = shade < 0 ? 0 : shade > 15 ? 15 : shade;
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i & 0xF0) | shade);
    }
    return table;
}

// The span's columns clipped to the target; false when none is left or the
// span is shorter than two pixels (the fill styles write no one-pixel span).
bool fillColumns(SpanColumns& span, std::int32_t& first, std::int32_t& last) {
    if (!spanColumns(span) || span.xr <= span.xl) return false;
    first = span.xl < 0 ? 0 : span.xl;
    last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    return first <= last;
}

template <typename RowOp>
void fillStyle(RowOp op) {
    SpanColumns span;
    std::int32_t first, last;
    if (!fillColumns(span, first, last)) return;
    op(span.row + first, static_cast<std::size_t>(last - first + 1));
}

constexpr std::int32_t DITHER_STEPS = 640;

}  // namespace

const std::array<std::uint8_t, 256> LightenTable = shadeTable(4);
const std::array<std::uint8_t, 256> DarkenTable = shadeTable(-4);

std::uint16_t DitherSeeds[DITHER_SEEDS];
std::uint8_t ShadeShiftTable[64];
std::int8_t ShadeShiftValue = 99;
std::uint8_t HardwareIntensity = 255;

void FillSpanChecker() {
    SpanColumns span;
    std::int32_t first, last;
    if (!fillColumns(span, first, last)) return;
    // The first pixel is skipped when (x + row) is odd; the parity of a
    // column survives the cut to the target.
    if (((first ^ span.y) & 1) != 0) ++first;
    if (first > last) return;
    CheckerRow(span.row + first, static_cast<std::size_t>(last - first + 1),
               SpanShadeColour(ShapeState.polygonColour), SpanVectorPath);
}

void FillSpanXor() {
    fillStyle([](std::uint8_t* row, std::size_t n) { XorRow(row, n, ShapeState.polygonColour, SpanVectorPath); });
}
void FillSpanAnd() {
    fillStyle([](std::uint8_t* row, std::size_t n) { AndRow(row, n, ShapeState.polygonColour, SpanVectorPath); });
}
void FillSpanOr() {
    fillStyle([](std::uint8_t* row, std::size_t n) { OrRow(row, n, ShapeState.polygonColour, SpanVectorPath); });
}
void FillSpanLighten() {
    fillStyle([](std::uint8_t* row, std::size_t n) { LightenRow(row, n, SpanVectorPath); });
}
void FillSpanDarken() {
    fillStyle([](std::uint8_t* row, std::size_t n) { DarkenRow(row, n, SpanVectorPath); });
}

std::uint16_t StepDitherWord(std::uint16_t word) {
    const unsigned low = word & 0xFFu;
    const unsigned sum = (word >> 8) + low;
    const unsigned high = sum & 0xFFu;
    const unsigned carry = sum >> 8;
    return static_cast<std::uint16_t>((high << 8) | ((low + high + carry) & 0xFFu));
}

bool IsDegenerateSeed(std::uint16_t seed) {
    for (std::int32_t i = 0; i < DITHER_STEPS; ++i) seed = StepDitherWord(seed);
    return seed == 0;
}

void BuildDitherSeeds() {
    for (std::uint16_t& seed : DitherSeeds) {
        do seed = NextRandom();
        while (IsDegenerateSeed(seed));
    }
}

void DitheredShadedSpan() {
    SpanColumns span;
    if (!spanColumns(span)) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    // Shades and steps wrap at 32 bits as the registers did.
    const auto step = static_cast<std::uint32_t>(
        static_cast<std::int32_t>((static_cast<std::int64_t>(SpanRight.shade) - SpanLeft.shade) / n));
    auto shade = static_cast<std::uint32_t>(SpanLeft.shade);
    // Rows and columns of targets wider than 640 pixels reach past the
    // table: the index wraps into it.
    std::uint16_t dither = DitherSeeds[(static_cast<std::uint32_t>(2 * span.y) ^ static_cast<std::uint32_t>(span.xl)) %
                                       static_cast<std::uint32_t>(DITHER_SEEDS)];
    std::int32_t first = span.xl;
    for (; first < 0 && first <= span.xr; ++first) {
        shade += step;
        dither = StepDitherWord(dither);
    }
    const std::int32_t last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    const std::uint8_t* colours = SpanColourRow();
    std::uint32_t low = dither & 0xFFu, high = dither >> 8;
    for (std::int32_t x = first; x <= last; ++x) {
        // (2 shade + d) >> 17 in 33 bits: the shade's integer part, raised
        // when its fraction plus d / 131072 reaches the next step.
        const auto index = static_cast<std::uint32_t>(((std::uint64_t{shade} << 1) + ((high << 8) | low)) >> 17);
        span.row[x] = colours[index & 0xFFu];
        shade += step;
        high += low;
        low = (low + (high & 0xFFu) + (high >> 8)) & 0xFFu;
        high &= 0xFFu;
    }
}

void SetShadeShift(std::int8_t shift) {
    if (shift == ShadeShiftValue) return;
    ShadeShiftValue = shift;
    HardwareIntensity = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(static_cast<std::int32_t>(shift) + 31) * 255u / 31u);
    for (int i = 0; i < 64; ++i) {
        const int low = i < 32 ? 0 : 32, high = low + 31;
        int entry = i + shift;
        entry = entry < low ? low : entry > high ? high : entry;
        ShadeShiftTable[i] = static_cast<std::uint8_t>(entry);
    }
}

void ResetShadeShift() { ShadeShiftValue = 99; }
