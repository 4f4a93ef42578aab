// The moving map: its readers, the scroll buffer's border updates, the zoom
// modes, the target names, the route pages' transform and the map page's
// picture.
#include "cockpit/movmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cockpit/mfdview.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/memory.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/tmd.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/cg_targ.h"
#include "sim/world.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"
#include "tests/support/workdir.h"

namespace {

// A ".map" image: the header, then the cells' tile numbers.
std::vector<std::uint8_t> mapFile(int width, int height, int count, const std::vector<std::uint16_t>& cells) {
    // Grows the byte image little-endian, since put stores the low byte of each value first: a
    // width of 4 becomes 04 00 00 00. The header takes 4 + 4 + 2 = 10 bytes, and every cell adds
    // 2.
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(static_cast<std::uint32_t>(count), 2);
    for (std::uint16_t c : cells) put(c, 2);
    return bytes;
}

// Each test gets zeroed tile and scroll storage owned by the fixture. The globals MapTileStore and
// MapScrollBuffer only borrow those vectors, so TearDown nulls them before the vectors are
// destroyed.
class MovingMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal errors must throw so that EXPECT_FATAL can catch them instead of ending the run.
        FatalError = ThrowingFatalError;
        tiles_.assign(MAP_TILE_STORE_BYTES, 0);
        buffer_.assign(MAP_BUFFER_SIZE * MAP_BUFFER_SIZE, 0);
        MapTileStore = tiles_.data();
        MapScrollBuffer = buffer_.data();
        // useWorld overwrites the global world size, so the sizes in place before the test are
        // kept here and put back in TearDown.
        savedWidth_ = CurrentWorldWidth;
        savedHeight_ = CurrentWorldHeight;
        useWorld(400, 400);
    }
    void TearDown() override {
        MapTileStore = nullptr;
        MapScrollBuffer = nullptr;
        CurrentWorldWidth = savedWidth_;
        CurrentWorldHeight = savedHeight_;
        // Puts the shared map state back to the value a test's first UpdateMovingMap starts from,
        // so the next test's first update is a whole redraw.
        MovingMap = MovingMapState{INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0};
        MapTargetCount = 0;
    }
    // A world of that size whose cell (c, r) shows tile (c + 3r) mod 40; each
    // tile is filled with its own number + 1, so the buffer tells which tile
    // landed where.
    void useWorld(int width, int height) {
        CurrentWorldWidth = width;
        CurrentWorldHeight = height;
        // Cells are stored row-major, at index r * width + c. For example, cell (150, 199) holds
        // (150 + 597) % 40 = 27, so its pixels read 28 in the buffer.
        std::vector<std::uint16_t> cells(static_cast<std::size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) cells[static_cast<std::size_t>(r) * width + c] = (c + 3 * r) % 40;
        const std::vector<std::uint8_t> bytes = mapFile(width, height, 40, cells);
        ReadMovingMapIndex(bytes.data(), bytes.size(), width, height, "test.map");
        // Tiles sit 16 to a picture row on a 17-pixel pitch, so tile t starts at column t % 16 *
        // 17 and line t / 16 * 17. Tile 20 starts at (68, 17), and 40 tiles need 3 rows, which is
        // 51 lines.
        std::vector<std::uint8_t> picture(320 * 3 * 17, 0);
        for (int t = 0; t < 40; ++t)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    picture[static_cast<std::size_t>(t / 16 * 17 + y) * 320 + t % 16 * 17 + x] =
                        static_cast<std::uint8_t>(t + 1);
        ReadMapTiles(picture.data(), 320, 3 * 17, 40, "test.lbm");
    }
    std::vector<std::uint8_t> tiles_, buffer_;
    std::int32_t savedWidth_ = 0, savedHeight_ = 0;
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(64 * 64);
    SoftwareScreen target_{screen_.data(), 64, 64};
};

// Tile positions are written as multiples of TILE, so 150 * TILE is the west edge of tile column
// 150.
constexpr std::int32_t TILE = 524288;  // world units

// After each step the number of tiles drawn shows whether the window was redrawn whole (span
// squared) or only its border (4 * span - 4). A forced redraw then checks that the border update
// left the same picture.
TEST_F(MovingMapTest, MovingLessThanATileRedrawsOnlyTheBorder) {
    struct Step {
        const char* what;
        std::int32_t dx;
        int zoom, force;
        bool full;
    };
    // Mode 2 (zoom 64): a window of 32 x 32 tiles; its border is 124 tiles.
    const Step steps[] = {
        {"first update", 0, 64, 0, true},
        {"a quarter tile east", TILE / 4, 64, 0, false},
        {"another quarter, crossing into the next tile", TILE / 2 + TILE / 4, 64, 0, false},
        {"more than a tile", 2 * TILE, 64, 0, true},
        {"a zoom change", 0, 200, 0, true},
        {"the same zoom mode again", TILE / 8, 150, 0, false},
        {"forced", 0, 150, 1, true},
    };
    // Starts at tile column 150, tile z 200, well inside the 400 x 400 world set up by the
    // fixture.
    std::int32_t x = 150 * TILE, z = 200 * TILE;
    for (const Step& s : steps) {
        x += s.dx;
        UpdateMovingMap(x, z, s.zoom, s.force);
        // Pixels per tile are 4 << mode, so span is the window in tiles. In mode 1 (zooms 150 and
        // 200) that is 512 / 8 = 64 tiles, and the border is 252 tiles.
        const int span = MAP_BUFFER_SIZE / (4 << MovingMap.mode);
        EXPECT_EQ(MovingMap.tilesDrawn, s.full ? span * span : 4 * span - 4) << s.what;
        // What the border update leaves equals a whole redraw of the window.
        const std::vector<std::uint8_t> after = buffer_;
        // Forcing a redraw at the same spot must reproduce exactly what the border update left
        // behind.
        UpdateMovingMap(x, z, s.zoom, 1);
        EXPECT_EQ(buffer_, after) << s.what;
    }
}

TEST_F(MovingMapTest, ZoomValuesGiveTheirTilesAcross) {
    struct Case {
        int zoom, tilesAcross, pixelsPerTile;
    };
    // The tiles across come to the zoom divided by 4, truncated: 127 gives 31 and 255 gives 63.
    // Pixels per tile fall from 16 to 8 to 4 as the zoom grows, so 127 still draws 16-pixel tiles
    // and 255 already draws 4-pixel ones.
    for (const Case c : {Case{64, 16, 16}, Case{200, 50, 8}, Case{400, 100, 4}, Case{127, 31, 16}, Case{255, 63, 4}}) {
        UpdateMovingMap(100 * TILE, 100 * TILE, c.zoom, 0);
        const int pixels = 4 << MovingMap.mode;
        EXPECT_EQ(pixels, c.pixelsPerTile) << c.zoom;
        // halfSize is half the window in pixels. At zoom 200 it is 50 * 8 / 2 = 200.
        EXPECT_EQ(2 * MovingMap.halfSize / pixels, c.tilesAcross) << c.zoom;
    }
}

TEST_F(MovingMapTest, BufferPlacesTilesByTheirCellAndRowsFromTheNorth) {
    // Half a tile into the cell, so the position lands on the middle pixel of its tile in the
    // buffer.
    const std::int32_t x = 150 * TILE + TILE / 2, z = 200 * TILE + TILE / 2;
    UpdateMovingMap(x, z, 64, 0);
    // The position's own cell: column 150, row 400 - 200 - 1 = 199 from the north.
    EXPECT_EQ(MovingMap.tileColumn, 150);
    EXPECT_EQ(MovingMap.tileRow, 199);
    const int bx = MovingMap.bufferX, by = MovingMap.bufferY;
    // The buffer wraps every 512 pixels: 150 * 16 + 8 = 2408, and 2408 mod 512 = 360.
    EXPECT_EQ(bx, (150 * 16 + 8) % 512);
    // The pixel under the position carries cell (150, 199)'s tile number plus one, which is 28.
    EXPECT_EQ(buffer_[static_cast<std::size_t>(by) * 512 + bx], (150 + 3 * 199) % 40 + 1);
    // Outside the map nothing changes.
    const std::vector<std::uint8_t> before = buffer_;
    // Each point lies just past one edge of the map. Even a forced update there draws nothing and
    // leaves the buffer untouched.
    for (auto [px, pz] : {std::pair{-1, z}, std::pair{x, -1}, std::pair{MAP_EDGE + 1, z}, std::pair{x, MAP_EDGE + 1}}) {
        UpdateMovingMap(px, pz, 64, 1);
        EXPECT_EQ(MovingMap.tilesDrawn, 0);
    }
    EXPECT_EQ(buffer_, before);
}

TEST_F(MovingMapTest, CellsBeyondASmallerWorldDrawTileZero) {
    // The index is read as 100 x 100, but the window can still reach cells past that grid.
    useWorld(100, 100);
    // Near the west edge the window reaches columns 386-399 through the 400 wrap.
    UpdateMovingMap(2 * TILE, 50 * TILE, 64, 1);
    // Column -10 (390 in the index) sits at x -160 mod 512 in the buffer;
    // column 10, inside the world, 160.
    EXPECT_EQ(buffer_[static_cast<std::size_t>(MovingMap.bufferY) * 512 + 352 + 8], 1) << "tile 0";
    const int row = MovingMap.tileRow;
    EXPECT_EQ(buffer_[static_cast<std::size_t>(MovingMap.bufferY) * 512 + 160 + 8], (10 + 3 * row) % 40 + 1);
}

// Every bad index or tile picture must be fatal with a message that names the file given to the
// reader.
TEST_F(MovingMapTest, BadMapFilesAreFatalNamingTheFile) {
    const std::vector<std::uint16_t> cells(16, 0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<std::uint16_t> badTile = cells;
    badTile[5] = 7;
    // These inputs, in order, break the limit of 3072 tiles, name tile 7 when only 0-6 exist, give
    // 15 cells for a 16-cell grid, and give 9 bytes where the header needs 10.
    const Case cases[] = {
        {"too many tiles", mapFile(4, 4, 3073, cells), "Moving map m.map has 3073 tiles, more than 3072"},
        {"a tile past the count", mapFile(4, 4, 7, badTile), "Moving map m.map: cell 5 names tile 7 of 7"},
        {"short of the world", mapFile(4, 4, 7, std::vector<std::uint16_t>(15, 0)),
         "Moving map m.map is shorter than the world's 4x4 grid"},
        {"no header", std::vector<std::uint8_t>(9, 0), "Moving map m.map is too short for its header"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(ReadMovingMapIndex(c.bytes.data(), c.bytes.size(), 4, 4, "m.map"), c.message);
    // A count of exactly 3072 is accepted and stored in MapTileCount.
    const std::vector<std::uint8_t> fine = mapFile(4, 4, 3072, cells);
    ReadMovingMapIndex(fine.data(), fine.size(), 4, 4, "m.map");
    EXPECT_EQ(MapTileCount, 3072);
    const std::vector<std::uint8_t> picture(320 * 34, 0);
    EXPECT_FATAL(ReadMapTiles(picture.data(), 300, 34, 20, "t.lbm"),
                 "Moving map tiles t.lbm are 300 pixels wide, less than 320");
    // 20 tiles at 16 per row need 2 rows of 17 lines, which is 34 lines, so 33 lines fail.
    EXPECT_FATAL(ReadMapTiles(picture.data(), 320, 33, 20, "t.lbm"),
                 "Moving map tiles t.lbm have 33 lines, 2 tile rows need 34");
    // 32 tiles fill exactly two rows of 16, so 34 lines are just enough.
    ReadMapTiles(picture.data(), 320, 34, 32, "t.lbm");  // exactly enough
}

// ---- the target names ----

class MapTargetTest : public MovingMapTest {
protected:
    // Points KBT at a fresh work directory and rebuilds the base dir, so LoadMapTargets reads the
    // lev/campaign.trg written by write().
    void SetUp() override {
        MovingMapTest::SetUp();
        dir_ = testWorkDir("movmap");
        std::filesystem::create_directories(dir_ / "lev");
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
    }
    // The base dir is rebuilt after KBT is unset, so later tests no longer see the work directory.
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
        MovingMapTest::TearDown();
    }
    // Opened in binary mode, so the "\r\n" ending in a test's text reaches the loader unchanged.
    void write(const std::string& text) { std::ofstream(dir_ / "lev" / "campaign.trg", std::ios::binary) << text; }
    std::filesystem::path dir_;
};

// Lines starting with REM in either case are skipped, as are lines without a name. Names are
// upper-cased and cut to 19 characters, and a name that matches an earlier one after upper-casing
// is dropped. Each kept entry stores its 0-based line in the file, with comment lines counted, so
// "Works" on the seventh line gets 6.
TEST_F(MapTargetTest, NamesAreUpperCasedCutAndKeptOnceWithTheirLineNumber) {
    write("REM type x y unused name\n"
          "120 300 40 0 \"Aden Airport\"\n"
          "rem another comment\n"
          "9 150 200 0 \"Aden airport\"\n"
          "6 100 150 0 \"A Name Longer Than Nineteen\"\n"
          "7 1 2 0\n"
          "8 3 4 0 Works\r\n");
    LoadMapTargets();
    ASSERT_EQ(MapTargetCount, 3);
    EXPECT_STREQ(MapTargets[0].name, "ADEN AIRPORT");
    EXPECT_EQ(MapTargets[0].targetIndex, 1);
    // Cut after 19 characters, so the trailing blank is kept.
    EXPECT_STREQ(MapTargets[1].name, "A NAME LONGER THAN ");
    EXPECT_EQ(MapTargets[1].targetIndex, 4);
    EXPECT_STREQ(MapTargets[2].name, "WORKS");
    EXPECT_EQ(MapTargets[2].targetIndex, 6);
}

TEST_F(MapTargetTest, BadCoordinatesALongFileAndAMissingOne) {
    // Coordinates must be integers: a word for x, or "3.5" for y, is fatal.
    write("1 x 2 0 name\n");
    EXPECT_FATAL(LoadMapTargets(), "Load Targets - Invalid x coord");
    write("1 2 3.5 0 name\n");
    EXPECT_FATAL(LoadMapTargets(), "Load Targets - Invalid y coord");
    std::string text;
    // Exactly MAP_TARGETS lines load; one line more is fatal.
    for (int i = 0; i < MAP_TARGETS; ++i) text += "1 2 3 0 T" + std::to_string(i) + "\n";
    write(text);
    LoadMapTargets();
    EXPECT_EQ(MapTargetCount, MAP_TARGETS) << "a full list is fine";
    write(text + "1 2 3 0 ONE_MORE\n");
    EXPECT_FATAL(LoadMapTargets(), "Target file is too long");
    // A missing target file is not an error; it leaves the list empty.
    std::filesystem::remove(dir_ / "lev" / "campaign.trg");
    LoadMapTargets();
    EXPECT_EQ(MapTargetCount, 0) << "no file: an empty list";
}

TEST_F(MapTargetTest, AMissingMapIsFatalNamingItsPath) {
    tmdStart();  // the texture store the map's slots come from
    char path[DataPathMax];
    // The expected message carries the full path built from the base dir.
    MakeBasePath(path, "lev\\redse_.map");
    EXPECT_FATAL(LoadMovingMap("redsea"), std::string("Unable to open file ") + path + " for reading");
}

// ---- the route pages' transform ----

TEST(MapTransform, PagePointsGoBackToTheirWorldPoints) {
    struct Case {
        std::int32_t cx, cz;
        Angle rotation;
        std::int32_t yOffset, num, den;
    };
    // The cases cover no turn, a quarter turn, an odd angle with a negative y offset, and a
    // three-quarter turn at scale 1 about the origin.
    const Case cases[] = {{100000, 200000, 0, 0, 1, 100}, {100000, 200000, 0x4000, 250, 3, 200},
                          {5000, 7000, 0x2345, -120, 7, 64}, {0, 0, 0xC000, 0, 1, 1}};
    for (const Case& c : cases) {
        SetMapTransform(c.cx, c.cz, c.rotation, c.yOffset, c.num, c.den);
        for (auto [x, z] : {std::pair{c.cx, c.cz}, std::pair{c.cx + 3000, c.cz - 5000}, std::pair{c.cx - 12000, c.cz + 800}}) {
            std::int32_t page[2], world[2];
            WorldToMapPage(page, x, z);
            MapPageToWorld(world, page[0], page[1]);
            // One page unit is den / num world units: the round trip is that close.
            const std::int32_t slack = c.den / c.num + 1;
            EXPECT_NEAR(world[0], x, slack) << c.rotation;
            EXPECT_NEAR(world[1], z, slack) << c.rotation;
        }
    }
    // Unturned: east is right, north is up (page y grows downwards).
    SetMapTransform(1000, 1000, 0, 10, 1, 10);
    std::int32_t page[2];
    WorldToMapPage(page, 1100, 1200);
    EXPECT_EQ(page[0], 10);
    EXPECT_EQ(page[1], -20 + 10);
}

// ---- the map page ----

TEST(MapPage, GoldenPageWithTargetsAtZoom50) {
    // This test sets the globals itself and puts each one back by hand at its end, since it uses
    // no fixture.
    FatalError = ThrowingFatalError;
    BuildSineTables();  // the names' turn
    // KBT points at the build tree, so the real palette, font, map and target files are read.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    std::vector<std::uint8_t> screen(256 * 256, 0);
    SoftwareScreen target(screen.data(), 256, 256);
    const std::int32_t savedWidth = CurrentWorldWidth, savedHeight = CurrentWorldHeight;
    // The built map, read as the game reads it: at the avionics start-up,
    // before the level loads its world, so the file's grid gives the size.
    CurrentWorldWidth = CurrentWorldHeight = 0;
    tmdStart();
    LoadMovingMap("redsea");
    ASSERT_GT(MapTileCount, 20);
    // Once the map is read, the world is sized as the level would size it.
    CurrentWorldWidth = CurrentWorldHeight = 400;
    char path[DataPathMax];
    ASSERT_GE(MapTargetCount, 4);
    // The target areas of the list's lines 1-4, all in category 1.
    std::vector<SSTarget> areas(8, SSTarget{});
    const struct {
        int line, x, z;
        const char* name;
    } placed[] = {{1, 300, 40, "Aden Airport"}, {2, 60, 300, "Asyut Airport"}, {3, 150, 200, "Port Sudan Docks"},
                  {4, 153, 202, "Omdurman Works"}};
    for (const auto& p : placed) {
        SSTarget& area = areas[static_cast<std::size_t>(p.line)];
        std::snprintf(area.name, sizeof area.name, "%s", p.name);
        area.tileX = static_cast<std::int16_t>(p.x);
        area.tileZ = static_cast<std::int16_t>(p.z);
        area.filterFlags = 1;
    }
    SSTarget* savedAreas = TargetAreas;
    const std::int32_t savedCount = TargetAreaCount;
    TargetAreas = areas.data();
    TargetAreaCount = 5;  // line 5's area is missing: skipped

    // The viewport is 1000 x 1000 MFD units centred at (500, 500) and drawn on the 256 x 256
    // screen.
    MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, LoadFont("newhud", 7), 0);
    mfdSelectViewport(page);
    SetFont(LoadFont("newhud", 7));
    // The position is tile column 155 and tile z 199, each 524288 units wide, the same tile size
    // the fixture tests use.
    const std::int32_t x = 155 * 524288, z = 199 * 524288;
    const Angle heading = 0x1800;
    UpdateMovingMap(x, z, 50, 1);
    DrawMovingMap(heading);
    // The position is passed shifted right by 8, the same world point in coarser units.
    DrawMapTargets(x >> 8, z >> 8, 50, 1885, heading);

    // The day palette's colours for the picture.
    MakeBasePath(path, "colours\\q71day.col");
    // The palette file is 256 RGB triples. Each component is multiplied by 4 and packed as
    // 0xRRGGBB for the golden comparison.
    std::vector<std::uint8_t> rgb(768);
    ASSERT_EQ(dosLoadFile(path, rgb.data(), 768), 1);
    std::vector<std::uint32_t> pixels(screen.size());
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const std::uint8_t* c = &rgb[screen[i] * 3u];
        pixels[i] = static_cast<std::uint32_t>(c[0] * 4) << 16 | static_cast<std::uint32_t>(c[1] * 4) << 8 |
                    static_cast<std::uint32_t>(c[2] * 4);
    }
    EXPECT_TRUE(matchesGolden("tests/cockpit/golden/moving_map_zoom50.png", pixels.data(), 256, 256));

    // The viewport is freed and every global changed above is put back, including the map state
    // and the borrowed store pointers.
    mfdFreeViewport(page);
    TargetAreas = savedAreas;
    TargetAreaCount = savedCount;
    MapTileStore = nullptr;
    MapScrollBuffer = nullptr;
    MapTargetCount = 0;
    CurrentWorldWidth = savedWidth;
    CurrentWorldHeight = savedHeight;
    MovingMap = MovingMapState{INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0};
    SetFont(nullptr);
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
