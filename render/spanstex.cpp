// The textured spans: affine (256 x 256 and masked addressing, opaque and
// transparent), perspective-corrected (integer reciprocals for shifted
// coordinates, single precision for plain ones), translucent, picture and
// shimmer.
#include <cmath>
#include <cstdint>

#include "core/vecmath.h"
#include "render/fadetab.h"
#include "render/palette.h"
#include "render/shapeint.h"
#include "render/spanclip.h"
#include "render/spans.h"
#include "render/viewclip.h"

namespace {

enum class Addressing { Full, Masked };

// u and v (8.16 each, the integer parts wrapping at 256) in one 64-bit word,
// so that a step is one add: u in bits 0-23, v in bits 40-63. u's carries
// pile up in bits 24-39, which hold the 65,535 of the longest span.
using PackedUV = std::uint64_t;
constexpr PackedUV pack(std::uint32_t u, std::uint32_t v) {
    return (std::uint64_t{v & 0xFFFFFFu} << 40) | (u & 0xFFFFFFu);
}
// ((v >> 16) & 255) x 256 + ((u >> 16) & 255).
constexpr std::uint32_t texelOffset(PackedUV uv) {
    return static_cast<std::uint32_t>(((uv >> 48) & 0xFF00u) | ((uv >> 16) & 0xFFu));
}

struct TexelSource {
    const std::uint8_t* texels;
    std::uint32_t mask;          // offset mask: 0xFFFF or the window's index mask
    const std::uint8_t* colours;  // the colour row
};

std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// (right - left) x R(k) >> 24: bits 24-55 of the 64-bit product, R(k) being
// the reciprocal table's 2^24 / k (truncated), formed here so that counts
// past the table and spans drawn before it is built step alike.
std::uint32_t reciprocalStep(std::int32_t left, std::int32_t right, std::int32_t k) {
    const std::int64_t r = 0x1000000 / k;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(wrapSub(right, left)) * r) >> 24);
}
// (right - left) / k, truncated (k > 0).
std::uint32_t dividedStep(std::int32_t left, std::int32_t right, std::int32_t k) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(wrapSub(right, left) / k));
}

// Draws count pixels from out on, sampling uv before every step; eight a
// pass, the rest one by one.
template <bool Transparent>
void drawRun(std::uint8_t* out, std::int32_t count, PackedUV uv, PackedUV step, const TexelSource& s) {
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int k = 0; k < 8; ++k, uv += step) {
            const std::uint8_t texel = s.texels[texelOffset(uv) & s.mask];
            // A select, not a branch: texel 0 keeps the pixel.
            if constexpr (Transparent) out[i + k] = texel != 0 ? s.colours[texel] : out[i + k];
            else out[i + k] = s.colours[texel];
        }
    }
    for (; i < count; ++i, uv += step) {
        const std::uint8_t texel = s.texels[texelOffset(uv) & s.mask];
        if constexpr (Transparent) out[i] = texel != 0 ? s.colours[texel] : out[i];
        else out[i] = s.colours[texel];
    }
}

// Pixels xl .. xl + count - 1 of the span's row from (u, v) stepping by (du,
// dv), cut to the target: the cut pixels' steps are taken all at once.
template <bool Transparent>
void drawClipped(const SpanColumns& span, std::int32_t xl, std::int32_t count, std::uint32_t u, std::uint32_t v,
                 std::uint32_t du, std::uint32_t dv, const TexelSource& s) {
    std::int32_t first = xl;
    std::int32_t last = xl + count - 1;
    if (first < 0) {
        const auto skip = static_cast<std::uint32_t>(-first);
        u += du * skip;
        v += dv * skip;
        first = 0;
    }
    if (last >= Logbase.width) last = Logbase.width - 1;
    if (last < first) return;
    drawRun<Transparent>(span.row + first, last - first + 1, pack(u, v), pack(du, dv), s);
}

TexelSource texelSource(Addressing addressing) {
    return {ShapeTextureBase, addressing == Addressing::Full ? 0xFFFFu : (ShapeTextureWindow.combined & 0xFFFFu),
            SpanColourRow()};
}

enum class StepKind { Reciprocal, Divided };

template <bool Transparent>
void affineSpan(Addressing addressing, StepKind kind) {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    const TexelSource s = texelSource(addressing);
    const auto ul = static_cast<std::uint32_t>(SpanLeft.u), vl = static_cast<std::uint32_t>(SpanLeft.v);
    if (kind == StepKind::Reciprocal && n == 1) {
        // Two pixels: each end's own texel.
        drawClipped<Transparent>(span, span.xl, 1, ul, vl, 0, 0, s);
        drawClipped<Transparent>(span, span.xr, 1, static_cast<std::uint32_t>(SpanRight.u),
                                 static_cast<std::uint32_t>(SpanRight.v), 0, 0, s);
        return;
    }
    const std::uint32_t du = kind == StepKind::Reciprocal ? reciprocalStep(SpanLeft.u, SpanRight.u, n)
                                                          : dividedStep(SpanLeft.u, SpanRight.u, n);
    const std::uint32_t dv = kind == StepKind::Reciprocal ? reciprocalStep(SpanLeft.v, SpanRight.v, n)
                                                          : dividedStep(SpanLeft.v, SpanRight.v, n);
    drawClipped<Transparent>(span, span.xl, n + 1, ul, vl, du, dv, s);
}

// A divisor of 0 or a quotient beyond 32 bits once faulted and abandoned
// the object being drawn; outside an object the span is skipped.
void abandonSpan() {
    if (ShapeState.callDepth > 0) AbortShape();
}

bool fits32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The perspective spans of shifted coordinates (256 x 256 addressing).
template <bool Transparent>
void perspectiveShiftedSpan() {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    const std::int32_t n = span.xr - span.xl;
    const std::int32_t zl = SpanLeft.depth >> 8, zr = SpanRight.depth >> 8;
    const std::int64_t depthGap = static_cast<std::int64_t>(zl) - zr;
    if (n < 16 || zl >= 0x20000 || zr >= 0x20000 || (depthGap >= -0x800 && depthGap <= 0x800)) {
        affineSpan<Transparent>(Addressing::Full, Transparent ? StepKind::Divided : StepKind::Reciprocal);
        return;
    }
    if (zl == 0 || zr == 0) return abandonSpan();
    const std::int32_t pixels = n + 1;
    const std::int64_t wl = 0x7FFFFFFF / zl, wr = 0x7FFFFFFF / zr;
    // The reciprocals' precision is kept in 64 bits: near, steep spans
    // would overflow a 32-bit (wr - wl) << 4.
    const std::int64_t dw = (wr - wl) * 16 / pixels;
    std::int64_t w = wl;
    const std::int64_t zSpan = -depthGap;  // zr - zl: beyond 0x800 here
    const std::int32_t uSpan = wrapSub(SpanRight.u, SpanLeft.u), vSpan = wrapSub(SpanRight.v, SpanLeft.v);
    auto u = static_cast<std::uint32_t>(SpanLeft.u), v = static_cast<std::uint32_t>(SpanLeft.v);
    const TexelSource s = texelSource(Addressing::Full);
    std::int32_t x = span.xl;
    std::int32_t remaining = pixels;
    while (remaining >= 16) {
        w += dw;
        if (w == 0) return abandonSpan();
        const std::int64_t z = 0x7FFFFFFF / w;
        const std::int64_t along = z - zl;
        const std::int64_t ua = static_cast<std::int64_t>(uSpan) * along / zSpan;
        const std::int64_t va = static_cast<std::int64_t>(vSpan) * along / zSpan;
        if (!fits32(ua) || !fits32(va)) return abandonSpan();
        const std::uint32_t uTarget = static_cast<std::uint32_t>(SpanLeft.u) + static_cast<std::uint32_t>(ua);
        const std::uint32_t vTarget = static_cast<std::uint32_t>(SpanLeft.v) + static_cast<std::uint32_t>(va);
        const auto du = static_cast<std::uint32_t>(static_cast<std::int32_t>(uTarget - u) >> 4);
        const auto dv = static_cast<std::uint32_t>(static_cast<std::int32_t>(vTarget - v) >> 4);
        drawClipped<Transparent>(span, x, 16, u, v, du, dv, s);
        u += du * 16u;
        v += dv * 16u;
        x += 16;
        remaining -= 16;
    }
    if (remaining == 0) return;  // a multiple of 16: nothing left to divide by
    const std::uint32_t du = dividedStep(static_cast<std::int32_t>(u), SpanRight.u, remaining);
    const std::uint32_t dv = dividedStep(static_cast<std::int32_t>(v), SpanRight.v, remaining);
    drawClipped<Transparent>(span, x, remaining, u, v, du, dv, s);
}

// The perspective spans of plain coordinates (masked by the wrap masks).
template <bool Transparent>
void perspectivePlainSpan() {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    // A depth of 0 or less gives no positive w: the correction is off.
    const float wl = SpanLeft.depth > 0 ? 65536.0f / static_cast<float>(SpanLeft.depth) : 0.0f;
    const float wr = SpanRight.depth > 0 ? 65536.0f / static_cast<float>(SpanRight.depth) : 0.0f;
    if (wl <= 0.002f || wr <= 0.002f || std::fabs(1.0f / wl - 1.0f / wr) <= 8.0f || n <= 16) {
        affineSpan<Transparent>(Addressing::Masked, StepKind::Divided);
        return;
    }
    const float dw = (wr - wl) * 16.0f / static_cast<float>(n);
    const float depthSpan = 1.0f / wr - 1.0f / wl;
    const float au = static_cast<float>(SpanRight.u - static_cast<std::int64_t>(SpanLeft.u)) / depthSpan;
    const float av = static_cast<float>(SpanRight.v - static_cast<std::int64_t>(SpanLeft.v)) / depthSpan;
    const float bu = static_cast<float>(SpanLeft.u) - au / wl;
    const float bv = static_cast<float>(SpanLeft.v) - av / wl;
    float w = wl;
    std::int32_t u = SpanLeft.u, v = SpanLeft.v, du = 0, dv = 0;
    const std::uint32_t uMask = ShapeTextureWindow.uMask;
    const std::uint32_t rowMask = (ShapeTextureWindow.vMask >> 8) & 0xFF00u;
    const std::uint8_t* colours = SpanColourRow();
    auto stepOf = [](float distance) {
        if constexpr (Transparent) return truncToInt32(static_cast<double>(std::nearbyint(distance))) / 16;
        else return truncToInt32(static_cast<double>(distance * 0.0625f));
    };
    for (std::int32_t i = 0; i <= n; ++i) {
        const std::int32_t x = span.xl + i;
        if (x >= 0 && x < Logbase.width) {
            const std::uint32_t offset = ((static_cast<std::uint32_t>(v) >> 8) & rowMask) +
                                         ((static_cast<std::uint32_t>(u) & uMask) >> 16 & 0xFFu);
            const std::uint8_t texel = ShapeTextureBase[offset];
            if (!Transparent || texel != 0) span.row[x] = colours[texel];
        }
        if ((i & 15) == 0) {
            w += dw;
            const float ut = au / w + bu, vt = av / w + bv;
            du = stepOf(ut - static_cast<float>(u));
            dv = stepOf(vt - static_cast<float>(v));
        }
        u = static_cast<std::int32_t>(static_cast<std::uint32_t>(u) + static_cast<std::uint32_t>(du));
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(dv));
    }
}

}  // namespace

void TextureSpanAffineShifted() { affineSpan<false>(Addressing::Full, StepKind::Reciprocal); }
void TextureSpanAffine() { affineSpan<false>(Addressing::Masked, StepKind::Divided); }
void TransparentSpanAffineShifted() { affineSpan<true>(Addressing::Full, StepKind::Divided); }
void TransparentSpanAffine() { affineSpan<true>(Addressing::Masked, StepKind::Divided); }
void TextureSpanPerspectiveShifted() { perspectiveShiftedSpan<false>(); }
void TransparentSpanPerspectiveShifted() { perspectiveShiftedSpan<true>(); }
void TextureSpanPerspective() { perspectivePlainSpan<false>(); }
void TransparentSpanPerspective() { perspectivePlainSpan<true>(); }

void TranslucentSpan() {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 1) return;
    if (SelectedPaletteIndex < 0 || SelectedPaletteIndex >= FADETAB_SLOTS) return;
    const std::uint8_t* fade = fadetabTable(SelectedPaletteIndex);
    if (fade == nullptr) return;
    // Levels of the 256 texel values: texels above 63 blend at level 0.
    std::uint8_t level[256] = {};
    for (int t = 0; t < 64; ++t) level[t] = ShadeShiftTable[t];
    auto u = static_cast<std::uint32_t>(SpanLeft.u), v = static_cast<std::uint32_t>(SpanLeft.v);
    std::uint32_t du = reciprocalStep(SpanLeft.u, SpanRight.u, n - 1);
    std::uint32_t dv = reciprocalStep(SpanLeft.v, SpanRight.v, n - 1);
    if (n == 2) {
        // The second pixel takes the right end's texel.
        du = static_cast<std::uint32_t>(SpanRight.u) - u;
        dv = static_cast<std::uint32_t>(SpanRight.v) - v;
    }
    // The right end's column is left for the polygon that shares the edge.
    std::int32_t first = span.xl, last = span.xr - 1;
    if (first < 0) {
        u += du * static_cast<std::uint32_t>(-first);
        v += dv * static_cast<std::uint32_t>(-first);
        first = 0;
    }
    if (last >= Logbase.width) last = Logbase.width - 1;
    PackedUV uv = pack(u, v);
    const PackedUV step = pack(du, dv);
    for (std::int32_t x = first; x <= last; ++x, uv += step) {
        const std::uint8_t texel = ShapeTextureBase[texelOffset(uv)];
        span.row[x] = fade[level[texel] * 256u + span.row[x]];
    }
}

void PictureSpan() {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    // Only a picture of 512 x 512 bytes is addressed this way.
    if (ShapeTextureBytes < 512u * 512u) return;
    const std::uint32_t du = dividedStep(SpanLeft.u, SpanRight.u, n);
    const std::uint32_t dv = dividedStep(SpanLeft.v, SpanRight.v, n);
    auto u = static_cast<std::uint32_t>(SpanLeft.u), v = static_cast<std::uint32_t>(SpanLeft.v);
    std::int32_t first = span.xl, last = span.xr;
    if (first < 0) {
        u += du * static_cast<std::uint32_t>(-first);
        v += dv * static_cast<std::uint32_t>(-first);
        first = 0;
    }
    if (last >= Logbase.width) last = Logbase.width - 1;
    for (std::int32_t x = first; x <= last; ++x, u += du, v += dv)
        span.row[x] = ShapeTextureBase[((v >> 16) & 511u) * 512u + ((u >> 16) & 511u)];
}

void ShimmerSpan() {
    SpanColumns span;
    if (!spanColumns(span) || ShapeTextureBase == nullptr) return;
    // Reads reach 3 columns to the right: neither the window's edge nor the
    // target's is passed.
    std::int32_t xr = span.xr;
    if (xr > ClipWindow.right - 3) xr = ClipWindow.right - 3;
    if (xr > Logbase.width - 4) xr = Logbase.width - 4;
    const std::int32_t n = xr - span.xl;
    if (n <= 0) return;
    const std::uint32_t du = dividedStep(SpanLeft.u, SpanRight.u, n);
    const std::uint32_t dv = dividedStep(SpanLeft.v, SpanRight.v, n);
    auto u = static_cast<std::uint32_t>(SpanLeft.u), v = static_cast<std::uint32_t>(SpanLeft.v);
    for (std::int32_t x = span.xl; x <= xr; ++x, u += du, v += dv) {
        if (x < 0) continue;
        const std::uint32_t d = ShapeTextureBase[((v >> 16) & 255u) * 256u + ((u >> 16) & 255u)] & 3u;
        span.row[x] = span.row[static_cast<std::uint32_t>(x) + d];
    }
}
