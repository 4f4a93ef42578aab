// Terrain queries: the ground height under a point at two precisions and in
// flight-model units, the tile shape and slope under a point, and the tests
// of a segment (a line of sight, a weapon's step) against the terrain surface
// and the sea, answered by the collision triangles of the tile supershapes of
// the loaded worlds (sim/world). Units: world units of 1/32 foot; 8-foot
// units = world >> 8; y down.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "core/vecmath.h"

// The current segment of the segment queries: start and end in 8-foot units,
// y down. Callers fill it with SetCurrentSegment before a query.
struct SegmentRecord {
    std::int32_t startX, startY, startZ;
    std::int32_t endX, endY, endZ;
};
extern SegmentRecord CurrentSegment;
// The same six values' low 16 bits, which the collision-area test reads.
extern std::int16_t CurrentSegmentShort[6];
// Fills both segment records.
void SetCurrentSegment(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2, std::int32_t y2,
                       std::int32_t z2);
// Where the last segment query that reported a hit met the ground (8-foot units).
extern std::int32_t HitPoint[3];

// Sea level and the height above which (y < -LOS_CLEAR_HEIGHT) no terrain can
// block a line of sight, in 8-foot units.
constexpr std::int32_t LOS_CLEAR_HEIGHT = 2200;

// Elevation (positive up) of the ground under (x, z), 8-foot units in and out;
// 0 where there is no tile. The grid wraps.
std::int32_t GetGroundHeight(int world, std::int32_t x, std::int32_t z);
// The same in world units, at full precision.
std::int32_t GetGroundHeightFine(int world, std::int32_t x, std::int32_t z);
// The ground under a flight-model position (metres; [0] north = z, [1] east =
// x, [2] down) as a down coordinate in metres.
double GetGroundHeightAt(const Vector3& position);
// When set, answers GetGroundHeightAt in place of the worlds (a caller that
// simulates ground without a loaded world, as the cockpit's tests); null in the game.
extern double (*GroundHeightAtHook)(const Vector3& position);
// The cell of a tile, both indices wrapped; -1 for no tile or no world.
std::int16_t GetTileShape(int world, std::int32_t tileX, std::int32_t tileZ);
// The cell of the tile under (x, z) (8-foot units; y ignored) without
// wrapping: -1 outside the grid.
std::int16_t GetTileShapeAt(int world, std::int32_t x, std::int32_t y, std::int32_t z);
// Highest point of the tile shape under (x, z), 0 for no tile.
std::int32_t GetTileTopAt(int world, std::int32_t x, std::int32_t z);
// Slope result of the ground under (x, z) of the position (8-foot units) in
// world 0: slope (0 level), downhill direction, 0; null where there is no
// tile or no triangle.
const Angle* GetTerrainSlope(const IntVector& position);
// Height of the terrain world's map in tiles (400 before a world loads).
std::int32_t GetMapTilesHigh();

// 1 when the terrain or the sea surface blocks the current segment (world 0),
// with HitPoint set.
int IsLineOfSightBlocked();
// Fills the segment from two flight-model positions in metres (the end raised
// 2 units) and tests it.
int IsLineOfSightBlockedBetween(const Vector3& a, const Vector3& b);
// Walks the tiles under the segment's (x, z) from start to end, testing each
// with SegmentHitsTile; 1 on the first hit.
int WalkSegmentTiles(std::int32_t x1, std::int32_t z1, std::int32_t x2, std::int32_t z2);
// The current segment against the surface of tile (x tile, z tile) of the
// current world, wrapped; 1 with HitPoint set on a hit.
int SegmentHitsTile(std::int32_t tileX, std::int32_t tileZ);
// The current segment against the surface of the tile under (x, z) placed at
// height y (no wrapping); also 1 when the segment ends at or below sea level.
int SegmentHitsTerrain(int world, std::int32_t x, std::int32_t y, std::int32_t z);
// The current segment against the collision areas (sim/chkcol) of the tile
// under (x, z) (8-foot units) of the world, without wrapping; 0 at once when
// y + 5 is above the tile's highest point. Records the tile tested as the
// last tile-object tile; on a hit the hit area stays current.
int SegmentHitsTileObjects(int world, std::int32_t x, std::int32_t y, std::int32_t z);
// The cell of the tile tested last by SegmentHitsTileObjects (-1 none) and
// that tile's centre (x, 0, z in 8-foot units).
extern std::int16_t LastTileObjectCell;
extern std::int32_t LastTileObjectCentre[3];
// The tiles the walk visits are reported here when set (tests and tools).
extern void (*TileWalkObserver)(std::int32_t tileX, std::int32_t tileZ);
