/*
 * Implements the engine's shared services with explicit wraparound: results are cut to 32 or 16
 * bits through unsigned casts (wrap32, wrap16, add32, sub32), so overflow wraps instead of being
 * undefined. Projection chooses a full-precision or a depth/256 division per vertex; the line
 * clipper moves one out-of-window end onto one edge at a time through moveEnd; the ellipse
 * quadrant steps its points by shifts and hands them to Draw2DPointPolygon; each sort is two
 * counting passes over the key bytes; the matrix products keep the middle 32 bits of a 64-bit sum.
 */
#include "render/services.h"

#include <cstdlib>

#include "core/fatal.h"
#include "core/memory.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/screenpoly.h"
#include "render/shapetab.h"
#include "render/viewclip.h"

// Filled by DrawEllipseQuadrant, which overwrites it from index 0 on every call.
std::int16_t EllipsePoints[ELLIPSE_POINT_CAPACITY][2] = {};
int EllipsePointCount = 0;
TranslationPoint TranslationPoints[TRANSLATION_POINTS] = {};
std::int32_t TranslationEnabled = 0;
std::int32_t TranslationReady = 0;

namespace {

constexpr std::uint32_t SMALL_DEPTH_MASK = 0xFF800000u;  // clear for 0 <= z < 2^23

std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// coordinate x (scale << 16) / depth, truncated toward zero.
std::int32_t projectNear(std::int32_t coordinate, std::int32_t scale, std::int32_t depth) {
    // A zero depth divides by 1. Example: coordinate 100, scale 256, depth 512 gives 100 x
    // 16777216 / 512 = 3276800, which is 50.0 in 16.16.
    std::int64_t divisor = depth == 0 ? 1 : depth;
    std::int64_t factor = static_cast<std::int64_t>(scale) * 65536;
    // Scales within 16 bits keep the product inside 64 bits; larger ones
    // (a scale shifted far up) take the wide product.
    if (scale >= -32767 && scale <= 32767) return wrap32(static_cast<std::int64_t>(coordinate) * factor / divisor);
    __int128 wide = static_cast<__int128>(coordinate) * factor / divisor;
    return wrap32(static_cast<std::int64_t>(static_cast<std::uint64_t>(wide)));
}

// ((coordinate x scale) / (depth >> 8)) << 8: depth >> 8 is never 0 here.
std::int32_t projectFar(std::int32_t coordinate, std::int32_t scale, std::int32_t depth) {
    // Dropping depth's low 8 bits keeps the quotient small, and the shift back by 8 restores the
    // 16.16 scale with the low byte zero: x 1000, scale 256, z 2^24 gives 256000 / 65536 = 3, then
    // 768.
    std::int64_t quotient = static_cast<std::int64_t>(coordinate) * scale / (depth >> 8);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrap32(quotient)) << 8);
}

std::int16_t wrap16(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// Moves end p of the segment onto coordinate edge of its axis a (o the other
// axis), interpolating o from the end farther from the edge. False when the
// division cannot give a 16-bit quotient.
bool moveEnd(std::int16_t* a[2], std::int16_t* o[2], int p, std::int16_t edge) {
    int q = 1 - p;
    std::int16_t pa = *a[p], qa = *a[q], po = *o[p], qo = *o[q];
    std::int32_t distanceP = std::abs(static_cast<std::int32_t>(wrap16(pa - edge)));
    std::int32_t distanceQ = std::abs(static_cast<std::int32_t>(wrap16(qa - edge)));
    // Example with edge 0, p = (-10, 0), q = (10, 20): the distances tie, so q is the base; the
    // product (0 - 10) x 20 = -200 divided by 20 gives -10, so p becomes (0, 10).
    bool fromQ = distanceQ >= distanceP;
    std::int16_t baseA = fromQ ? qa : pa;
    std::int16_t baseO = fromQ ? qo : po;
    std::int16_t differenceO = wrap16(qo - po);
    std::int16_t differenceA = wrap16(qa - pa);
    // Two ends on the same coordinate of this axis cannot be moved along it; the caller then
    // rejects the line.
    if (differenceA == 0) return false;
    std::int32_t product = static_cast<std::int32_t>(wrap16(edge - baseA)) * differenceO;
    std::int32_t quotient = product / differenceA;
    if (quotient < -32768 || quotient > 32767) return false;
    *o[p] = wrap16(baseO + quotient);
    *a[p] = edge;
    return true;
}

template <typename P1, typename P2>
void radixSort(std::int16_t* keys, P1* payload1, P2* payload2, std::int16_t* scratchKeys, P1* scratch1,
               P2* scratch2, std::uint16_t count) {
    std::uint16_t bucket[256];
    auto lowByte = [](std::int16_t key) { return static_cast<std::uint16_t>(key) & 0xFF; };
    auto highByte = [](std::int16_t key) { return static_cast<std::uint16_t>(key) >> 8; };

    for (std::uint16_t& entry : bucket) entry = 0;
    // Each pass counts one byte, turns the counts into starting positions, then scatters in input
    // order, so equal bytes keep their order and the high pass keeps the order the low pass made.
    for (std::uint16_t i = 0; i < count; ++i) ++bucket[lowByte(keys[i])];
    std::uint16_t position = 0;
    for (std::uint16_t& entry : bucket) {
        std::uint16_t size = entry;
        entry = position;
        position = static_cast<std::uint16_t>(position + size);
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t to = bucket[lowByte(keys[i])]++;
        scratchKeys[to] = keys[i];
        scratch1[to] = payload1[i];
        // RadixSortByKey passes null for the second payload, so scratch2 is never touched.
        if (payload2) scratch2[to] = payload2[i];
    }

    for (std::uint16_t& entry : bucket) entry = 0;
    for (std::uint16_t i = 0; i < count; ++i) ++bucket[highByte(scratchKeys[i])];
    position = 0;
    // Negative keys (high bytes 0x80-0xFF) first.
    for (int step = 0; step < 256; ++step) {
        // Example with no other keys: 5, -1 and 300 have high bytes 0x00, 0xFF and 0x01, so bucket
        // 0xFF gets position 0 and they come out -1, 5, 300.
        std::uint16_t& entry = bucket[(step + 0x80) & 0xFF];
        std::uint16_t size = entry;
        entry = position;
        position = static_cast<std::uint16_t>(position + size);
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t to = bucket[highByte(scratchKeys[i])]++;
        keys[to] = scratchKeys[i];
        payload1[to] = scratch1[i];
        if (payload2) payload2[to] = scratch2[i];
    }
}

std::int32_t sumOfProducts(std::int32_t a0, std::int32_t b0, std::int32_t a1, std::int32_t b1, std::int32_t a2,
                           std::int32_t b2) {
    // Each product fits 63 bits; their sum is taken modulo 2^64 and bits
    // 24-55 kept.
    std::uint64_t sum = static_cast<std::uint64_t>(static_cast<std::int64_t>(a0) * b0) +
                        static_cast<std::uint64_t>(static_cast<std::int64_t>(a1) * b1) +
                        static_cast<std::uint64_t>(static_cast<std::int64_t>(a2) * b2);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum >> 24));
}

}  // namespace

void ProjectShapeVertices(ShapeVertex* const* list, int count) {
    // Only the low 8 bits count: 256 projects nothing and 257 projects one.
    int n = count & 0xFF;
    for (int i = 0; i < n; ++i) {
        ShapeVertex& vertex = *list[i];
        // A vertex listed twice, or already projected by an earlier list, is skipped and keeps its
        // screen values until its flag is cleared.
        if (vertex.flags & SV_PROJECTED) continue;
        vertex.flags |= SV_PROJECTED;
        std::int32_t sx, sy;
        // The test is on the bit pattern, so negative depths set bit 31 and take the far path,
        // where depth >> 8 is at most -1 and never 0.
        if ((static_cast<std::uint32_t>(vertex.z) & SMALL_DEPTH_MASK) == 0) {
            sx = projectNear(vertex.x, ProjectionScaleX, vertex.z);
            sy = projectNear(vertex.y, ProjectionScaleY, vertex.z);
        } else {
            sx = projectFar(vertex.x, ProjectionScaleX, vertex.z);
            sy = projectFar(vertex.y, ProjectionScaleY, vertex.z);
        }
        vertex.screenX = add32(sx, ProjectionCentre.fixedX);
        vertex.screenY = add32(sy, ProjectionCentre.fixedY);
    }
}

bool ClipLine2D(std::int16_t& x0, std::int16_t& y0, std::int16_t& x1, std::int16_t& y1) {
    // Edges are cut to 16 bits, so an edge above 32767 wraps negative.
    const std::int16_t left = wrap16(ClipWindow.left);
    const std::int16_t right = wrap16(ClipWindow.right);
    const std::int16_t top = wrap16(ClipWindow.top);
    const std::int16_t bottom = wrap16(ClipWindow.bottom);
    std::int16_t* xs[2] = {&x0, &x1};
    std::int16_t* ys[2] = {&y0, &y1};
    // The ends by role, fixed before any move; the first end on a tie.
    const int l = x1 < x0 ? 1 : 0, r = 1 - l;
    const int t = y1 < y0 ? 1 : 0, b = 1 - t;

    // The whole segment lies beyond one edge, so nothing is left.
    if (*xs[l] > right || *xs[r] < left || *ys[t] > bottom || *ys[b] < top) return false;
    if (*xs[l] < left) {
        if (!moveEnd(xs, ys, l, left)) return false;
        // A moved end may now lie beyond the perpendicular edge it was heading toward: if the left
        // end is also the top end and lands below bottom, the whole remaining line passes under
        // the window.
        if ((l == t && *ys[l] > bottom) || (l == b && *ys[l] < top)) return false;
    }
    if (*xs[r] > right) {
        if (!moveEnd(xs, ys, r, right)) return false;
        if ((r == t && *ys[r] > bottom) || (r == b && *ys[r] < top)) return false;
    }
    if (*ys[t] < top) {
        if (!moveEnd(ys, xs, t, top)) return false;
        if ((t == l && *xs[t] > right) || (t == r && *xs[t] < left)) return false;
    }
    if (*ys[b] > bottom) {
        if (!moveEnd(ys, xs, b, bottom)) return false;
        if ((b == l && *xs[b] > right) || (b == r && *xs[b] < left)) return false;
    }
    return true;
}

std::uintptr_t ClipFaultResume(std::uintptr_t address) { return address; }

void DrawEllipseQuadrant(std::uint32_t a, std::uint32_t b, std::uint32_t k, int level) {
    // Levels beyond 4 would need more points than the buffer holds.
    if (level < 0 || level > 4) return;
    auto component = [](std::uint32_t point, int axis) {
        // Sign-extends x from the low half (axis 0) or y from the high half (axis 1).
        return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(point >> (16 * axis))));
    };
    std::int32_t o[2], u[2], v[2];
    for (int axis = 0; axis < 2; ++axis) {
        std::int32_t pa = component(a, axis), pb = component(b, axis), pk = component(k, axis);
        // O = A + B - K in 16.16, plus 0x8000 so each later >> 16 rounds to nearest; u starts at K
        // - B, which equals A - O, so the first point is A, and v starts at K - A, which equals B
        // - O, before the correction below.
        o[axis] = add32(static_cast<std::int32_t>(static_cast<std::uint32_t>(pa + pb - pk) << 16), 0x8000);
        u[axis] = static_cast<std::int32_t>(static_cast<std::uint32_t>(pk - pb) << 16);
        v[axis] = static_cast<std::int32_t>(static_cast<std::uint32_t>(pk - pa) << 16);
        std::int32_t t1 = v[axis] >> (2 * level + 3);
        std::int32_t t2 = t1 >> (2 * level + 4);
        std::int32_t t3 = t2 >> (2 * level + 3);
        v[axis] = add32(sub32(sub32(sub32(v[axis], t1), t2), t3), u[axis] >> (level + 1));
    }
    // Level 2 gives (0x19220 << 2) >> 16 = 6 steps, so 7 loop points plus B make 8; level 4 gives
    // 25 steps and 27 points, within the 35-point buffer.
    int steps = (0x19220 << level) >> 16;
    EllipsePointCount = 0;
    for (int i = 0; i <= steps; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            EllipsePoints[EllipsePointCount][axis] = wrap16(add32(o[axis], u[axis]) >> 16);
            v[axis] = sub32(v[axis], u[axis] >> level);
            u[axis] = add32(u[axis], v[axis] >> level);
        }
        ++EllipsePointCount;
    }
    // B itself ends the list, so the polygon always ends on the chord's second end, whatever the
    // stepped points reached.
    EllipsePoints[EllipsePointCount][0] = wrap16(component(b, 0));
    EllipsePoints[EllipsePointCount][1] = wrap16(component(b, 1));
    ++EllipsePointCount;
    Draw2DPointPolygon(EllipsePoints, EllipsePointCount);
}

// Example: 1.0 is 2^24, and 2^24 x 2^24 = 2^48 shifted down by 24 is 2^24 again, so identity times
// identity stays identity.
void MultiplyMatrix(const std::int32_t a[9], const std::int32_t b[9], std::int32_t out[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * i + j] = sumOfProducts(a[3 * i], b[j], a[3 * i + 1], b[3 + j], a[3 * i + 2], b[6 + j]);
}

// Row i of a is taken against row j of b, which is column j of the transpose.
void MultiplyMatrixByTranspose(const std::int32_t a[9], const std::int32_t b[9], std::int32_t out[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * i + j] = sumOfProducts(a[3 * i], b[3 * j], a[3 * i + 1], b[3 * j + 1], a[3 * i + 2], b[3 * j + 2]);
}

void RadixSortByKey(std::int16_t* keys, std::uint16_t* payload, std::int16_t* scratchKeys,
                    std::uint16_t* scratchPayload, std::uint16_t count) {
    radixSort<std::uint16_t, std::uint16_t>(keys, payload, nullptr, scratchKeys, scratchPayload, nullptr, count);
}

void RadixSortByKey2(std::int16_t* keys, std::int16_t* payload1, std::uint16_t* payload2, std::int16_t* scratchKeys,
                     std::int16_t* scratchPayload1, std::uint16_t* scratchPayload2, std::uint16_t count) {
    radixSort(keys, payload1, payload2, scratchKeys, scratchPayload1, scratchPayload2, count);
}

std::int16_t ComputeDrawKey(const DrawItem& item) {
    std::int32_t size = ShapeSize(item.shape);
    if (size > 2000) size = 2000;
    // The high 16 bits of z as a signed number, the whole units of a 16.16 depth: z 0x00050000
    // gives 5, and z 0xFFFB0000 gives -5, which then becomes 5.
    std::int32_t depth = static_cast<std::int16_t>(static_cast<std::uint32_t>(item.z) >> 16);
    if (depth < 0) depth = -depth;
    std::int32_t key = depth - size;
    if (key < -32000) key = -32000;
    if (key > 32000) key = 32000;
    // Example: depth 300 and size 100 give 200; any size above 1000 gives 0 whatever the depth, so
    // the 2000 cap never reaches the key.
    if (size > 1000) key = 0;
    return static_cast<std::int16_t>(key);
}

void ComputeDrawKeys(std::int16_t* keysOut) {
    // Key i goes with index-list position i, not with item number DrawListIndex[i].
    for (std::int32_t i = 0; i < DrawListCount; ++i) keysOut[i] = ComputeDrawKey(DrawListItems[DrawListIndex[i]]);
}

std::uint8_t GetPixel(std::int32_t x, std::int32_t y) { return Logbase.buffer[Logbase.rowTable[y] + x]; }

void* ShapeAddress(std::uint16_t shape) { return emmGetAdr(shape); }

void SetTranslationPoint(std::int32_t index, std::int32_t x, std::int32_t y) {
    // The unsigned compares reject negatives too: index -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(index) >= TRANSLATION_POINTS || static_cast<std::uint32_t>(x) >= 256 ||
        static_cast<std::uint32_t>(y) >= 192)
        FatalError("tran: invalid translation %d (%d,%d)", index, x, y);
    TranslationPoints[index] = {x, y};
}

void DisableTranslation() { TranslationEnabled = 0; }

void ResetShapeTranslation() { TranslationReady = 0; }

int SetupShapeTranslation(const std::uint8_t*) { return 0; }

int TranslateTexturePoint(std::uint8_t[2]) { return 0; }
