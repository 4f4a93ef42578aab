// Shape collision triangles: the "COLLISION_TRIANGLES" block of a supershape
// template (a 16-bit count, then 74-byte records of little-endian 16-bit
// fields) answers the height, the surface normal and the segment tests of the
// ground under a point. Coordinates are relative to the instance's position
// (8-foot units, y down). Callers: the terrain queries (sim/terrain).
#pragma once

#include <cstdint>

constexpr int COLLISION_TRIANGLE_BYTES = 74;

// One triangle record as read from the block.
struct CollisionTriangle {
    std::int16_t originX, originY, originZ;
    std::int16_t minX, maxX, minZ, maxZ, minY, maxY;
    std::int16_t cornerX[3], cornerZ[3];
    std::int16_t nx, ny, nz, d;
    std::int16_t axis1[3], axis2[3];
    std::int16_t cornerS[3], cornerT[3];
};

// The triangles of an instance's template: its count (0 without the block or
// for a block too short for its count) and record n (n below the count).
int CollisionTriangleCount(std::int16_t instance);
CollisionTriangle GetCollisionTriangle(std::int16_t instance, int n);

// Height (positive up) of the surface at (bx - ax, bz - az); 0 with no block,
// no triangle under the point or a vertical triangle.
std::int32_t ssGetSurfaceHeight(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                std::int32_t bz);
// The same in world units (1/256 of 8 feet): the triangle looked up at the
// point / 256, the height at full precision, never negative.
std::int32_t ShapeCollisionHeight(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                  std::int32_t bz);
// The plane coefficients (nx, ny, nz, 1.15) of the triangle under the point,
// or {0, 0x7FFF, 0}; the result lives until the next call.
const std::int16_t* ssGetSurfaceTriangle(std::int16_t instance, std::int32_t ax, std::int32_t az, std::int32_t bx,
                                         std::int32_t bz);
// Tests the current segment (sim/terrain's CurrentSegment) taken relative to
// (x, y, z) against the triangles: 1 with the nearest hit, relative to
// (x, y, z), in SurfaceHit; else 0.
int ssIntersectSurface(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z);
// The highest point (least y) of the instance's triangles, relative to the
// instance; NO_SURFACE_TOP without any (and under the test redirect). Kept
// with the template once worked out.
constexpr std::int16_t NO_SURFACE_TOP = 32767;
std::int16_t ssGetSurfaceTop(std::int16_t instance);
extern std::int32_t SurfaceHit[3];
