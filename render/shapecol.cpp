/*
 * Reads an instance's collision triangles out of its template block and answers ground queries
 * with them. It finds the height and plane of the first triangle whose top view holds a point, the
 * highest point of all triangles, and the nearest crossing of the current segment. Every query
 * goes through findTriangles, which checks the count against the block size, and readTriangle,
 * which unpacks one 74-byte record; triangleUnder is the shared point lookup. The segment test
 * leaves its hit in SurfaceHit, and the surface top is cached in the template slot.
 */
#include "render/shapecol.h"

#include <algorithm>
#include <cstdlib>

#include "core/bytes.h"
#include "core/fixmath.h"
#include "render/ss.h"
#include "sim/terrain.h"

// Written only by ssIntersectSurface on a hit; a miss leaves the earlier value.
std::int32_t SurfaceHit[3] = {};

namespace {

// The block's id, looked up once by name.
int blockId() {
    // A result of 0 or less is not kept, so the next call asks again.
    static int id = -1;
    if (id <= 0) id = ssGetBlockId("COLLISION_TRIANGLES");
    return id;
}

const std::uint8_t* findTriangles(std::int16_t instance, int* count) {
    *count = 0;
    // The test redirect's instances are fakes without templates: no surface.
    if (instance < 0 || SsCallRedirect) return nullptr;
    const int id = blockId();
    if (id <= 0) return nullptr;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindBlock(instance, id, &size);
    // Fewer than 2 bytes cannot hold the count word.
    if (!block || size < 2) return nullptr;
    ByteReader in(block, size);
    // For example, a 150-byte block has 148 bytes after the count, so n = 2 passes and n = 3 (222
    // bytes) is refused. A zero or negative count also gives no triangles.
    const int n = in.s16le();
    // A count the block cannot hold is no surface.
    if (n <= 0 || static_cast<std::size_t>(n) * COLLISION_TRIANGLE_BYTES > size - 2) return nullptr;
    *count = n;
    return block + 2;
}

CollisionTriangle readTriangle(const std::uint8_t* record) {
    // Reads follow the record layout: origin, 12 skipped bytes, the box as x, z, y pairs, the
    // corners as (x, z) pairs, the plane, two axes, and the corners in the triangle's own (s, t)
    // frame. The reads total 74 bytes.
    ByteReader in(record, COLLISION_TRIANGLE_BYTES);
    CollisionTriangle t{};
    t.originX = in.s16le();
    t.originY = in.s16le();
    t.originZ = in.s16le();
    in.skip(12);
    t.minX = in.s16le();
    t.maxX = in.s16le();
    t.minZ = in.s16le();
    t.maxZ = in.s16le();
    t.minY = in.s16le();
    t.maxY = in.s16le();
    for (int i = 0; i < 3; ++i) {
        t.cornerX[i] = in.s16le();
        t.cornerZ[i] = in.s16le();
    }
    t.nx = in.s16le();
    t.ny = in.s16le();
    t.nz = in.s16le();
    t.d = in.s16le();
    for (auto& v : t.axis1) v = in.s16le();
    for (auto& v : t.axis2) v = in.s16le();
    for (int i = 0; i < 3; ++i) {
        t.cornerS[i] = in.s16le();
        t.cornerT[i] = in.s16le();
    }
    return t;
}

// The three edge tests of a triangle (x, z) against a point; inside (edges
// included) when all are <= 0. 64-bit: no product overflows.
bool insideEdges(const std::int16_t* xs, const std::int16_t* zs, std::int64_t px, std::int64_t pz) {
    // Each term is the cross product of an edge with the point's offset from that edge's end, so a
    // point on an edge gives 0. A triangle stored with the other winding contains no point.
    const std::int64_t x0 = xs[0], z0 = zs[0], x1 = xs[1], z1 = zs[1], x2 = xs[2], z2 = zs[2];
    return (x1 - x0) * (pz - z1) - (px - x1) * (z1 - z0) <= 0 && (x2 - x1) * (pz - z2) - (z2 - z1) * (px - x2) <= 0 &&
           (pz - z0) * (x0 - x2) - (px - x0) * (z0 - z2) <= 0;
}

// The first triangle in block order whose box and top view hold the point.
bool triangleUnder(std::int16_t instance, std::int64_t dx, std::int64_t dz, CollisionTriangle* out) {
    int count = 0;
    const std::uint8_t* records = findTriangles(instance, &count);
    for (int i = 0; i < count; ++i) {
        // Records are decoded one at a time, and each call reads the block again.
        const CollisionTriangle t = readTriangle(records + static_cast<std::size_t>(i) * COLLISION_TRIANGLE_BYTES);
        // The box test runs before the edge tests. Overlapping triangles are not ranked by height:
        // the first one in block order wins.
        if (dx < t.minX || dx > t.maxX || dz < t.minZ || dz > t.maxZ) continue;
        if (!insideEdges(t.cornerX, t.cornerZ, dx, dz)) continue;
        *out = t;
        return true;
    }
    return false;
}

}  // namespace

int CollisionTriangleCount(std::int16_t instance) {
    int count = 0;
    findTriangles(instance, &count);
    return count;
}

CollisionTriangle GetCollisionTriangle(std::int16_t instance, int n) {
    int count = 0;
    const std::uint8_t* records = findTriangles(instance, &count);
    // An out-of-range index, including any index when there is no block, gives an all-zero
    // triangle.
    if (n < 0 || n >= count) return CollisionTriangle{};
    return readTriangle(records + static_cast<std::size_t>(n) * COLLISION_TRIANGLE_BYTES);
}

std::int32_t ssGetSurfaceHeight(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                std::int32_t bz) {
    // The offset is taken in 64 bits, so the difference of two 32-bit values cannot wrap.
    const std::int64_t dx = static_cast<std::int64_t>(bx) - ax, dz = static_cast<std::int64_t>(bz) - az;
    CollisionTriangle t;
    // Checking ny == 0 here also keeps the division below from being by zero.
    if (!triangleUnder(instance, dx, dz, &t) || t.ny == 0) return 0;
    // The plane nx·x + ny·y + nz·z + d·32768 = 0, solved for y, is minus this quotient; only its
    // magnitude is returned. For example, nx = nz = 0, ny = 32767, d = -10 gives -327680 / 32767 =
    // -10 after truncation, returned as 10.
    const std::int64_t h = (dx * t.nx + dz * t.nz + static_cast<std::int64_t>(t.d) * 32768) / t.ny;
    return static_cast<std::int32_t>(h < 0 ? -h : h);
}

std::int32_t ShapeCollisionHeight(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                  std::int32_t bz) {
    const std::int64_t dx = static_cast<std::int64_t>(bx) - ax, dz = static_cast<std::int64_t>(bz) - az;
    CollisionTriangle t;
    // The lookup uses the offset divided by 256. ny == 1 is refused as well, because the formula
    // divides by ny / 2.
    if (!triangleUnder(instance, dx / 256, dz / 256, &t) || t.ny == 0 || t.ny == 1) return 0;
    // The constant term is worked out in collision units and then multiplied by 256, while the
    // slope term uses the full offset with all factors halved. A level triangle with d = -10 and
    // ny = 32767 gives -10 × 256 = -2560, returned as 2560.
    const std::int64_t h = (static_cast<std::int64_t>(t.d) * 32768 / t.ny) * 256 +
                           ((dx / 2) * (t.nx / 2) + (t.nz / 2) * (dz / 2)) / (t.ny / 2) * 2;
    return static_cast<std::int32_t>(h < 0 ? -h : h);
}

const std::int16_t* ssGetSurfaceTriangle(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                         std::int32_t bz) {
    // The array is static, so each call overwrites the one returned before.
    static std::int16_t result[3];
    CollisionTriangle t;
    if (triangleUnder(instance, static_cast<std::int64_t>(bx) - ax, static_cast<std::int64_t>(bz) - az, &t)) {
        result[0] = t.nx;
        result[1] = t.ny;
        result[2] = t.nz;
    } else {
        result[0] = 0;
        // A miss reports a level plane, with ny at its 1.15 maximum.
        result[1] = 0x7FFF;
        result[2] = 0;
    }
    return result;
}

std::int16_t ssGetSurfaceTop(std::int16_t instance) {
    if (instance < 0 || SsCallRedirect) return NO_SURFACE_TOP;
    TemplateSlot& slot = ssInstanceTemplate(instance);
    // The top is worked out once per template slot. A template without triangles caches
    // NO_SURFACE_TOP too, so its block is not searched again.
    if (!slot.surfaceTopKnown) {
        int n = 0;
        const std::uint8_t* all = findTriangles(instance, &n);
        std::int16_t top = NO_SURFACE_TOP;
        for (int i = 0; i < n; ++i) {
            const std::int16_t minY = readTriangle(all + static_cast<std::size_t>(i) * COLLISION_TRIANGLE_BYTES).minY;
            // y grows downward, so the least minY is the highest point.
            if (minY < top) top = minY;
        }
        slot.surfaceTop = top;
        slot.surfaceTopKnown = 1;
    }
    return slot.surfaceTop;
}

int ssIntersectSurface(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (instance < 0 || SsCallRedirect) return 0;
    const SegmentRecord& s = CurrentSegment;
    // A segment whose lowest end lies above every triangle's top meets none:
    // the sight lines over the terrain mostly end here, before the block is
    // looked up and its triangles read.
    const std::int64_t lowest = std::max<std::int64_t>(s.startY, s.endY) - y;
    // For example, with a top of -50, a segment whose larger relative y is -60 returns 0 here,
    // while one at -40 goes on to the triangle tests.
    if (lowest < ssGetSurfaceTop(instance)) return 0;
    int count = 0;
    const std::uint8_t* records = findTriangles(instance, &count);
    if (count == 0) return 0;
    const std::int64_t start[3] = {static_cast<std::int64_t>(s.startX) - x, static_cast<std::int64_t>(s.startY) - y,
                                   static_cast<std::int64_t>(s.startZ) - z};
    const std::int64_t end[3] = {static_cast<std::int64_t>(s.endX) - x, static_cast<std::int64_t>(s.endY) - y,
                                 static_cast<std::int64_t>(s.endZ) - z};
    auto approx = [](const std::int64_t* v) {
        return ApproxDistance3D(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                                static_cast<std::int32_t>(v[2]));
    };
    // P0 is the end farther from the origin (the end on a tie); the line runs
    // from it toward the other end.
    const bool fromStart = approx(start) > approx(end);
    const std::int64_t* p0 = fromStart ? start : end;
    const std::int64_t* p1 = fromStart ? end : start;
    // dir runs from the far end toward the near end, so the crossing is measured back from p0.
    const std::int64_t dir[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    // This is the fixed-point scale of the line parameter: 15 fraction bits when the length is 100
    // or more, otherwise 8.
    const int shift = approx(dir) < 100 ? 8 : 15;
    const std::int64_t minY = start[1] < end[1] ? start[1] : end[1], maxY = start[1] < end[1] ? end[1] : start[1];
    bool found = false;
    std::int64_t best = 0, hit[3] = {};
    for (int i = 0; i < count; ++i) {
        const CollisionTriangle t = readTriangle(records + static_cast<std::size_t>(i) * COLLISION_TRIANGLE_BYTES);
        // Box rejections come before any multiplication: a triangle whose y, x or z range misses
        // the segment's is skipped.
        if (maxY < t.minY || minY > t.maxY) continue;
        if ((p0[0] < t.minX && p1[0] < t.minX) || (p0[0] > t.maxX && p1[0] > t.maxX) ||
            (p0[2] < t.minZ && p1[2] < t.minZ) || (p0[2] > t.maxZ && p1[2] > t.maxZ))
            continue;
        // d is scaled by 32768 to match the 1.15 normal, as in the height functions.
        const std::int64_t D = static_cast<std::int64_t>(t.d) * 32768;
        const std::int64_t side0 = t.nx * p0[0] + t.ny * p0[1] + t.nz * p0[2] + D;
        const std::int64_t side1 = t.nx * p1[0] + t.ny * p1[1] + t.nz * p1[2] + D;
        const std::int64_t along = (t.nx * dir[0] + t.ny * dir[1] + t.nz * dir[2]) >> shift;
        // Both ends on one side: no crossing. A line parallel to the plane
        // (or too short to divide by) meets it nowhere it can be measured.
        if ((side0 > 0 && side1 > 0) || (side0 < 0 && side1 < 0) || along == 0) continue;
        // r is side0 / (n·dir) with shift fraction bits, and p = p0 - r·dir is the crossing. For
        // example, with n = (0, 32767, 0), d = 0, p0.y = 100 and p1.y = -100: shift is 15, side0
        // is 3276700, along is about -200 and r about -16384, a half in 1.15. p.y then comes to 1,
        // which is the plane at 0 after rounding.
        const std::int64_t r = side0 / along;
        std::int64_t p[3];
        for (int k = 0; k < 3; ++k) p[k] = p0[k] - ((r * dir[k]) >> shift);
        // The crossing is carried into the triangle's own frame: offset from the triangle origin,
        // projected on the two 1.15 axes (t negated), then tested against the corners stored in
        // that frame.
        const std::int64_t v[3] = {p[0] - t.originX, p[1] - t.originY, p[2] - t.originZ};
        const std::int64_t ps = (t.axis1[0] * v[0] + t.axis1[1] * v[1] + t.axis1[2] * v[2]) >> 15;
        const std::int64_t pt = -((t.axis2[0] * v[0] + t.axis2[1] * v[1] + t.axis2[2] * v[2]) >> 15);
        if (!insideEdges(t.cornerS, t.cornerT, ps, pt)) continue;
        // Distance is measured from the segment's start, whichever end p0 is, so the hit nearest
        // the start is kept. On equal distances the earlier triangle stays.
        const std::int64_t rel[3] = {p[0] - start[0], p[1] - start[1], p[2] - start[2]};
        const std::int64_t distance = approx(rel);
        if (!found || distance < best) {
            found = true;
            best = distance;
            for (int k = 0; k < 3; ++k) hit[k] = p[k];
        }
    }
    if (!found) return 0;
    for (int k = 0; k < 3; ++k) SurfaceHit[k] = static_cast<std::int32_t>(hit[k]);
    return 1;
}
