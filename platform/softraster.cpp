/*
 * Rasterises triangles, polygon fans, plain and anti-aliased lines and points into a 5-6-5 pixel
 * target, inside its clip rectangle. Each entry point sanitises its vertices into Attrs and builds
 * one Plan per primitive (per chunk for fans) from the SoftRasterState. The Plan decodes the
 * combine codes, decides whether texture, blending and per-pixel fog are needed, and picks a span
 * function. Triangles walk rows with integer edge bounds in 1/16 pixel and evaluate attribute
 * planes at each row's first pixel; lines and points plot single pixels through the same span.
 */
#include "platform/softraster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

// Forces the small per-pixel helpers into the span loops that call them.
#define Q71_INLINE [[gnu::always_inline]] inline

// The values a pixel interpolates: colour and alpha (0..255), 1/w, s/w, t/w.
struct Attrs {
    float r = 0, g = 0, b = 0, a = 0, oow = 0, sow = 0, tow = 0;
};

Q71_INLINE Attrs& operator+=(Attrs& v, const Attrs& d) {
    v.r += d.r;
    v.g += d.g;
    v.b += d.b;
    v.a += d.a;
    v.oow += d.oow;
    v.sow += d.sow;
    v.tow += d.tow;
    return v;
}

// A non-finite value reads as 0; huge ones are held to a range whose sums and
// products stay finite in single precision.
float sane(float v) {
    // The v == v test catches NaN and isfinite the infinities; a finite 3e15 becomes 1e12.
    if (!(v == v) || !std::isfinite(v)) return 0.0f;
    return std::clamp(v, -1.0e12f, 1.0e12f);
}

Attrs attrsOf(const GlideVertex& v) {
    return {sane(v.r), sane(v.g), sane(v.b), sane(v.a), sane(v.oow), sane(v.sow0), sane(v.tow0)};
}

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
};

Q71_INLINE int clampByte(float v) {
    // The negated test sends NaN to 0 as well; positive values truncate, so 254.9 gives 254.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
}

Q71_INLINE int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// a x b / 255, rounded (a may be negative).
Q71_INLINE int mul255(int a, int b) {
    // Adding 128 and then t >> 8 rounds to nearest instead of flooring: 255 x 255 gives t = 65153
    // and (65153 + 254) >> 8 = 255, while 128 x 255 gives 128. A negative product shifts
    // arithmetically, toward minus infinity.
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

Q71_INLINE Px unpack(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFFu), static_cast<int>((argb >> 8) & 0xFFu),
            static_cast<int>(argb & 0xFFu), static_cast<int>(argb >> 24)};
}

Q71_INLINE std::uint16_t pack565(int r, int g, int b) {
    // Keeps the top 5, 6 and 5 bits; inputs must already lie in 0..255, or one field spills into
    // the next.
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

Q71_INLINE Px widen565(std::uint16_t p) {
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    // Copies each field's high bits into the freed low bits so full scale reaches 255: red 31
    // gives 248 | 7 = 255. Alpha is always 255.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division truncates toward zero, so one is taken off when there is a remainder and the signs
    // differ: floorDiv(-7, 2) is -3 - 1 = -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

Q71_INLINE int floorToInt(float f) {
    // Held inside a range where texel arithmetic cannot overflow (NaN reads as the low end).
    if (!(f > -16777216.0f)) return -16777216;
    if (f > 16777216.0f) return 16777216;
    int i = static_cast<int>(f);
    if (f < static_cast<float>(i)) --i;
    return i;
}

// ---- fog ----------------------------------------------------------------------------------------

// The depths of the four entries of each octave, relative to its start, and the next octave's start.
constexpr float FOG_STEPS[5] = {1.0f, 8.0f / 7.0f, 4.0f / 3.0f, 8.0f / 5.0f, 2.0f};
constexpr float FOG_LAST_DEPTH = 32768.0f * (8.0f / 5.0f);  // entry 63
constexpr float FOG_STEP_SCALES[4] = {1.0f / (FOG_STEPS[1] - FOG_STEPS[0]), 1.0f / (FOG_STEPS[2] - FOG_STEPS[1]),
                                      1.0f / (FOG_STEPS[3] - FOG_STEPS[2]), 1.0f / (FOG_STEPS[4] - FOG_STEPS[3])};

// The entry at or below w (0 below the first, 63 at and beyond the last) and the fraction towards the next.
Q71_INLINE int fogIndex(float w, float* fraction) {
    *fraction = 0.0f;
    // Below the first entry's depth of 1, and for NaN, entry 0 applies with no fraction.
    if (!(w > 1.0f)) return 0;
    if (w >= FOG_LAST_DEPTH) return 63;
    // Reads w's exponent and mantissa directly: for 1 < w < 52428.8 the exponent is the octave
    // (0..15), and the mantissa forced to exponent 0 lies in 1..2. Example: w = 3 gives octave 1,
    // mantissa 1.5, step 2 (between 4/3 and 8/5), fraction (1.5 - 4/3) / (8/5 - 4/3) = 0.625 and
    // index 6.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &w, sizeof bits);
    const int octave = static_cast<int>((bits >> 23) & 0xFFu) - 127;
    const std::uint32_t mantissaBits = (bits & 0x7FFFFFu) | (127u << 23);
    float mantissa = 0.0f;
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const int step = mantissa < FOG_STEPS[1] ? 0 : mantissa < FOG_STEPS[2] ? 1 : mantissa < FOG_STEPS[3] ? 2 : 3;
    *fraction = (mantissa - FOG_STEPS[step]) * FOG_STEP_SCALES[step];
    return octave * 4 + step;
}

Q71_INLINE int fogFactorOf(const std::uint8_t* table, float w) {
    float fraction = 0.0f;
    const int i = fogIndex(w, &fraction);
    if (i >= 63) return table[63];
    const int a = table[i], b = table[i + 1];
    // Linear between neighbouring entries and truncated toward zero: entries 100 and 200 with
    // fraction 0.625 give 100 + 62 = 162.
    return a + static_cast<int>(static_cast<float>(b - a) * fraction);
}

// ---- the plan of a primitive -------------------------------------------------------------------

// What a combine function does: (other or 0) - (local or 0), scaled by the
// factor, plus nothing, the local value or the local alpha.
struct FunctionForm {
    bool other = false;
    bool subtractLocal = false;
    int add = 0;  // 0 nothing, 1 local, 2 local alpha
};

FunctionForm formOf(std::int32_t function) {
    switch (function) {
        // Code 9, for example, is local - local x factor: factor 255 yields 0 and factor 0 yields
        // the local value.
        case 0: return {false, false, 0};
        case 2: return {false, false, 2};
        case 3: return {true, false, 0};
        case 4: return {true, false, 1};
        case 5: return {true, false, 2};
        case 6: return {true, true, 0};
        case 7: return {true, true, 1};
        case 8: return {true, true, 2};
        case 9: return {false, true, 1};
        case 16: return {false, true, 2};
        default: return {false, false, 1};  // 1 local (and any code this board does not know)
    }
}

// Factors 2 and 10 read the other source's alpha, so the other source matters even when the
// function ignores it.
bool factorReadsOtherAlpha(std::int32_t factor) { return factor == 2 || factor == 10; }
bool factorReadsTexture(std::int32_t factor) { return factor == 4 || factor == 12; }

// Settings of a combine that need no general arithmetic.
enum class CombineKind { General, Local, Texture, TextureTimesLocal };

CombineKind kindOf(const SoftCombine& c) {
    if (c.invert) return CombineKind::General;
    if (c.function == 1) return CombineKind::Local;
    // Function 3 with the texture as other and factor 255 returns the texel itself; with factor 1
    // it is texel x local / 255.
    if (c.function == 3 && c.other == 1 && c.factor == 8) return CombineKind::Texture;
    if (c.function == 3 && c.other == 1 && c.factor == 1) return CombineKind::TextureTimesLocal;
    return CombineKind::General;
}

struct Plan;
using SpanFn = void (*)(const Plan& p, std::uint16_t* row, int x, int count, Attrs v, const Attrs& d);

struct Plan {
    const SoftRasterState* s = nullptr;
    FunctionForm colourForm, alphaForm;
    CombineKind colourKind = CombineKind::General, alphaKind = CombineKind::General;
    Px constant;
    bool textured = false, bilinear = false, keyed = false, blend = false;
    std::uint32_t keyRgb = 0;
    int fogConst = 0;  // the fog factor over the whole primitive, or -1: per pixel
    Px fog;
    // Texture.
    const std::uint8_t* texels = nullptr;
    const std::uint32_t* palette = nullptr;
    int format = -1, texWidth = 1, texHeight = 1;
    float texScale = 0.0f;  // 1/256 texels per unit of s and t
    bool clampS = false, clampT = false;
    // The opaque untextured paths: one colour, or iterated colour alone.
    bool fillable = false, gouraud = false;
    SpanFn span = nullptr;
};

// A texel's index after wrap or clamp.
Q71_INLINE std::size_t texelAt(const Plan& p, int x, int y) {
    // Wrapping masks by size - 1: width 64 turns x = 70 into 6 and x = -1 into 63. Clamping holds
    // to the edge texel.
    x = p.clampS ? std::clamp(x, 0, p.texWidth - 1) : (x & (p.texWidth - 1));
    y = p.clampT ? std::clamp(y, 0, p.texHeight - 1) : (y & (p.texHeight - 1));
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(p.texWidth) + static_cast<std::size_t>(x);
}

// The texels at n indices as ARGB words.
template <int N>
Q71_INLINE void decode(const Plan& p, const std::size_t* at, std::uint32_t* out) {
    switch (p.format) {
        case 5:
            // Format 5: a byte indexes the palette, whose alpha byte is replaced by 255.
            for (int k = 0; k < N; ++k) out[k] = (p.palette[p.texels[at[k]]] & 0x00FFFFFFu) | 0xFF000000u;
            return;
        case 4:
            for (int k = 0; k < N; ++k) {
                const std::uint32_t t = p.texels[at[k]];
                // Format 4: high nibble alpha and low nibble intensity, each widened by x17 (15
                // becomes 255), with the intensity copied to red, green and blue.
                const std::uint32_t i = (t & 15u) * 17u;
                out[k] = ((t >> 4) * 17u) << 24 | i << 16 | i << 8 | i;
            }
            return;
        case 2:
            for (int k = 0; k < N; ++k) out[k] = static_cast<std::uint32_t>(p.texels[at[k]]) << 24 | 0x00FFFFFFu;
            return;
        case 10:
            for (int k = 0; k < N; ++k) {
                // Format 10: two bytes, low first, holding a 5-6-5 colour, opaque. Unknown formats
                // give transparent black.
                const auto t = static_cast<std::uint16_t>(p.texels[2 * at[k]] | p.texels[2 * at[k] + 1] << 8);
                const Px c = widen565(t);
                out[k] = 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
                         static_cast<std::uint32_t>(c.b);
            }
            return;
        default:
            for (int k = 0; k < N; ++k) out[k] = 0;
            return;
    }
}

// Two ARGB words mixed by f/256, two channels per multiply.
Q71_INLINE std::uint32_t lerpArgb(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256u - f;
    // Red and blue sit 16 bits apart, so one multiply serves both: a lane's sum is at most 255 x
    // 256 = 65280 and cannot carry into the next. With f = 128, 0 and 255 mix to (255 x 128) >> 8
    // = 127.
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    // Alpha and green are shifted down and mixed the same way; masking with 0xFF00FF00 keeps each
    // lane's high byte, doing the >> 8 and the shift back at once.
    const std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

template <bool Bilinear>
Q71_INLINE std::uint32_t sample(const Plan& p, float s, float t) {
    // u and v are texel positions with 8 fraction bits, the larger texture side spanning s or t
    // from 0 to 256. For a 64 x 64 texture, s = 128 gives u = 8192, texel 32.
    int u = floorToInt(s * p.texScale);
    int v = floorToInt(t * p.texScale);
    if constexpr (!Bilinear) {
        const std::size_t at = texelAt(p, u >> 8, v >> 8);
        std::uint32_t texel = 0;
        decode<1>(p, &at, &texel);
        return texel;
    } else {
        // Texel centres lie half a texel in.
        u -= 128;
        v -= 128;
        const int x = u >> 8, y = v >> 8;
        // fu and fv weigh the right and lower neighbours in 1/256; the four taps are mixed across,
        // then down.
        const auto fu = static_cast<std::uint32_t>(u & 255), fv = static_cast<std::uint32_t>(v & 255);
        const std::size_t at[4] = {texelAt(p, x, y), texelAt(p, x + 1, y), texelAt(p, x, y + 1), texelAt(p, x + 1, y + 1)};
        std::uint32_t texels[4];
        decode<4>(p, at, texels);
        return lerpArgb(lerpArgb(texels[0], texels[1], fu), lerpArgb(texels[2], texels[3], fu), fv);
    }
}

Q71_INLINE int factorValue(std::int32_t factor, int local, int otherAlpha, int localAlpha, int textureAlpha) {
    switch (factor) {
        case 1: return local;
        case 2: return otherAlpha;
        case 3: return localAlpha;
        case 4: return textureAlpha;
        case 8: return 255;
        case 9: return 255 - local;
        case 10: return 255 - otherAlpha;
        case 11: return 255 - localAlpha;
        case 12: return 255 - textureAlpha;
        default: return 0;
    }
}

Q71_INLINE int combineChannel(const FunctionForm& form, int factor, int local, int other, int localAlpha, bool invert) {
    // Other 200, local 100 and factor 128, subtracting and adding local, give mul255(128, 100) +
    // 100 = 150.
    const int difference = (form.other ? other : 0) - (form.subtractLocal ? local : 0);
    int v = mul255(factor, difference);
    if (form.add == 1) v += local;
    if (form.add == 2) v += localAlpha;
    v = clamp255(v);
    return invert ? 255 - v : v;
}

// The colour and alpha combines of one pixel.
Q71_INLINE Px combine(const Plan& p, const Px& iterated, const Px& texture) {
    const SoftRasterState& s = *p.s;
    // The factor switch is skipped only when both combines are fixed kinds; one general combine
    // sends the pixel through the full path.
    if (p.colourKind != CombineKind::General && p.alphaKind != CombineKind::General) {
        // The back end's common settings: no factor tables, no clamps.
        const Px& localC = s.colour.local == 1 ? p.constant : iterated;
        const int localA = s.alpha.local == 1 ? p.constant.a : iterated.a;
        Px out;
        switch (p.colourKind) {
            case CombineKind::Texture: out.r = texture.r, out.g = texture.g, out.b = texture.b; break;
            case CombineKind::TextureTimesLocal:
                out.r = mul255(texture.r, localC.r), out.g = mul255(texture.g, localC.g), out.b = mul255(texture.b, localC.b);
                break;
            default: out.r = localC.r, out.g = localC.g, out.b = localC.b; break;
        }
        switch (p.alphaKind) {
            case CombineKind::Texture: out.a = texture.a; break;
            case CombineKind::TextureTimesLocal: out.a = mul255(texture.a, localA); break;
            default: out.a = localA; break;
        }
        return out;
    }
    const Px& localC = s.colour.local == 1 ? p.constant : iterated;
    // Other is the texture for code 1, the constant for 2 and the iterated value for anything
    // else.
    const Px& otherC = s.colour.other == 1 ? texture : (s.colour.other == 2 ? p.constant : iterated);
    const int localA = s.alpha.local == 1 ? p.constant.a : iterated.a;
    const int otherA = s.alpha.other == 1 ? texture.a : (s.alpha.other == 2 ? p.constant.a : iterated.a);
    Px out;
    const std::int32_t cf = s.colour.factor;
    // Factors 1 and 9 read the local colour, which differs per channel, so each channel gets its
    // own factor; the rest give one factor for all three.
    if (cf == 1 || cf == 9) {
        out.r = combineChannel(p.colourForm, factorValue(cf, localC.r, 0, 0, 0), localC.r, otherC.r, localA, s.colour.invert);
        out.g = combineChannel(p.colourForm, factorValue(cf, localC.g, 0, 0, 0), localC.g, otherC.g, localA, s.colour.invert);
        out.b = combineChannel(p.colourForm, factorValue(cf, localC.b, 0, 0, 0), localC.b, otherC.b, localA, s.colour.invert);
    } else {
        // The colour combine's other alpha is the alpha of its own other source, not the alpha
        // combine's.
        const int f = factorValue(cf, 0, otherC.a, localA, texture.a);
        out.r = combineChannel(p.colourForm, f, localC.r, otherC.r, localA, s.colour.invert);
        out.g = combineChannel(p.colourForm, f, localC.g, otherC.g, localA, s.colour.invert);
        out.b = combineChannel(p.colourForm, f, localC.b, otherC.b, localA, s.colour.invert);
    }
    const int af = factorValue(s.alpha.factor, localA, otherA, localA, texture.a);
    out.a = combineChannel(p.alphaForm, af, localA, otherA, localA, s.alpha.invert);
    return out;
}

// A blend factor; otherColour is the destination's colour for the source's
// factor and the source's for the destination's, as the codes 2 and 6 mean.
Q71_INLINE int blendFactor(std::int32_t code, int sourceAlpha, int otherColour) {
    switch (code) {
        case 1: return sourceAlpha;
        case 2: return otherColour;
        case 3: return 255;          // destination alpha: there is no alpha buffer
        case 4: return 255;
        case 5: return 255 - sourceAlpha;
        case 6: return 255 - otherColour;
        default: return 0;  // 0, 7 (one minus destination alpha) and codes this board does not know
    }
}

Q71_INLINE void applyFog(const Plan& p, Px& c, int f) {
    // Moves each channel toward the fog colour by f / 255: channel 100, fog 200 and f = 128 give
    // 150. f = 0 leaves it and f = 255 gives the fog colour.
    c.r += mul255(p.fog.r - c.r, f);
    c.g += mul255(p.fog.g - c.g, f);
    c.b += mul255(p.fog.b - c.b, f);
}

template <bool Textured, bool Bilinear, bool FogPerPixel, bool Blend>
void spanGeneric(const Plan& p, std::uint16_t* row, int x, int count, Attrs v, const Attrs& d) {
    const SoftRasterState& s = *p.s;
    for (int n = 0; n < count; ++n, ++x, v += d) {
        // Iterated values are clamped per pixel, so a channel that overshoots along the span still
        // yields a byte.
        const Px iterated{clampByte(v.r), clampByte(v.g), clampByte(v.b), clampByte(v.a)};
        float w = 0.0f;
        // Dividing by 1/w recovers perspective-correct s, t and the fog depth; a 1/w at or below
        // 1e-30 counts as very far away.
        if constexpr (Textured || FogPerPixel) w = v.oow > 1.0e-30f ? 1.0f / v.oow : 1.0e30f;
        Px texture;
        if constexpr (Textured) {
            const std::uint32_t texel = sample<Bilinear>(p, v.sow * w, v.tow * w);
            // A keyed texel leaves the destination untouched; x and the attributes still advance
            // because both steps sit in the loop header.
            if (p.keyed && (texel & 0x00FFFFFFu) == p.keyRgb) continue;
            texture = unpack(texel);
            // Texture function 0 zeroes the texel's colour or alpha before combining; any other
            // value passes it through.
            if (s.texRgbFunction == 0) texture.r = texture.g = texture.b = 0;
            if (s.texAlphaFunction == 0) texture.a = 0;
            if (s.texRgbInvert) {
                texture.r = 255 - texture.r;
                texture.g = 255 - texture.g;
                texture.b = 255 - texture.b;
            }
            if (s.texAlphaInvert) texture.a = 255 - texture.a;
        }
        Px out = combine(p, iterated, texture);
        if constexpr (FogPerPixel) {
            // Per-pixel fog takes iterated alpha in mode 1 and the fog table at this pixel's w
            // otherwise; constantFog returns -1 only in modes 1 and 2.
            applyFog(p, out, s.fogMode == 1 ? iterated.a : fogFactorOf(s.fogTable, w));
        } else {
            if (p.fogConst > 0) applyFog(p, out, p.fogConst);
        }
        if constexpr (Blend) {
            // There is no alpha buffer: the destination is the 5-6-5 pixel widened to bytes.
            const Px dst = widen565(row[x]);
            const int sa = out.a;
            const auto mix = [&](int src, int dest) {
                // Each channel is source x source factor + destination x destination factor; codes
                // 2 and 6 read the opposite side's same channel.
                return clamp255(mul255(src, blendFactor(s.blendSource, sa, dest)) +
                                mul255(dest, blendFactor(s.blendDestination, sa, src)));
            };
            out = {mix(out.r, dst.r), mix(out.g, dst.g), mix(out.b, dst.b), sa};
        }
        row[x] = pack565(out.r, out.g, out.b);
    }
}

// Texels as they are, opaque: the back end's plain textured polygons.
template <bool Bilinear, bool FogPerPixel>
void spanTexture(const Plan& p, std::uint16_t* row, int x, int count, Attrs v, const Attrs& d) {
    const SoftRasterState& s = *p.s;
    // Only 1/w, s/w and t/w advance: makePlan never picks this span with per-pixel fog from
    // iterated alpha, so colour and alpha are never read.
    for (int n = 0; n < count; ++n, ++x, v.oow += d.oow, v.sow += d.sow, v.tow += d.tow) {
        const float w = v.oow > 1.0e-30f ? 1.0f / v.oow : 1.0e30f;
        const std::uint32_t texel = sample<Bilinear>(p, v.sow * w, v.tow * w);
        if (p.keyed && (texel & 0x00FFFFFFu) == p.keyRgb) continue;
        if (!FogPerPixel && p.fogConst == 0) {
            // Without fog the fields are cut straight from the ARGB word (red bits 23..19, green
            // 15..10, blue 7..3), the same as pack565 of the unpacked texel.
            row[x] = static_cast<std::uint16_t>(((texel >> 8) & 0xF800u) | ((texel >> 5) & 0x07E0u) | ((texel >> 3) & 0x1Fu));
            continue;
        }
        Px c = unpack(texel);
        if constexpr (FogPerPixel) {
            applyFog(p, c, s.fogMode == 1 ? clampByte(v.a) : fogFactorOf(s.fogTable, w));
        } else {
            applyFog(p, c, p.fogConst);
        }
        row[x] = pack565(c.r, c.g, c.b);
    }
}

template <bool T, bool B, bool F, bool L>
constexpr SpanFn spanOf() {
    return &spanGeneric<T, B, F, L>;
}

// Indexed by bits: 1 textured, 2 bilinear, 4 per-pixel fog, 8 blend; index 9 is a textured,
// blended, point-sampled span. The bilinear bit changes nothing without the textured bit.
constexpr SpanFn GENERIC_SPANS[16] = {
    spanOf<false, false, false, false>(), spanOf<true, false, false, false>(), spanOf<false, true, false, false>(),
    spanOf<true, true, false, false>(),   spanOf<false, false, true, false>(), spanOf<true, false, true, false>(),
    spanOf<false, true, true, false>(),   spanOf<true, true, true, false>(),   spanOf<false, false, false, true>(),
    spanOf<true, false, false, true>(),   spanOf<false, true, false, true>(),  spanOf<true, true, false, true>(),
    spanOf<false, false, true, true>(),   spanOf<true, false, true, true>(),   spanOf<false, true, true, true>(),
    spanOf<true, true, true, true>(),
};

// A float held where its 16.16 value fits, as 16.16 (wrapping sums are well defined on unsigned words).
std::uint32_t toFixed(float v) {
    // 30000 x 65536 is about 1.97e9, under the int32 limit, so the conversion cannot overflow.
    const float held = std::clamp(v, -30000.0f, 30000.0f);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(held * 65536.0f));
}

// Whether a 16.16 channel stays within 0..255 over the span (it is linear, so its ends tell).
bool staysInRange(std::uint32_t start, std::uint32_t step, int count) {
    // Both ends are computed in 64 bits so a long span cannot wrap; 0..256 x 65536 - 1 is an
    // integer part of 0..255.
    const std::int64_t first = static_cast<std::int32_t>(start);
    const std::int64_t last = first + static_cast<std::int64_t>(static_cast<std::int32_t>(step)) * (count - 1);
    constexpr std::int64_t top = 256LL * 65536 - 1;
    return first >= 0 && first <= top && last >= 0 && last <= top;
}

// Iterated colour alone, opaque, no texture: 16.16 steps.
void spanGouraud(const Plan& p, std::uint16_t* row, int x, int count, Attrs v, const Attrs& d) {
    std::uint32_t r = toFixed(v.r), g = toFixed(v.g), b = toFixed(v.b);
    const std::uint32_t dr = toFixed(d.r), dg = toFixed(d.g), db = toFixed(d.b);
    const bool invert = p.s->colour.invert;
    std::uint16_t* out = row + x;
    if (!invert && p.fogConst == 0 && staysInRange(r, dr, count) && staysInRange(g, dg, count) &&
        staysInRange(b, db, count)) {
        // No channel leaves its range: the fields are cut straight from the 16.16 values.
        for (int n = 0; n < count; ++n) {
            // The integer part sits in bits 23..16: red's top 5 bits reach 15..11 by >> 8, green's
            // top 6 reach 10..5 by >> 13, blue's top 5 reach 4..0 by >> 19. Red 200.5 gives field
            // 25, as 200 >> 3 does.
            out[n] = static_cast<std::uint16_t>(((r >> 8) & 0xF800u) | ((g >> 13) & 0x07E0u) | (b >> 19));
            r += dr;
            g += dg;
            b += db;
        }
        return;
    }
    for (int n = 0; n < count; ++n) {
        // The arithmetic shift of the signed value floors, then the clamp catches values that left
        // 0..255.
        Px c{clamp255(static_cast<std::int32_t>(r) >> 16), clamp255(static_cast<std::int32_t>(g) >> 16),
             clamp255(static_cast<std::int32_t>(b) >> 16), 255};
        if (invert) c = {255 - c.r, 255 - c.g, 255 - c.b, 255};
        if (p.fogConst > 0) applyFog(p, c, p.fogConst);
        out[n] = pack565(c.r, c.g, c.b);
        r += dr;
        g += dg;
        b += db;
    }
}

// The fog factor when it is the same over the whole primitive, else -1.
int constantFog(const SoftRasterState& s, const Attrs* v, int count) {
    // Mode 1 fogs by iterated alpha, constant only when every vertex has the same alpha before
    // clamping.
    if (s.fogMode == 1) {
        for (int i = 1; i < count; ++i)
            if (v[i].a != v[0].a) return -1;
        return clampByte(v[0].a);
    }
    // Any mode other than 1 and 2 means no fog, returned as factor 0.
    if (s.fogMode != 2) return 0;
    float lowest = v[0].oow, highest = v[0].oow;
    for (int i = 1; i < count; ++i) {
        lowest = std::min(lowest, v[i].oow);
        highest = std::max(highest, v[i].oow);
    }
    // 1/w is affine over the primitive, so w's extremes are the vertices' while 1/w stays positive.
    if (!(lowest > 1.0e-30f)) return -1;
    float fraction = 0.0f;
    // fogFactorOf blends entry i with i + 1, so the range reaches one past the deepest vertex's
    // entry: depths 3 and 5 give entries 6 and 9, and entries 6 to 10 must all match.
    const int first = fogIndex(1.0f / highest, &fraction);
    const int last = std::min(63, fogIndex(1.0f / lowest, &fraction) + 1);
    for (int i = first + 1; i <= last; ++i)
        if (s.fogTable[i] != s.fogTable[first]) return -1;
    return s.fogTable[first];
}

Plan makePlan(const SoftRasterState& s, const Attrs* vertices, int count) {
    Plan p;
    p.s = &s;
    p.colourForm = formOf(s.colour.function);
    p.alphaForm = formOf(s.alpha.function);
    p.colourKind = kindOf(s.colour);
    p.alphaKind = kindOf(s.alpha);
    p.constant = unpack(s.constantColour);
    // The texture is sampled only when a combine reads it: as its other source through the
    // function or an other-alpha factor, or through a texture-alpha factor.
    const bool colourOther = p.colourForm.other || factorReadsOtherAlpha(s.colour.factor);
    const bool alphaOther = p.alphaForm.other || factorReadsOtherAlpha(s.alpha.factor);
    p.textured = (s.colour.other == 1 && colourOther) || (s.alpha.other == 1 && alphaOther) ||
                 factorReadsTexture(s.colour.factor) || factorReadsTexture(s.alpha.factor);
    p.bilinear = s.filterMag == 1;
    p.keyed = p.textured && s.chromakey;
    p.keyRgb = s.chromakeyValue & 0x00FFFFFFu;
    // Source factor 4 (255) with destination factor 0 overwrites the pixel without reading it;
    // every other pair blends.
    p.blend = !(s.blendSource == 4 && s.blendDestination == 0);
    p.fogConst = constantFog(s, vertices, count);
    p.fog = unpack(s.fogColour);
    p.clampS = s.clampS == 1;
    p.clampT = s.clampT == 1;
    // A texture is used only when texels exist, both sizes are positive and a palette format has
    // its palette; otherwise format stays -1.
    if (s.texels && s.texWidth > 0 && s.texHeight > 0 && (s.texFormat != 5 || s.palette)) {
        p.texels = s.texels;
        p.palette = s.palette;
        p.format = s.texFormat;
        p.texWidth = s.texWidth;
        p.texHeight = s.texHeight;
        // The larger side sets the scale, so a 64 x 32 texture repeats t every 128.
        p.texScale = static_cast<float>(std::max(s.texWidth, s.texHeight));
    }
    // Without texture, blending or per-pixel fog a pixel depends only on its iterated values, so a
    // flat-coloured triangle is one pixel value throughout.
    p.fillable = !p.textured && !p.blend && p.fogConst >= 0;
    // Iterated colour as the local function alone: spanGouraud can draw it in fixed point.
    p.gouraud = p.fillable && s.colour.local == 0 && s.colour.function == 1;
    const bool perPixelFog = p.fogConst < 0;
    p.span = GENERIC_SPANS[(p.textured ? 1 : 0) | (p.bilinear ? 2 : 0) | (perPixelFog ? 4 : 0) | (p.blend ? 8 : 0)];
    // Texels go out as they are when the colour combine returns the texel, texture colour is
    // unmodified and nothing blends; per-pixel fog must come from the table.
    const bool plainTexels = p.textured && !p.blend && p.colourKind == CombineKind::Texture && s.texRgbFunction == 1 &&
                             !s.texRgbInvert && (s.fogMode != 1 || !perPixelFog);
    if (plainTexels) {
        constexpr SpanFn TEXTURE_SPANS[4] = {&spanTexture<false, false>, &spanTexture<true, false>,
                                             &spanTexture<false, true>, &spanTexture<true, true>};
        p.span = TEXTURE_SPANS[(p.bilinear ? 1 : 0) | (perPixelFog ? 2 : 0)];
    }
    return p;
}

// The 5-6-5 pixel of a primitive whose every pixel is the same.
std::uint16_t constantPixel(const Plan& p, const Attrs& v) {
    // Runs the plain span once on a local word, so a fill matches what that span would write at
    // every pixel.
    std::uint16_t pixel = 0;
    GENERIC_SPANS[0](p, &pixel, 0, 1, v, Attrs{});
    return pixel;
}

#if defined(__x86_64__)
// Built for AVX2 alone and reached only after wideStoresAvailable confirms it: 16 pixels per
// 32-byte store, then the rest one by one.
__attribute__((target("avx2"))) void fillPixelsWide(std::uint16_t* out, int count, std::uint16_t pixel) {
    const __m256i sixteen = _mm256_set1_epi16(static_cast<short>(pixel));
    for (; count >= 16; count -= 16, out += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), sixteen);
    for (; count > 0; --count) *out++ = pixel;
}

bool wideStoresAvailable() {
    // The processor is asked once; the static keeps the answer.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// One colour over a run of pixels: 32 or 16 bytes a store where the processor
// has them (a full-screen fill then costs about what copying the frame does).
void fillPixels(std::uint16_t* out, int count, std::uint16_t pixel) {
#if defined(__x86_64__)
    // Short runs stay on 16-byte stores, which every x86-64 processor has.
    if (count >= 64 && wideStoresAvailable()) {
        fillPixelsWide(out, count, pixel);
        return;
    }
    const __m128i eight = _mm_set1_epi16(static_cast<short>(pixel));
    for (; count >= 8; count -= 8, out += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), eight);
#endif
    for (; count > 0; --count) *out++ = pixel;
}

// ---- triangles ----------------------------------------------------------------------------------

// Vertex positions in 1/16 pixel, held to 65,536 pixels either way so edge products fit 64 bits.
std::int64_t snap(float v) {
    // NaN snaps to 0; the clamp bounds coordinates at 2^20 sixteenths, so edge products in
    // drawTriangle stay far within 64 bits.
    if (!(v == v)) return 0;
    return static_cast<std::int64_t>(std::lrint(std::clamp(v, -65536.0f, 65536.0f) * 16.0f));
}

struct Edge {
    std::int64_t x0, y0, dx, dy;
    std::int64_t bias;  // 0 for a top or left edge (its pixels belong to the triangle), else 1
    // For a sloping edge, the row's bound is floor(n / divisor) (divisor > 0),
    // walked from row to row without dividing: quotient, remainder and their steps.
    std::int64_t quotient = 0, remainder = 0, divisor = 1, quotientStep = 0, remainderStep = 0;
};

void drawTriangle(const SoftRasterTarget& target, const Plan& plan, const GlideVertex* const* in,
                  const Attrs* const* attrs) {
    std::int64_t X[3], Y[3];
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        X[i] = snap(in[i]->x);
        Y[i] = snap(in[i]->y);
    }
    // Twice the signed area in 1/256 pixel squared; zero means collinear or coincident vertices,
    // which draw nothing.
    const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    // The edges' functions grow into the triangle when it winds this way.
    if (area > 0) std::swap(order[1], order[2]);

    Edge edges[3];
    for (int e = 0; e < 3; ++e) {
        const int a = order[e], b = order[(e + 1) % 3];
        Edge& edge = edges[e];
        edge.x0 = X[a];
        edge.y0 = Y[a];
        edge.dx = X[b] - X[a];
        edge.dy = Y[b] - Y[a];
        // Top-left rule: with this winding, a downward edge or a leftward horizontal one keeps
        // pixels lying exactly on it, and the others drop them, so a pixel on an edge two
        // triangles share is not drawn by both.
        const bool topLeft = edge.dy > 0 || (edge.dy == 0 && edge.dx < 0);
        edge.bias = topLeft ? 0 : 1;
    }

    // Attribute planes over pixel positions.
    const double px0 = static_cast<double>(X[0]) / 16.0, py0 = static_cast<double>(Y[0]) / 16.0;
    const double ex1 = static_cast<double>(X[1] - X[0]) / 16.0, ey1 = static_cast<double>(Y[1] - Y[0]) / 16.0;
    const double ex2 = static_cast<double>(X[2] - X[0]) / 16.0, ey2 = static_cast<double>(Y[2] - Y[0]) / 16.0;
    // Edge vectors from vertex 0 in pixels; det is the area in pixel units and is nonzero because
    // area is.
    const double det = ex1 * ey2 - ex2 * ey1;
    const Attrs& a0 = *attrs[0];
    const Attrs& a1 = *attrs[1];
    const Attrs& a2 = *attrs[2];
    Attrs ddx, ddy;
    const auto plane = [&](float Attrs::*field) {
        const double d1 = static_cast<double>(a1.*field) - static_cast<double>(a0.*field);
        const double d2 = static_cast<double>(a2.*field) - static_cast<double>(a0.*field);
        // Cramer's rule on the two edges gives the gradient that carries vertex 0's value to
        // vertex 1's and vertex 2's.
        ddx.*field = static_cast<float>((d1 * ey2 - d2 * ey1) / det);
        ddy.*field = static_cast<float>((d2 * ex1 - d1 * ex2) / det);
    };
    for (float Attrs::*field : {&Attrs::r, &Attrs::g, &Attrs::b, &Attrs::a, &Attrs::oow, &Attrs::sow, &Attrs::tow})
        plane(field);

    // Only colour and alpha gradients decide the fill; fillable plans never read 1/w or texture
    // coordinates.
    const bool flatColour = ddx.r == 0 && ddx.g == 0 && ddx.b == 0 && ddx.a == 0 && ddy.r == 0 && ddy.g == 0 &&
                            ddy.b == 0 && ddy.a == 0;
    const bool fill = plan.fillable && flatColour;
    const std::uint16_t fillPixel = fill ? constantPixel(plan, a0) : 0;
    const SpanFn span = plan.gouraud ? &spanGouraud : plan.span;

    const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Rows whose integer y lies within the vertical extent: minY 20 (1.25 px) and maxY 100 (6.25
    // px) give rows 2 to 6, then cut to the clip.
    const std::int64_t firstRow = std::max<std::int64_t>(target.clipMinY, ceilDiv(minY, 16));
    const std::int64_t lastRow = std::min<std::int64_t>(target.clipMaxY - 1, floorDiv(maxY, 16));
    if (firstRow > lastRow) return;
    // A pixel (i, j) is inside an edge when (16 i - x0) dy - (16 j - y0) dx >= bias,
    // that is 16 dy i >= r(j) = bias + x0 dy + (16 j - y0) dx, r growing by 16 dx a row:
    // i >= ceil(r / 16 dy) = -floor(-r / 16 dy) for dy > 0, i <= floor(-r / -16 dy) for dy < 0.
    for (Edge& e : edges) {
        if (e.dy == 0) continue;
        // Example: an edge from (0, 0) to (1, 2) px has dx = 16, dy = 32 and bias 0; at row 1, r =
        // 256, divisor 512 and quotient -1, so lo = 1, the first pixel right of x = 0.5.
        const std::int64_t r = e.bias + e.x0 * e.dy + (firstRow * 16 - e.y0) * e.dx;
        e.divisor = 16 * std::abs(e.dy);
        e.quotient = floorDiv(-r, e.divisor);
        e.remainder = -r - e.quotient * e.divisor;
        // -r shrinks by 16 dx each row; the step is split into a quotient and a remainder below
        // the divisor, so each row needs at most one carry.
        const std::int64_t step = -16 * e.dx;
        e.quotientStep = floorDiv(step, e.divisor);
        e.remainderStep = step - e.quotientStep * e.divisor;
    }
    for (std::int64_t j = firstRow; j <= lastRow; ++j) {
        std::int64_t lo = target.clipMinX, hi = target.clipMaxX;  // hi exclusive
        for (Edge& e : edges) {
            if (e.dy > 0) {
                lo = std::max(lo, -e.quotient);
            } else if (e.dy < 0) {
                hi = std::min(hi, e.quotient + 1);
            } else if (e.bias + (j * 16 - e.y0) * e.dx > 0) {
                hi = lo;
            }
            // Steps after the bound is read, leaving the edge ready for the next row with
            // remainder in 0..divisor - 1.
            if (e.dy != 0) {
                e.quotient += e.quotientStep;
                e.remainder += e.remainderStep;
                if (e.remainder >= e.divisor) {
                    e.remainder -= e.divisor;
                    ++e.quotient;
                }
            }
        }
        if (lo >= hi) continue;
        std::uint16_t* row = target.pixels + static_cast<std::size_t>(j) * static_cast<std::size_t>(target.width);
        const int x = static_cast<int>(lo), count = static_cast<int>(hi - lo);
        if (fill) {
            fillPixels(row + x, count, fillPixel);
            continue;
        }
        // Each row's start is evaluated afresh from the planes at (x, j) in double, so stepping
        // errors do not carry from row to row.
        const double ox = static_cast<double>(x) - px0, oy = static_cast<double>(j) - py0;
        Attrs start;
        const auto at = [&](float Attrs::*field) {
            start.*field = static_cast<float>(static_cast<double>(a0.*field) + ddx.*field * ox + ddy.*field * oy);
        };
        for (float Attrs::*field : {&Attrs::r, &Attrs::g, &Attrs::b, &Attrs::a, &Attrs::oow, &Attrs::sow, &Attrs::tow})
            at(field);
        span(plan, row, x, count, start, ddx);
    }
}

bool targetUsable(const SoftRasterTarget& t) {
    // The clip rectangle must lie inside the target and be non-empty; otherwise every primitive is
    // dropped.
    return t.pixels && t.width > 0 && t.height > 0 && t.clipMinX >= 0 && t.clipMinY >= 0 && t.clipMaxX <= t.width &&
           t.clipMaxY <= t.height && t.clipMinX < t.clipMaxX && t.clipMinY < t.clipMaxY;
}

bool inClip(const SoftRasterTarget& t, std::int64_t x, std::int64_t y) {
    return x >= t.clipMinX && x < t.clipMaxX && y >= t.clipMinY && y < t.clipMaxY;
}

void plot(const SoftRasterTarget& t, const Plan& p, std::int64_t x, std::int64_t y, const Attrs& v) {
    // Single pixels are clipped here because spans never check bounds.
    if (!inClip(t, x, y)) return;
    p.span(p, t.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width), static_cast<int>(x), 1, v,
           Attrs{});
}

Attrs mixAttrs(const Attrs& a, const Attrs& b, float t) {
    // Every field is interpolated linearly; 1/w, s/w and t/w are linear on screen, so sampling
    // stays perspective correct.
    return {a.r + (b.r - a.r) * t,       a.g + (b.g - a.g) * t,       a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t,       a.oow + (b.oow - a.oow) * t, a.sow + (b.sow - a.sow) * t,
            a.tow + (b.tow - a.tow) * t};
}

// Nearest pixel, halves up; positions far off the screen are held where the walk stays short of overflow.
std::int64_t nearest(float v) {
    if (!(v == v)) return 0;
    // Rounds halves up: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -65536.0f, 65536.0f) + 0.5f));
}

}  // namespace

float softFogEntryDepth(std::int32_t index) {
    const std::int32_t i = std::clamp(index, 0, 63);
    // Depth of entry i is 2^(i / 4) x 8 / (8 - i mod 4), the steps fogIndex uses: entry 6 is 2 x
    // 8/6 = 2.67 and entry 63 is 52428.8.
    return std::ldexp(8.0f / static_cast<float>(8 - i % 4), i / 4);
}

std::int32_t softFogFactor(const std::uint8_t* table, float w) { return fogFactorOf(table, w); }

void softRasterTriangle(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                        const GlideVertex& b, const GlideVertex& c, bool planar) {
    if (!targetUsable(target)) return;
    Attrs attrs[3] = {attrsOf(a), attrsOf(b), attrsOf(c)};
    // Planar gives all three vertices a's colour and alpha, so colour gradients vanish and an
    // opaque untextured triangle can fill.
    if (planar)
        for (Attrs& v : attrs) v.r = attrs[0].r, v.g = attrs[0].g, v.b = attrs[0].b, v.a = attrs[0].a;
    const Plan plan = makePlan(state, attrs, 3);
    const GlideVertex* in[3] = {&a, &b, &c};
    const Attrs* ap[3] = {&attrs[0], &attrs[1], &attrs[2]};
    drawTriangle(target, plan, in, ap);
}

void softRasterPolygon(const SoftRasterTarget& target, const SoftRasterState& state, std::int32_t count,
                       const GlideVertex* vertices, bool planar) {
    if (!targetUsable(target) || !vertices || count < 3) return;
    // The fan's plan is made once from all its vertices; a polygon of more
    // vertices than this is drawn in fans of this many, sharing the first.
    constexpr int CHUNK = 64;
    Attrs attrs[CHUNK];
    // Each chunk starts at the previous chunk's last vertex, so the fan continues: 100 vertices
    // give chunks over 1..63 and 63..99, with 62 and 36 triangles.
    for (std::int32_t base = 1; base + 1 < count; base += CHUNK - 2) {
        const int n = static_cast<int>(std::min<std::int32_t>(count - base, CHUNK - 1));
        attrs[0] = attrsOf(vertices[0]);
        for (int i = 0; i < n; ++i) attrs[i + 1] = attrsOf(vertices[base + i]);
        if (planar)
            for (int i = 1; i <= n; ++i)
                attrs[i].r = attrs[0].r, attrs[i].g = attrs[0].g, attrs[i].b = attrs[0].b, attrs[i].a = attrs[0].a;
        const Plan plan = makePlan(state, attrs, n + 1);
        for (int k = 1; k + 1 <= n; ++k) {
            // Positions come from the vertices and attributes from attrs, which carry the planar
            // override.
            const GlideVertex* in[3] = {&vertices[0], &vertices[base + k - 1], &vertices[base + k]};
            const Attrs* ap[3] = {&attrs[0], &attrs[k], &attrs[k + 1]};
            drawTriangle(target, plan, in, ap);
        }
    }
}

void softRasterLine(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                    const GlideVertex& b) {
    if (!targetUsable(target)) return;
    const Attrs attrs[2] = {attrsOf(a), attrsOf(b)};
    const Plan plan = makePlan(state, attrs, 2);
    const std::int64_t x0 = nearest(a.x), y0 = nearest(a.y), x1 = nearest(b.x), y1 = nearest(b.y);
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    // Steps run along the longer axis; the end pixel is never plotted, and a line whose ends round
    // to one pixel plots nothing.
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    for (std::int64_t k = 0; k < steps; ++k) {
        // The minor coordinate rounds to the nearest pixel, halves up.
        const std::int64_t major = (xMajor ? dx : dy) > 0 ? k : -k;
        // Rounds k x minor delta / steps to nearest, halves up: dx 4, dy 1 at k = 2 gives floor((4
        // + 4) / 8) = 1.
        const std::int64_t minor = floorDiv(2 * k * (xMajor ? dy : dx) + steps, 2 * steps);
        const std::int64_t x = xMajor ? x0 + major : x0 + minor;
        const std::int64_t y = xMajor ? y0 + minor : y0 + major;
        plot(target, plan, x, y,
             mixAttrs(attrs[0], attrs[1], static_cast<float>(k) / static_cast<float>(steps)));
    }
}

void softRasterAALine(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                      const GlideVertex& b) {
    if (!targetUsable(target)) return;
    Attrs attrs[2] = {attrsOf(a), attrsOf(b)};
    const Plan plan = makePlan(state, attrs, 2);
    float ax = std::clamp(sane(a.x), -65536.0f, 65536.0f), ay = std::clamp(sane(a.y), -65536.0f, 65536.0f);
    float bx = std::clamp(sane(b.x), -65536.0f, 65536.0f), by = std::clamp(sane(b.y), -65536.0f, 65536.0f);
    const bool xMajor = std::fabs(bx - ax) >= std::fabs(by - ay);
    // Works in a frame where x is the major axis, swapped back when plotting; the ends are then
    // ordered left to right together with their attributes.
    if (!xMajor) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
        std::swap(attrs[0], attrs[1]);
    }
    const float length = bx - ax;
    if (!(length > 0.0f)) return;
    const float slope = (by - ay) / length;
    // Columns whose centres lie from the start up to, not at, the end; the
    // two pixels about the line share its coverage by their distance to it.
    const auto first = static_cast<std::int64_t>(std::ceil(ax));
    const auto last = static_cast<std::int64_t>(std::ceil(bx)) - 1;
    for (std::int64_t i = first; i <= last; ++i) {
        const float t = (static_cast<float>(i) - ax) / length;
        const float m = ay + slope * (static_cast<float>(i) - ax);
        const float below = std::floor(m);
        // The line crosses column i at m, and rows floor(m) and floor(m) + 1 share the coverage: m
        // = 3.25 gives row 3 three quarters and row 4 one quarter of the alpha.
        const float fraction = m - below;
        Attrs v = mixAttrs(attrs[0], attrs[1], t);
        const float alpha = v.a;
        const auto j = static_cast<std::int64_t>(below);
        for (int side = 0; side < 2; ++side) {
            const float coverage = side == 0 ? 1.0f - fraction : fraction;
            // A fraction of 0 puts all coverage on one row and skips the other.
            if (coverage <= 0.0f) continue;
            v.a = alpha * coverage;
            const std::int64_t minor = j + side;
            plot(target, plan, xMajor ? i : minor, xMajor ? minor : i, v);
        }
    }
}

void softRasterPoint(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a) {
    if (!targetUsable(target)) return;
    const Attrs attrs = attrsOf(a);
    const Plan plan = makePlan(state, &attrs, 1);
    plot(target, plan, nearest(a.x), nearest(a.y), attrs);
}

}  // namespace plat
