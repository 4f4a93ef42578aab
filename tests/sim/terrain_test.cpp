// Terrain queries over small worlds of our red1000 tile supershapes (built
// into the build folder's "ss"): heights at both precisions, wrapping, the
// slope, line of sight and the tile walk.
#include "sim/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/shapecol.h"
#include "render/ss.h"
#include "sim/world.h"
#include "tests/sim/world_fakes.h"
#include "tests/sim/worldbytes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {


constexpr std::int32_t T = 2048;
// The tiles of red1000 and their heights (8-foot units).
const char* const Tiles[] = {"sea", "land_a", "beach", "coast", "hill"};
enum { SEA, LAND, BEACH, COAST, HILL };

class TerrainTest : public ::testing::Test {
protected:
    const SuperShapeCallRedirect* savedRedirect = nullptr;
    ThrowingFatalScope throwing;

    void SetUp() override {
        savedRedirect = SsCallRedirect;
        SsCallRedirect = nullptr;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        ssClose();
        ssInitialise();
        ReleaseWorlds();
        TileWalkObserver = nullptr;
    }
    void TearDown() override {
        ReleaseWorlds();
        ssClose();
        SsCallRedirect = savedRedirect;
        TileWalkObserver = nullptr;
        unsetenv("KBT");
        resetBaseDir();
    }
    // A world of width rows x height columns; tiles[row][column] picks the
    // tile kind of each cell (row = x tile, column = height - 1 - z tile).
    void load(const std::vector<std::vector<int>>& tiles) {
        const auto width = static_cast<std::int32_t>(tiles.size());
        const auto height = static_cast<std::int32_t>(tiles[0].size());
        std::string env = "ENV1" + be32Field(width) + be32Field(height);
        for (const auto& row : tiles)
            for (int kind : row) env += std::string{static_cast<char>(kind), '\0'};
        std::string asc = "5\r\n", table, index, block;
        for (int t = 0; t < 5; ++t) {
            asc += std::string(Tiles[t]) + "\r\n0\r\n";
            table += le32(1) + le32(t);
            index += le32(static_cast<std::int32_t>(block.size()));
            block += std::string(Tiles[t]) + '\0';
        }
        writeTestFile("terrain", "w.env", env);
        writeTestFile("terrain", "w.asc", asc);
        writeTestFile("terrain", "w.lst", "LST1" + table + le32(5) + index + le32(static_cast<std::int32_t>(block.size())) + block);
        LoadWorldFiles((testWorkDir("terrain") / "w").string().c_str(), nullptr);
    }
};

TEST_F(TerrainTest, FlatTilesGiveTheirHeightExactlyAtBothPrecisions) {
    // x tiles 0-2; z tiles 0-1 (column 1 is z tile 0).
    load({{LAND, SEA}, {BEACH, LAND}, {SEA, SEA}});
    struct Case { std::int32_t x, z, height; } cases[] = {
        {10, T + 10, 40}, {T - 1, 2 * T - 1, 40}, {0, T, 40},   // tile (0, 1): inside, far corner, near corner
        {T + 1024, T + 7, 10},                                   // tile (1, 1)
        {T + 1024, 1024, 40}, {2 * T + 5, 5, 0}, {1024, 1024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
        EXPECT_EQ(GetGroundHeight(0, c.x, c.z), c.height);
        EXPECT_EQ(GetGroundHeightFine(0, c.x * 256 + 100, c.z * 256 + 100), c.height * 256);
    }
    // Flight-model metres: [0] north is z, [1] east is x, [2] down.
    const double metresPerUnit = 1.0 / 104.9868766404;
    EXPECT_NEAR(GetGroundHeightAt(Vector3{(T + 500) * 256 * metresPerUnit, 300 * 256 * metresPerUnit, 0.0}),
                -40 * 256 * 0.009525, 1e-9);
}

TEST_F(TerrainTest, WrappingQueriesSeeTheLastRowWherePlainOnesSeeNothing) {
    load({{SEA, SEA}, {SEA, SEA}, {LAND, LAND}});
    // x tile -1 is row 2 (land) to the wrapping queries.
    EXPECT_EQ(GetGroundHeight(0, -100, 100), 40);
    EXPECT_EQ(GetTileShape(0, -1, 0), GetGridCell(2, 1));
    EXPECT_NE(GetTileShape(0, -1, 0), -1);
    EXPECT_EQ(GetTileShapeAt(0, -100, 0, 100), -1);
    EXPECT_EQ(GetTileShapeAt(0, 2 * T + 100, 0, 100), GetGridCell(2, 1));
    EXPECT_EQ(GetTileTopAt(0, -100, 100), 0);
    // No world at all: no ground, no shape.
    EXPECT_EQ(GetGroundHeight(3, 100, 100), 0);
    EXPECT_EQ(GetTileShape(3, 0, 0), -1);
}

TEST_F(TerrainTest, SlopeIsNearlyZeroOnLevelGroundAndSteeperOnTheCoast) {
    load({{LAND, COAST}});
    const Angle* result = GetTerrainSlope(IntVector{100, 0, T + 100});
    ASSERT_NE(result, nullptr);
    // Level ground: ny = 32767, the largest 1.15 value, is just short of 1,
    // so the slope is a few units of 65536 from 0.
    const auto level = static_cast<std::int16_t>(result[0]);
    EXPECT_LT(std::abs(level), 100);
    EXPECT_EQ(result[2], 0);
    result = GetTerrainSlope(IntVector{1000, 0, 1000});
    ASSERT_NE(result, nullptr);
    EXPECT_LT(static_cast<std::int16_t>(result[0]), level - 100);
    // The coast rises toward +x: its height grows across the tile.
    EXPECT_LT(GetGroundHeight(0, 100, 1000), GetGroundHeight(0, T - 100, 1000));
}

TEST_F(TerrainTest, LineOfSight) {
    // A hill at x tile 1 between sea tiles, one z tile.
    load({{SEA}, {HILL}, {SEA}});
    const std::int32_t mid = T / 2;
    struct Case { const char* label; SegmentRecord segment; int blocked; } cases[] = {
        {"both above 2200, through the hill's height", {mid, -2201, mid, 5 * mid, -2300, mid}, 0},
        {"low, through the hill", {mid, -50, mid, 5 * mid, -50, mid}, 1},
        {"high above the hill", {mid, -500, mid, 5 * mid, -500, mid}, 0},
        {"both under the sea", {mid, 10, mid, 5 * mid, 10, mid}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SegmentRecord& s = c.segment;
        SetCurrentSegment(s.startX, s.startY, s.startZ, s.endX, s.endY, s.endZ);
        EXPECT_EQ(IsLineOfSightBlocked(), c.blocked);
    }
    // Through the hill the hit lies inside its tile, above the sea.
    SetCurrentSegment(mid, -50, mid, 5 * mid, -50, mid);
    ASSERT_EQ(IsLineOfSightBlocked(), 1);
    EXPECT_GT(HitPoint[0], T);
    EXPECT_LT(HitPoint[0], 2 * T);
    EXPECT_NEAR(HitPoint[1], -50, 2);  // the intersection works in 1.15 fixed point
    // A ship on the sea (y = 0) and an aircraft: blocked where the line
    // leaves the water, at the ship.
    SetCurrentSegment(100, 0, mid, 300, -1000, mid);
    EXPECT_EQ(IsLineOfSightBlocked(), 1);
    EXPECT_NEAR(HitPoint[0], 100, 2);
    EXPECT_NEAR(HitPoint[1], 0, 1);
    // The short copy holds the low 16 bits.
    SetCurrentSegment(0x12345, -1, 7, 0, 0, 0);
    EXPECT_EQ(CurrentSegmentShort[0], 0x2345);
    EXPECT_EQ(CurrentSegmentShort[1], -1);
}

// The segment test skips a shape whose every triangle lies below the
// segment's lowest end; the skip never changes an answer. Over the hill tile,
// segments at heights around its top answer as they do with the skip off.
TEST_F(TerrainTest, TheSurfaceTopSkipsOnlySegmentsThatMissEveryTriangle) {
    load({{SEA}, {HILL}, {SEA}});
    const std::int16_t hill = GetTileShape(0, 1, 0);
    ASSERT_GT(CollisionTriangleCount(hill), 0);
    std::int16_t top = 32767;
    for (int n = 0; n < CollisionTriangleCount(hill); ++n) top = std::min(top, GetCollisionTriangle(hill, n).minY);
    const std::int32_t cx = T + T / 2, cz = T / 2;
    TemplateSlot& slot = ssInstanceTemplate(hill);
    int hits = 0, skipped = 0;
    for (int y = top - 40; y <= top + 60; y += 5)
        for (int dx = -T; dx <= T; dx += T / 4) {
            SetCurrentSegment(cx - T + dx / 2, y, cz - T / 3, cx + T, y + (dx > 0 ? 30 : 0), cz + T / 3);
            const int fast = ssIntersectSurface(hill, cx, 0, cz);
            const std::int32_t fastHit[3] = {SurfaceHit[0], SurfaceHit[1], SurfaceHit[2]};
            skipped += std::max(y, y + (dx > 0 ? 30 : 0)) < slot.surfaceTop;
            const std::int16_t bound = slot.surfaceTop;
            slot.surfaceTop = -32768;  // no segment lies above: every triangle is tested
            const int full = ssIntersectSurface(hill, cx, 0, cz);
            slot.surfaceTop = bound;
            ASSERT_EQ(fast, full) << y << " " << dx;
            if (full) {
                ++hits;
                EXPECT_EQ(fastHit[0], SurfaceHit[0]);
                EXPECT_EQ(fastHit[1], SurfaceHit[1]);
                EXPECT_EQ(fastHit[2], SurfaceHit[2]);
            }
        }
    EXPECT_EQ(slot.surfaceTop, top);
    EXPECT_GT(hits, 0);
    EXPECT_GT(skipped, 0);
}

std::vector<std::pair<int, int>>* walked = nullptr;
void recordTile(std::int32_t x, std::int32_t z) { walked->push_back({x, z}); }

TEST_F(TerrainTest, TheWalkCrossesACornerTowardPlusXPlusZInZFirst) {
    load({{SEA, SEA, SEA, SEA}, {SEA, SEA, SEA, SEA}, {SEA, SEA, SEA, SEA}, {SEA, SEA, SEA, SEA}});
    std::vector<std::pair<int, int>> tiles;
    walked = &tiles;
    TileWalkObserver = recordTile;
    SetCurrentSegment(T / 2, -100, T / 2, 3 * T + T / 2, -100, 3 * T + T / 2);
    EXPECT_EQ(WalkSegmentTiles(T / 2, T / 2, 3 * T + T / 2, 3 * T + T / 2), 0);
    EXPECT_EQ(tiles, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}));
    // Toward +x -z through a corner: a sign of zero steps in x.
    tiles.clear();
    WalkSegmentTiles(T / 2, 3 * T + T / 2, 3 * T + T / 2, T / 2);
    EXPECT_EQ(tiles, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 0}}));
}

TEST_F(TerrainTest, SegmentHitsTerrainCountsAnEndBelowTheSea) {
    load({{SEA}});
    SetCurrentSegment(100, -300, 100, 200, 5, 100);
    EXPECT_EQ(SegmentHitsTerrain(0, 100, 0, 100), 1);
    SetCurrentSegment(100, -300, 100, 200, -200, 100);
    EXPECT_EQ(SegmentHitsTerrain(0, 100, 0, 100), 0);
    // Outside the grid there is no tile, only the sea rule.
    SetCurrentSegment(100, -300, 100, 200, 5, 100);
    EXPECT_EQ(SegmentHitsTerrain(0, -5000, 0, 100), 1);
}

TEST_F(TerrainTest, Red1000HasLandSeaAndHillsWhereItsMapSaysSo) {
    LoadWorldFiles((std::string(Q71_BINARY_DIR) + "/lev/red1000").c_str(), nullptr);
    // Map letter (row 0, column 0) is land; (0, 10) sea; (0, 3) hill.
    const std::int32_t north = 399 * T + T / 2;
    EXPECT_EQ(GetGroundHeight(0, 5 * T, north), 40);
    EXPECT_EQ(GetGroundHeight(0, 200 * T + 7, north), 0);
    EXPECT_GT(GetGroundHeight(0, 3 * 20 * T + 10 * T + T / 2, north - 10 * T), 300);
    EXPECT_EQ(GetMapTilesHigh(), 400);
}

}  // namespace
