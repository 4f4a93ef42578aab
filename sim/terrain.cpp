/*
 * Answers terrain questions from the tile grid of the loaded worlds: ground height, tile shape,
 * slope, and whether a segment meets the ground or sea. Each query turns a position into a tile
 * index by shifting with the world's tileShift, reads the cell either wrapped or plain, and asks
 * the supershape code about that cell at the tile's centre. Segment tests share global state: a
 * caller fills CurrentSegment through SetCurrentSegment, then runs a query, and on a hit reads
 * HitPoint. WalkSegmentTiles visits tiles along the segment through SegmentHitsTile.
 * IsLineOfSightBlocked adds a cached whole-world height cut-off and a sea-level crossing test.
 */
#include "sim/terrain.h"

#include <algorithm>
#include <cmath>

#include "render/drawlist.h"
#include "render/shapecol.h"
#include "render/ss.h"
#include "sim/chkcol.h"
#include "sim/sides.h"
#include "sim/world.h"

SegmentRecord CurrentSegment = {};
std::int16_t CurrentSegmentShort[6] = {};
std::int32_t HitPoint[3] = {};
void (*TileWalkObserver)(std::int32_t tileX, std::int32_t tileZ) = nullptr;
std::int16_t LastTileObjectCell = -1;
std::int32_t LastTileObjectCentre[3] = {};

void SetCurrentSegment(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2, std::int32_t y2,
                       std::int32_t z2) {
    CurrentSegment = SegmentRecord{x1, y1, z1, x2, y2, z2};
    const std::int32_t v[6] = {x1, y1, z1, x2, y2, z2};
    // Only the low 16 bits survive. For example 70000 keeps 4464, and -1 stays -1 through 0xFFFF.
    for (int i = 0; i < 6; ++i) CurrentSegmentShort[i] = static_cast<std::int16_t>(static_cast<std::uint32_t>(v[i]) & 0xFFFF);
}

namespace {

const World* worldOf(int world) {
    if (!Worlds || world < 0 || world >= WorldCount) return nullptr;
    return &Worlds[world];
}

// C++ % keeps the sign of the index, so a negative remainder is moved up. For example -1 in a
// 400-wide grid gives 399.
std::int32_t wrap(std::int64_t index, std::int32_t size) {
    std::int64_t r = index % size;
    if (r < 0) r += size;
    return static_cast<std::int32_t>(r);
}

// The cell of tile (i, k) of a world, wrapping both indices.
std::int16_t wrappedCell(const World* w, std::int64_t tileX, std::int64_t tileZ) {
    if (!w || w->width <= 0 || w->height <= 0) return -1;
    // The z index is flipped into the row's column: tileZ 0 reads column height-1.
    return w->rows[wrap(tileX, w->width)][wrap(static_cast<std::int64_t>(w->height) - 1 - tileZ, w->height)];
}

// The cell of tile (i, k) without wrapping: -1 outside the grid.
std::int16_t plainCell(const World* w, std::int64_t tileX, std::int64_t tileZ) {
    if (!w) return -1;
    const std::int64_t column = static_cast<std::int64_t>(w->height) - 1 - tileZ;
    if (tileX < 0 || tileX >= w->width || column < 0 || column >= w->height) return -1;
    return w->rows[tileX][column];
}

// The centre of a tile on one axis: (2 i + 1) << (s - 1), from the unwrapped index.
std::int64_t tileCentre(std::int64_t tile, std::int32_t shift) { return (2 * tile + 1) << (shift - 1); }

}  // namespace

std::int32_t GetGroundHeight(int world, std::int32_t x, std::int32_t z) {
    const World* w = worldOf(world);
    if (!w) return 0;
    const std::int32_t s = w->tileShift;
    const std::int64_t tileX = x >> s, tileZ = z >> s;
    const std::int16_t cell = wrappedCell(w, tileX, tileZ);
    if (cell == -1) return 0;
    return ssGetSurfaceHeight(cell, static_cast<std::int32_t>(tileCentre(tileX, s)),
                              static_cast<std::int32_t>(tileCentre(tileZ, s)), x, z);
}

std::int32_t GetGroundHeightFine(int world, std::int32_t x, std::int32_t z) {
    const World* w = worldOf(world);
    if (!w) return 0;
    const std::int32_t s = w->tileShift;
    // Fine coordinates are 256 times the coarse ones, so the extra >> 8 gives the same tile index,
    // and the centre is shifted back up by 8.
    const std::int64_t tileX = (x >> s) >> 8, tileZ = (z >> s) >> 8;
    const std::int16_t cell = wrappedCell(w, tileX, tileZ);
    if (cell == -1) return 0;
    return ShapeCollisionHeight(cell, static_cast<std::int32_t>(tileCentre(tileX, s) << 8),
                                static_cast<std::int32_t>(tileCentre(tileZ, s) << 8), x, z);
}

double (*GroundHeightAtHook)(const Vector3& position) = nullptr;

double GetGroundHeightAt(const Vector3& position) {
    if (GroundHeightAtHook) return GroundHeightAtHook(position);
    // The flight model's east axis (y) becomes world x and north (x) becomes world z. The factor
    // turns metres into 1/32-foot world units, and 0.009525 turns units back into metres, negated
    // because the result is a down coordinate.
    const auto x = static_cast<std::int32_t>(104.9868766404 * position.y);
    const auto z = static_cast<std::int32_t>(104.9868766404 * position.x);
    return -GetGroundHeightFine(0, x, z) * 0.009525;
}

std::int16_t GetTileShape(int world, std::int32_t tileX, std::int32_t tileZ) {
    return wrappedCell(worldOf(world), tileX, tileZ);
}

std::int16_t GetTileShapeAt(int world, std::int32_t x, std::int32_t, std::int32_t z) {
    const World* w = worldOf(world);
    if (!w) return -1;
    return plainCell(w, x >> w->tileShift, z >> w->tileShift);
}

std::int32_t GetTileTopAt(int world, std::int32_t x, std::int32_t z) {
    const std::int16_t cell = GetTileShapeAt(world, x, 0, z);
    return cell == -1 ? 0 : ssGetAbsMaxHeight(cell);
}

const Angle* GetTerrainSlope(const IntVector& position) {
    // The result lives in one static buffer, so each call overwrites the angles returned by the
    // previous one.
    static Angle result[3];
    const World* w = worldOf(0);
    if (!w) return nullptr;
    const std::int32_t s = w->tileShift;
    const std::int64_t tileX = position.x >> s, tileZ = position.z >> s;
    const std::int16_t cell = wrappedCell(w, tileX, tileZ);
    if (cell == -1) return nullptr;
    const std::int32_t cx = static_cast<std::int32_t>(tileCentre(tileX, s));
    const std::int32_t cz = static_cast<std::int32_t>(tileCentre(tileZ, s));
    if (CollisionTriangleCount(cell) == 0) return nullptr;
    const std::int16_t* n = ssGetSurfaceTriangle(cell, cx, cz, position.x, position.z);
    // The clamp keeps asin inside its domain. A normal with n[1] near 32768 gives asin ≈ π/2,
    // which is 16384 binary units, so the slope is 0 for level ground.
    double u = n[1] / 32768.0;
    u = u < -1.0 ? -1.0 : (u > 1.0 ? 1.0 : u);
    result[0] = static_cast<Angle>(static_cast<std::int32_t>(std::asin(u) * 32768.0 * 0.3183098814814536 - 16384.0));
    result[1] = BinaryAtan2(n[0], n[2]);
    result[2] = 0;
    return result;
}

std::int32_t GetMapTilesHigh() {
    // A negative TerrainWorld falls back to world 0.
    const World* w = worldOf(TerrainWorld >= 0 ? TerrainWorld : 0);
    return w ? w->height : 400;
}

int SegmentHitsTile(std::int32_t tileX, std::int32_t tileZ) {
    // The observer is called before any check, so tiles are reported even when no world is loaded.
    if (TileWalkObserver) TileWalkObserver(tileX, tileZ);
    const World* w = worldOf(CurrentWorldId);
    const std::int16_t cell = wrappedCell(w, tileX, tileZ);
    if (cell == -1) return 0;
    const std::int32_t s = w->tileShift;
    const auto cx = static_cast<std::int32_t>(tileCentre(tileX, s));
    const auto cz = static_cast<std::int32_t>(tileCentre(tileZ, s));
    if (!ssIntersectSurface(cell, cx, 0, cz)) return 0;
    // The tile is placed at height 0, so only x and z are offset by the tile centre.
    HitPoint[0] = cx + SurfaceHit[0];
    HitPoint[1] = SurfaceHit[1];
    HitPoint[2] = cz + SurfaceHit[2];
    return 1;
}

int WalkSegmentTiles(std::int32_t x1, std::int32_t z1, std::int32_t x2, std::int32_t z2) {
    const World* w = worldOf(CurrentWorldId);
    if (!w) return 0;
    const std::int32_t s = w->tileShift;
    const std::int64_t T = w->tileSize;
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dz = static_cast<std::int64_t>(z2) - z1;
    // Tiles are counted only along the longer axis to decide when the walk has reached the end
    // tile.
    const bool xMajor = (dx < 0 ? -dx : dx) > (dz < 0 ? -dz : dz);
    const bool up = dz > 0, right = dx >= 0;
    std::int64_t tileX = x1 >> s, tileZ = z1 >> s;
    const std::int64_t lastX = x2 >> s, lastZ = z2 >> s;
    std::int64_t edgeX = tileX << s, edgeZ = tileZ << s;
    // A segment of n tiles visits at most 2n + 2 of them; the bound keeps a
    // walk that can never meet its last tile from running on.
    const std::int64_t limit = 2 * ((dx < 0 ? -dx : dx) / T + (dz < 0 ? -dz : dz) / T) + 4;
    for (std::int64_t step = 0; step < limit; ++step) {
        if (SegmentHitsTile(static_cast<std::int32_t>(tileX), static_cast<std::int32_t>(tileZ))) return 1;
        if (xMajor ? tileX == lastX : tileZ == lastZ) return 0;
        const std::int64_t X = right ? edgeX + T : edgeX;
        const std::int64_t Z = up ? edgeZ + T : edgeZ;
        // This cross product says on which side of the segment the next corner (X, Z) lies, and so
        // whether the line leaves the tile through its x edge or its z edge. The four direction
        // cases flip the test because the corner sits at a different side in each.
        const std::int64_t sign = (Z - z1) * dx - (X - x1) * dz;
        bool stepX;
        if (right && up) stepX = sign > 0;
        else if (!right && up) stepX = !(sign > 0);
        else if (!right && !up) stepX = sign > 0;
        else stepX = sign <= 0;
        if (stepX) {
            tileX += right ? 1 : -1;
            edgeX += right ? T : -T;
        } else {
            tileZ += up ? 1 : -1;
            edgeZ += up ? T : -T;
        }
    }
    return 0;
}

namespace {

// The highest point of every tile surface of the world (tiles without a
// surface count for nothing).
std::int16_t worldSurfaceTop(World& w) {
    // The scan runs once per world and is cached in surfaceTop. Since y points down, min gives the
    // highest surface. Repeats of the cell just read are skipped to save calls to the shape code.
    if (!w.surfaceTopKnown) {
        std::int16_t top = NO_SURFACE_TOP, previous = -1;
        for (std::int32_t x = 0; x < w.width; ++x)
            for (std::int32_t z = 0; z < w.height; ++z) {
                const std::int16_t cell = w.rows[x][z];
                if (cell == -1 || cell == previous) continue;
                previous = cell;
                top = std::min(top, ssGetSurfaceTop(cell));
            }
        w.surfaceTop = top;
        w.surfaceTopKnown = 1;
    }
    return w.surfaceTop;
}

// The segment passes above every tile's surface, so no tile of the walk can
// stop it. (Not asked under the test redirect, whose fake tiles have no
// surface: the answer would be kept for the world.)
bool aboveTheTerrain(const SegmentRecord& s) {
    if (SsCallRedirect || !Worlds || WorldCount <= 0) return false;
    // With y down, max picks the segment's lowest end, so if even that is above every surface the
    // tile walk is skipped.
    return std::max(s.startY, s.endY) < worldSurfaceTop(Worlds[0]);
}

}  // namespace

int IsLineOfSightBlocked() {
    const SegmentRecord& s = CurrentSegment;
    // Both ends above the clearance height return 0 before any world is selected or walked.
    if (s.startY < -LOS_CLEAR_HEIGHT && s.endY < -LOS_CLEAR_HEIGHT) return 0;
    // Selecting world 0 makes the tile walk and SegmentHitsTile read world 0 through
    // CurrentWorldId.
    UseWorld(0);
    if (!aboveTheTerrain(s) && WalkSegmentTiles(s.startX, s.startZ, s.endX, s.endZ)) return 1;
    // Terrain is tested first, so a terrain hit sets HitPoint ahead of the sea crossing. Ends on
    // opposite sides of y = 0 cross sea level, and the crossing point becomes the hit at height 0.
    if ((s.startY < 0) != (s.endY < 0)) {
        SegmentLevelCrossing(&HitPoint[0], &HitPoint[2]);
        HitPoint[1] = 0;
        return 1;
    }
    return 0;
}

int IsLineOfSightBlockedBetween(const Vector3& a, const Vector3& b) {
    // Metres to 8-foot units. Axes map as x ← east, y ← down, z ← north, and subtracting 2 from
    // the end's y raises it, since y points down.
    constexpr double toUnits = 0.4101049868766;
    auto units = [](double metres) { return static_cast<std::int32_t>(metres * toUnits); };
    SetCurrentSegment(units(a.y), units(a.z), units(a.x), units(b.y), units(b.z) - 2, units(b.x));
    return IsLineOfSightBlocked();
}

int SegmentHitsTerrain(int world, std::int32_t x, std::int32_t y, std::int32_t z) {
    const World* w = worldOf(world);
    if (w) {
        const std::int32_t s = w->tileShift;
        const std::int64_t tileX = x >> s, tileZ = z >> s;
        const std::int16_t cell = plainCell(w, tileX, tileZ);
        if (cell != -1) {
            const auto cx = static_cast<std::int32_t>(tileCentre(tileX, s));
            const auto cz = static_cast<std::int32_t>(tileCentre(tileZ, s));
            if (ssIntersectSurface(cell, cx, y, cz)) {
                HitPoint[0] = cx + SurfaceHit[0];
                HitPoint[1] = y + SurfaceHit[1];
                HitPoint[2] = cz + SurfaceHit[2];
                return 1;
            }
        }
    }
    // Reached when there is no world, the point is off the grid, or the surface is missed; the
    // segment still counts as blocked if it ends at or below sea level.
    return CurrentSegment.endY >= 0 ? 1 : 0;
}

// Weak: the campaign's tests replace it with a fake probe.
__attribute__((weak)) int SegmentHitsTileObjects(int world, std::int32_t x, std::int32_t y, std::int32_t z) {
    // Widened to 64 bits so that y + 5 and the negated top cannot overflow. With y down, this
    // rejects points more than 5 units above the tile's highest point.
    if (static_cast<std::int64_t>(y) + 5 < -static_cast<std::int64_t>(GetTileTopAt(world, x, z))) return 0;
    const World* w = worldOf(world);
    // The last tile is cleared before the world check, so a missing world leaves -1. The tile's
    // centre is recorded even when it is off the grid.
    LastTileObjectCell = -1;
    if (!w) return 0;
    const std::int32_t s = w->tileShift;
    const std::int64_t tileX = x >> s, tileZ = z >> s;
    LastTileObjectCell = plainCell(w, tileX, tileZ);
    LastTileObjectCentre[0] = static_cast<std::int32_t>(tileCentre(tileX, s));
    LastTileObjectCentre[1] = 0;
    LastTileObjectCentre[2] = static_cast<std::int32_t>(tileCentre(tileZ, s));
    if (LastTileObjectCell == -1) return 0;
    return SegmentHitsAreas(LastTileObjectCell, LastTileObjectCentre[0], 0, LastTileObjectCentre[2]);
}
