// The world readers and the terrain window walk, over small worlds written
// here byte by byte and over our own red1000.
#include "sim/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/memory.h"
#include "render/ss.h"
#include "tests/sim/world_fakes.h"
#include "tests/sim/worldbytes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// An ".env" image: magic, the tile size for ENV2, width, height, cells row by row.
std::string env(const std::string& magic, std::int32_t width, std::int32_t height, const std::vector<int>& cells,
                std::int32_t tileSize = 0) {
    std::string s = magic;
    if (magic == "ENV2") s += be32Field(tileSize);
    s += be32Field(width) + be32Field(height);
    for (int c : cells) {
        s += static_cast<char>(c & 0xFF);
        s += static_cast<char>((c >> 8) & 0xFF);
    }
    return s;
}
// An ".lst" image of per-tag name lists.
std::string lst(const std::vector<std::vector<std::string>>& tags) {
    std::string table, index, block;
    int names = 0;
    for (const auto& tag : tags) {
        table += le32(static_cast<std::int32_t>(tag.size())) + le32(names);
        for (const std::string& name : tag) {
            index += le32(static_cast<std::int32_t>(block.size()));
            block += name + '\0';
            ++names;
        }
    }
    return "LST1" + table + le32(names) + index + le32(static_cast<std::int32_t>(block.size())) + block;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        emmInit();
        ReleaseWorlds();
        Fake = WorldFake{};
        TerrainWindow = DEFAULT_TERRAIN_WINDOW;
    }
    void TearDown() override {
        ReleaseWorlds();
        FreeShapeList();
        FreeAscTags();
    }
    // Writes name.env/.asc/.lst into the scratch folder; returns the base path.
    std::string write(const std::string& name, const std::string& envBytes, const std::string& asc,
                      const std::string& lstBytes) {
        writeTestFile("world", name + ".env", envBytes);
        writeTestFile("world", name + ".asc", asc);
        writeTestFile("world", name + ".lst", lstBytes);
        return (testWorkDir("world") / name).string();
    }
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const std::string& call : Fake.calls)
            if (call.rfind("ssLoad ", 0) == 0) out.push_back(call.substr(7));
        return out;
    }
};

const std::string TwoTags = "2\r\nsea\r\n0\r\n; a comment line\r\n  land\r\n0x0000\r\n";

TEST_F(WorldTest, SmallWorldLoadsAndInstancesEveryCell) {
    // 2 rows x 3 columns; tag 2 (= the count) and -1 are no tile.
    const std::string base = write("small", env("ENV1", 2, 3, {0, 1, 2, -1, 1, 0}), TwoTags,
                                   lst({{"water"}, {"field_a", "field_b"}}));
    std::vector<std::pair<int, int>> progress;
    static std::vector<std::pair<int, int>>* seen;
    seen = &progress;
    const int id = LoadWorldFiles(base.c_str(), [](int p, int r) { seen->push_back({p, r}); });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(CurrentWorldWidth, 2);
    EXPECT_EQ(CurrentWorldHeight, 3);
    EXPECT_EQ(CurrentTileSize, 2048);
    EXPECT_EQ(CurrentTileShift, 11);
    EXPECT_EQ(AscTagCount, 0);  // freed after the load
    // Cells became instance handles 1, 2, ... in row order; -1 where no tile.
    EXPECT_EQ(GetGridCell(0, 0), 1);
    EXPECT_EQ(GetGridCell(0, 2), -1);
    EXPECT_EQ(GetGridCell(1, 0), -1);
    EXPECT_EQ(GetGridCell(1, 2), 4);
    EXPECT_EQ(GetGridCell(2, 0), -1);
    EXPECT_EQ(GetGridCell(-1, 0), -1);
    // The variant of each land cell is the shared generator's draw from its
    // default seed, the same at every load.
    const std::vector<std::string> first = loads();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "water");
    EXPECT_EQ(first[3], "water");
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {100, 0}}));
    Fake.calls.clear();
    ReleaseWorlds();
    LoadWorldFiles(base.c_str(), nullptr);
    EXPECT_EQ(loads(), first);
}

TEST_F(WorldTest, Env2GivesTheShiftOfItsTileSizeAndOneRowReportsAHundred) {
    const std::string base = write("env2", env("ENV2", 1, 2, {0, 0}, 1024), "1\r\nsea\r\n0\r\n", lst({{"water"}}));
    static std::vector<int> seen;
    seen.clear();
    LoadWorldFiles(base.c_str(), [](int p, int) { seen.push_back(p); });
    EXPECT_EQ(CurrentTileSize, 1024);
    EXPECT_EQ(CurrentTileShift, 10);
    EXPECT_EQ(seen, std::vector<int>{100});
}

TEST_F(WorldTest, ReaderFaultsGiveTheirFilesMessages) {
    const std::string asc1 = "1\r\nsea\r\n0\r\n";
    const std::string goodLst = lst({{"water"}});
    const std::string goodEnv = env("ENV1", 1, 1, {0});
    std::string longName(61, 'n');
    std::string unterminated = goodLst;
    unterminated.back() = 'x';
    struct Case { std::string label, env, asc, lst, message; } cases[] = {
        {"magic", "ENV3" + goodEnv.substr(4), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"width 0", env("ENV1", 0, 1, {}), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"height -1", env("ENV1", 1, -1, {}), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"huge", env("ENV1", 100000, 100000, {}), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"tile 0", env("ENV2", 1, 1, {0}, 0), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"tile 3", env("ENV2", 1, 1, {0}, 3), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"short cells", env("ENV1", 2, 2, {0, 0, 0}), asc1, goodLst, "LoadWorld() - %.env is not a valid world file"},
        {"lst magic", goodEnv, asc1, "LST2" + goodLst.substr(4), "LoadShapeList() - %.lst is not of correct type"},
        {"no names", goodEnv, asc1, lst({{}}), "LoadShapeList() - %.lst is not of correct type"},
        {"first past", goodEnv, asc1, "LST1" + le32(1) + le32(1) + goodLst.substr(12), "LoadShapeList() - %.lst is not of correct type"},
        {"offset past", goodEnv, asc1, "LST1" + le32(1) + le32(0) + le32(1) + le32(99) + goodLst.substr(20), "LoadShapeList() - %.lst is not of correct type"},
        {"block huge", goodEnv, asc1, "LST1" + le32(1) + le32(0) + le32(1) + le32(0) + le32(400001) + std::string(400001, 'a'), "LoadShapeList() - %.lst is not of correct type"},
        {"unterminated", goodEnv, asc1, unterminated, "LoadShapeList() - %.lst is not of correct type"},
        {"long tag", goodEnv, "1\r\n" + longName + "\r\n0\r\n", goodLst, "LoadASC() - Unable to load %.asc"},
        {"no count", goodEnv, "sea\r\n", goodLst, "LoadASC() - Unable to load %.asc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReleaseWorlds();
        const std::string base = write("bad", c.env, c.asc, c.lst);
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, base);
        EXPECT_FATAL(LoadWorldFiles(base.c_str(), nullptr), expected);
        FreeShapeList();
        FreeAscTags();
    }
    ReleaseWorlds();
    EXPECT_FATAL(LoadWorld("/nonexistent/w"), "LoadWorld() - Unable to open world file /nonexistent/w.env");
    EXPECT_FATAL(UseWorld(0), "UseWorld() - invalid world id 0");
}

TEST_F(WorldTest, AFifthWorldIsRefused) {
    const std::string base = write("one", env("ENV1", 1, 1, {0}), "1\r\nsea\r\n0\r\n", lst({{"water"}}));
    for (int i = 0; i < MAX_WORLDS; ++i) EXPECT_EQ(LoadWorld(base.c_str()), i);
    EXPECT_FATAL(LoadWorld(base.c_str()), "LoadWorld() - Maximum number of worlds exceeded loading " + base);
}

TEST_F(WorldTest, ARotatedTagStopsTheLoadAtItsFirstCell) {
    const std::string base = write("rot", env("ENV1", 1, 2, {-1, 0}), "1\r\nsea\r\n0x4000\r\n", lst({{"water"}}));
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = nullptr;
    EXPECT_FATAL(LoadWorldFiles(base.c_str(), nullptr), "supers: rotations not allowed");
    SsCallRedirect = saved;
}

// The walk's visits, as (cell, x, z) with x and z whole 8-foot units of the
// 16.16 positions read as signed (camera-relative values stay small).
struct Visit {
    int cell, x, z;
    bool operator==(const Visit&) const = default;
};
void recordVisit(std::int16_t cell, std::uint32_t x, std::uint32_t, std::uint32_t z, void* context) {
    static_cast<std::vector<Visit>*>(context)->push_back(
        {cell, static_cast<std::int32_t>(x) >> 16, static_cast<std::int32_t>(z) >> 16});
}

TEST_F(WorldTest, TheWindowWrapsTheGridAndKeepsCountingPositions) {
    // A 4 x 4 world of one tag; the redirect hands out handles in cell order,
    // so the handle of (row, column) is 1 + 4 x row + column.
    std::vector<int> cells(16, 0);
    const std::string base = write("grid", env("ENV1", 4, 4, cells), "1\r\nsea\r\n0\r\n", lst({{"water"}}));
    LoadWorldFiles(base.c_str(), nullptr);
    TerrainWindow = 2;
    std::vector<Visit> visits;
    // Camera at x = 100 (tile 0), z = 5000 (tile 2): h = 1, first row -1 -> 3,
    // first column 3 - 2 - 1 = 0; x from -1024, z from 3 x 2048 + 1024 down.
    WalkTerrainWindow(0, 100, 5000, 0, 0, 0, recordVisit, &visits);
    const int T = 2048;
    EXPECT_EQ(visits, (std::vector<Visit>{{1 + 4 * 3 + 0, -T / 2, 3 * T + T / 2},
                                          {1 + 4 * 0 + 0, T / 2, 3 * T + T / 2},
                                          {1 + 4 * 3 + 1, -T / 2, 2 * T + T / 2},
                                          {1 + 4 * 0 + 1, T / 2, 2 * T + T / 2}}));
    // A cloud drift of 1.5 tiles in x moves the first row on by one and the
    // positions back by the half tile inside it.
    visits.clear();
    WalkTerrainWindow(0, 100, 5000, 0, T + T / 2, 0, recordVisit, &visits);
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_EQ(visits[0], (Visit{1 + 4 * 0 + 0, -T / 2 - T / 2, 3 * T + T / 2}));
    // The window saved by the level comes back each frame.
    SavedTerrainWindow = 7;
    ApplyTerrainWindow();
    EXPECT_EQ(TerrainWindow, 7);
    SavedTerrainWindow = DEFAULT_TERRAIN_WINDOW;
}

TEST_F(WorldTest, Red1000RoundTrips) {
    const std::string base = std::string(Q71_BINARY_DIR) + "/lev/red1000";
    const int id = LoadWorldFiles(base.c_str(), nullptr);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(CurrentWorldWidth, 400);
    EXPECT_EQ(CurrentWorldHeight, 400);
    EXPECT_EQ(CurrentTileShift, 11);
    std::map<std::string, int> counts;
    for (const std::string& name : loads()) ++counts[name];
    EXPECT_EQ(loads().size(), 400u * 400u);
    // The six ground tiles, and the target tiles that carry target areas.
    for (const char* name : {"sea", "land_a", "land_b", "beach", "coast", "hill", "adenaf", "asyutaf", "harbour", "works"})
        EXPECT_GT(counts[name], 0) << name;
    EXPECT_EQ(counts.size(), 10u);
}

}  // namespace
