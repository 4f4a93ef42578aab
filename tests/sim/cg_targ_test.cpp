// Target areas and static elements: the element rules over raw "TARGETS"
// bytes, the target list loader over small worlds of tile shapes assembled
// here (in a scratch base directory), its fatal messages, and one tile of the
// data tree read back through ssFindNamedBlock.
#include "sim/cg_targ.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "missions/readmdl.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "sim/objects.h"
#include "sim/world.h"
#include "tests/sim/world_fakes.h"
#include "tests/sim/worldbytes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// ---- the element rules over raw block bytes ---------------------------------------

struct Entry {
    int kind, x, z;
};
std::vector<std::uint8_t> blockOf(const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const Entry& e : entries) {
        const int words[10] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, e.kind, e.x, 0x6666, e.z, 0x7777};
        for (int w : words) {
            bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
        }
    }
    return bytes;
}

class ElementBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears every slot and points the global element table at sh_targets with its full
        // capacity, so the reader writes its elements straight into sh_targets; TearDown takes the
        // table away again so later tests see none.
        for (Static& s : sh_targets) s = Static{};
        StaticElements = sh_targets;
        StaticCount = MAX_STATIC_ELEMENTS;
    }
    void TearDown() override {
        StaticElements = nullptr;
        StaticCount = 0;
    }
    // By default the area sits on tile (3, 7) at height -20; these are the numbers the position
    // checks below are built from.
    SSTarget area(int first, int count, int tileX = 3, int tileZ = 7, int height = -20) {
        SSTarget a{};
        a.firstElement = first;
        // The count is narrowed to one byte, so counts above 255 would wrap.
        a.elementCount = static_cast<std::uint8_t>(count);
        a.tileX = static_cast<std::int16_t>(tileX);
        a.tileZ = static_cast<std::int16_t>(tileZ);
        a.height = static_cast<std::int16_t>(height);
        return a;
    }
};

TEST_F(ElementBlockTest, KindsOffsetsAndIdsFollowTheRules) {
    struct Case {
        Entry entry;
        std::int16_t kind, xOffset, zOffset;
    } cases[] = {
        {{22, 100, -100}, 22, 100, -100},
        {{99, 0, 0}, 82, 0, 0},           // outside 1-82 and 251-255
        {{-5, 0, 0}, 82, 0, 0},
        {{250, 0, 0}, 82, 0, 0},
        {{251, 0, 0}, 251, 0, 0},
        {{255, 0, 0}, 255, 0, 0},
        {{1, 2500, -2001}, 1, 0, 0},      // offsets outside -2000..2000 go to the centre
        {{1, 2000, -2000}, 1, 2000, -2000},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    const auto bytes = blockOf(entries);
    // The area starts at element 40, so case i lands in sh_targets[40 + i].
    SSTarget a = area(40, static_cast<int>(entries.size()));
    ReadTargetElementBlock(bytes.data(), bytes.size(), a);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Static& s = sh_targets[40 + i];
        EXPECT_EQ(s.kind, cases[i].kind) << i;
        EXPECT_EQ(s.xOffset, cases[i].xOffset) << i;
        EXPECT_EQ(s.zOffset, cases[i].zOffset) << i;
        // Ids are 6500 plus the element's index in sh_targets, so element 40 gets 6540.
        EXPECT_EQ(s.id, 6540 + static_cast<int>(i)) << i;
        // Tile coordinates are shifted left 19 and 0x40000 (half of 1 << 19) is added, then 256
        // per offset unit; e.g. tile 3 with offset 100 gives 1572864 + 262144 + 25600 = 1860608.
        EXPECT_EQ(s.pos.x, (3 << 19) + 0x40000 + 256 * cases[i].xOffset) << i;
        EXPECT_EQ(s.pos.y, -20 * 256) << i;
        EXPECT_EQ(s.pos.z, (7 << 19) + 0x40000 + 256 * cases[i].zOffset) << i;
        EXPECT_EQ(s.damage, 0) << i;
    }
    // The area keeps the count it was given even when some kinds were replaced with 82.
    EXPECT_EQ(a.elementCount, std::size(cases));
}

TEST_F(ElementBlockTest, KindZeroEndsTheListAndLeavesTheRestEmpty) {
    // The kind 0 in the third entry ends the list, so the 5 and 254 after it are never stored.
    const auto bytes = blockOf({{4, 1, 1}, {254, 2, 2}, {0, 3, 3}, {5, 4, 4}, {254, 5, 5}});
    SSTarget a = area(10, 5);
    ReadTargetElementBlock(bytes.data(), bytes.size(), a);
    EXPECT_EQ(sh_targets[10].kind, 4);
    EXPECT_EQ(sh_targets[11].kind, 254);
    for (int i = 12; i < 15; ++i) {
        EXPECT_EQ(sh_targets[i].kind, 0) << i;
        EXPECT_EQ(sh_targets[i].id, 0) << i;
    }
    EXPECT_EQ(a.kind254Count, 1);  // the 254 after the end is not counted
    // The area still reports its five slots, even though the list ends after two.
    EXPECT_EQ(a.elementCount, 5);
    // The next area's elements still carry 6500 + their index.
    const auto next = blockOf({{7, 0, 0}});
    SSTarget b = area(15, 1);
    ReadTargetElementBlock(next.data(), next.size(), b);
    EXPECT_EQ(sh_targets[15].id, 6515);
    EXPECT_EQ(GetStatic(6515), &sh_targets[15]);
}

TEST_F(ElementBlockTest, AShortBlockEndsTheListAndNoBlockEmptiesTheArea) {
    auto bytes = blockOf({{3, 0, 0}, {4, 0, 0}});
    // With its last byte cut, the second entry has only 19 bytes, so only the first entry is read.
    bytes.resize(bytes.size() - 1);  // the second entry is cut
    SSTarget a = area(0, 2);
    ReadTargetElementBlock(bytes.data(), bytes.size(), a);
    EXPECT_EQ(sh_targets[0].kind, 3);
    EXPECT_EQ(sh_targets[1].kind, 0);
    SSTarget none = area(2, 6);
    // A null block with size zero sets the area's count to 0 instead of keeping the 6 it was
    // given.
    ReadTargetElementBlock(nullptr, 0, none);
    EXPECT_EQ(none.elementCount, 0);
}

// ---- the loader over small worlds ------------------------------------------------------

const char* const Labels = "COLLISION_BOXES 1\nTARGET_AREA_DATA 38\nTARGETS 39\n";


// One tile shape: name is both the .ssd file name and the name the world's .asc and .lst files
// give it. A type of -1 leaves out both target blocks, so such a tile gives its area no type and
// no elements.
struct TileShape {
    const char* name;
    int type;   // -1: no target blocks
    int count;  // byte 2 of TARGET_AREA_DATA
    std::vector<Entry> elements;
};
// World cells hold indices into this list. "af" has one kind 254 among its three elements, and
// "big" claims 255 elements although it holds only one, which lets the limit cases fill sh_targets
// quickly.
const std::vector<TileShape> Shapes = {
    {"plain", -1, 0, {}},
    {"af", 120, 3, {{48, 10, 10}, {254, 20, 20}, {47, 30, 30}}},
    {"harbour", 9, 3, {{255, 100, 0}, {17, 0, 0}, {255, -100, 50}}},
    {"big", 6, 255, {{22, 0, 0}}},
};

class TargetLoadTest : public ::testing::Test {
protected:
    // The shape call redirect in force before the test; SetUp clears it and TearDown puts it back.
    const SuperShapeCallRedirect* savedRedirect = nullptr;
    // Fatal errors raise FatalErrorRaised while this scope lives, so the limit cases can catch
    // them.
    ThrowingFatalScope throwing;
    // The scratch base directory; it holds ss/ for shapes and lev/ for the world and the target
    // list.
    std::filesystem::path base;

    // Order matters here: the shapes are assembled and written first, then KBT is pointed at the
    // scratch directory and the base directory is re-read, and only then is the shape system
    // closed and started again, so that it loads these files.
    void SetUp() override {
        savedRedirect = SsCallRedirect;
        SsCallRedirect = nullptr;
        base = testWorkDir("targets");
        std::filesystem::create_directories(base / "ss");
        std::filesystem::create_directories(base / "lev");
        writeTestFile("targets", "ss/ssinfo.lab", Labels);
        writeTestFile("targets", "ss/ssinfo.fn", "0\n");
        SsAsmNames names;
        ssParseLabels(Labels, names.labels);
        for (const TileShape& shape : Shapes) {
            // Each shape is a minimal one with no parts and a single idle sequence. Target blocks
            // are appended only when the shape has a type.
            std::string source = "parts 0\nradius 2048\nshared\nseq 0 idle\nidle:\n    end\n";
            if (shape.type >= 0) {
                source += "block TARGETS\n";
                // Each element becomes ten words in the same layout blockOf builds, with zeros as
                // the unread words.
                for (const Entry& e : shape.elements)
                    source += "word 0 0 0 0 0 " + std::to_string(e.kind) + " " + std::to_string(e.x) + " 0 " +
                              std::to_string(e.z) + " 0\n";
                // TARGET_AREA_DATA is two words, the type and then the count, which puts the count
                // at byte 2.
                source += "block TARGET_AREA_DATA\nword " + std::to_string(shape.type) + " " +
                          std::to_string(shape.count) + "\n";
            }
            std::vector<std::uint8_t> image;
            std::string error;
            ASSERT_TRUE(ssAssemble(source, names, image, error)) << error;
            writeTestFile("targets", std::string("ss/") + shape.name + ".ssd",
                          std::string(image.begin(), image.end()));
        }
        setenv("KBT", base.string().c_str(), 1);
        resetBaseDir();
        emmInit();
        ssClose();
        ssInitialise();
        ReleaseWorlds();
        // The loader gives each area this allegiance (af.allegiance is checked against 4);
        // TearDown sets it back to 255.
        Fake.groundAllegiance = 4;
    }
    void TearDown() override {
        ReleaseWorlds();
        ssClose();
        SsCallRedirect = savedRedirect;
        unsetenv("KBT");
        resetBaseDir();
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        Fake.groundAllegiance = 255;
    }
    // A world of width x height tiles, each the shape of cells(x, z) (an index of Shapes).
    template <typename Cells>
    void world(int width, int height, Cells cells) {
        // The environment file is "ENV1", then the width and height as big-endian 32-bit values,
        // then one two-byte cell per tile holding the shape index and a zero byte.
        std::string env = "ENV1" + be32Field(width) + be32Field(height);
        for (int x = 0; x < width; ++x)
            for (int column = 0; column < height; ++column) {
                // Tiles are written x by x, and within each x from the highest z down; with height
                // 3, column 0 is z 2.
                const int tag = cells(x, height - 1 - column);
                env += std::string{static_cast<char>(tag), '\0'};
            }
        // The .asc file lists the shape count and then each name followed by "0", with CRLF line
        // ends. The .lst file holds a pair of little-endian words per shape (1 and the shape's
        // index), the shape count, an offset per name into the name pool, the pool's size and then
        // the NUL-terminated names.
        std::string asc = std::to_string(Shapes.size()) + "\r\n", table, index, names;
        for (std::size_t t = 0; t < Shapes.size(); ++t) {
            asc += std::string(Shapes[t].name) + "\r\n0\r\n";
            table += le32(1) + le32(static_cast<std::int32_t>(t));
            index += le32(static_cast<std::int32_t>(names.size()));
            names += std::string(Shapes[t].name) + '\0';
        }
        writeTestFile("targets", "lev/w.env", env);
        writeTestFile("targets", "lev/w.asc", asc);
        writeTestFile("targets", "lev/w.lst",
                      "LST1" + table + le32(static_cast<std::int32_t>(Shapes.size())) + index +
                          le32(static_cast<std::int32_t>(names.size())) + names);
        // The world is loaded by its path without an extension; it finds the .env, .asc and .lst
        // files written above.
        LoadWorldFiles((base / "lev" / "w").string().c_str(), nullptr);
    }
    // MakeSSTemplates is handed only "list.trg"; the list has to be written under lev/ for the
    // loader to find it.
    void list(const std::string& text) { writeTestFile("targets", "lev/list.trg", text); }
};

TEST_F(TargetLoadTest, AreasElementsAndTheGridComeFromTheListAndTheTileShapes) {
    // 4 x 3 tiles: an airfield at (1, 2), a harbour at (2, 0), plain elsewhere.
    world(4, 3, [](int x, int z) { return x == 1 && z == 2 ? 1 : (x == 2 && z == 0 ? 2 : 0); });
    // Each line gives a type, tile x, tile z, a number and a name. REM lines are comments, and a
    // quoted name may hold spaces.
    list("REM comment line\n"
         "120 1 2 0 \"Aden Airport\"\n"
         "REM another\n"
         "9 2 0 7 Docks extra tokens\n"
         "16 3 1 0 Plain\n"
         "\n"
         "6 0 0 0 AfterABlankLine\n");
    MakeSSTemplates("list.trg");
    // Blank lines are passed over: the list ends with the text.
    ASSERT_EQ(TargetAreaCount, 4);
    // A tile without an area names the list: one cut short builds fewer areas.
    EXPECT_STREQ(TargetListFileName(), "list.trg");
    EXPECT_EQ(TargetAreaSource(0),
              " (area Aden Airport of list.trg: elements from the TARGETS block of its tile shape af and ss\\ssinfo.lab)");
    EXPECT_EQ(TargetAreaSource(-1), "");
    EXPECT_FATAL(GetStaticID(0, 2, 0, 0, nullptr, nullptr), "No Target Area at X:0 Z:2 in GetStaticID (areas of list.trg)");
    EXPECT_STREQ(SSTargets[3].name, "AfterABlankLine");
    EXPECT_EQ(TargetAreas, SSTargets);
    // The airfield came first, so its elements start at 0. Its filter flags, campaign word and
    // link are values set by the loader; none of them comes from the list line.
    const SSTarget& af = SSTargets[0];
    EXPECT_STREQ(af.name, "Aden Airport");
    EXPECT_EQ(af.type, 120);
    EXPECT_EQ(af.elementCount, 3);
    EXPECT_EQ(af.kind254Count, 1);
    EXPECT_EQ(af.filterFlags, 1);
    EXPECT_EQ(af.campaignWord, -1);
    EXPECT_EQ(af.campaignLink, -1);
    EXPECT_EQ(af.index, 0);
    EXPECT_EQ(af.allegiance, 4);
    EXPECT_EQ(af.firstElement, 0);
    const SSTarget& port = SSTargets[1];
    // The harbour's elements follow the airfield's three, so they take sh_targets[3..5] with ids
    // 6503..6505.
    EXPECT_EQ(port.type, 9);
    EXPECT_EQ(port.firstElement, 3);
    EXPECT_EQ(sh_targets[3].kind, 255);
    EXPECT_EQ(sh_targets[5].id, 6505);
    const SSTarget& plain = SSTargets[2];
    // The list says 16, but the plain shape has no TARGET_AREA_DATA, so the area's type is 0. The
    // type comes from the tile's block, not from the list.
    EXPECT_EQ(plain.type, 0);
    EXPECT_EQ(plain.elementCount, 0);
    EXPECT_EQ(plain.campaignWord, 0);
    EXPECT_EQ(plain.index, 2);
    // 3 airfield elements + 3 harbour elements + 0 + 0 = 6.
    EXPECT_EQ(StaticCount, 6);
    // Type 120 counts as an airfield and type 9 as a port; the limit test below relies on the 120
    // count too.
    EXPECT_EQ(AirfieldAreaCount, 1);
    EXPECT_EQ(PortAreaCount, 1);
    EXPECT_EQ(GetTargetAreaAtTile(1, 2), 0);
    EXPECT_EQ(GetTargetAreaAtTile(2, 0), 1);
    // Tile (3, 0) is plain and has no list line, and the last two lookups lie outside the 4 x 3
    // world; all of these give -1.
    EXPECT_EQ(GetTargetAreaAtTile(3, 0), -1);
    EXPECT_EQ(GetTargetAreaAtTile(-1, 0), -1);
    EXPECT_EQ(GetTargetAreaAtTile(0, 400), -1);
    ObjectHeader centre{};
    // The centre is tile (1, 2) shifted and offset by half a tile, the same way element positions
    // are built.
    GetTargetAreaCentre(centre, 0);
    EXPECT_EQ(centre.pos.x, (1 << 19) | 0x40000);
    EXPECT_EQ(centre.pos.y, -1000);
    EXPECT_EQ(centre.pos.z, (2 << 19) | 0x40000);
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// Every case builds a 16 x 8 world of a single shape, writes the list, then either expects a clean
// load or a fatal error whose message begins with the given text.
TEST_F(TargetLoadTest, LimitsAndFaultsStopTheLoadWithTheirMessages) {
    const std::string name44(44, 'N'), name45(45, 'N');
    const std::string listPath = "lev\\list.trg";
    struct Case {
        const char* what;
        int shape;  // every tile of a 16 x 8 world
        std::string text;
        std::string message;  // "" loads
    } cases[] = {
        {"3000 areas", 0, lines(3000, "1 0 0 0 A\n"), ""},
        {"3001 areas", 0, lines(3001, "1 0 0 0 A\n"), "Too many SSTargs 3001 from 3000"},
        {"44 characters", 0, "1 0 0 0 " + name44 + "\n", ""},
        {"45 characters", 0, "1 0 0 0 " + name45 + "\n",
         "Target Name " + name45 + " will not fit into SS_TARGET_S in cg_targs"},
        {"101 areas of 255 elements", 3, lines(101, "6 1 1 0 B\n"), ""},
        {"102 areas of 255 elements", 3, lines(102, "6 1 1 0 B\n"), "Array sh_targets is not big enough in cg_targ"},
        {"127 airfields", 1, lines(127, "120 2 2 0 F\n"), ""},
        {"128 airfields", 1, lines(128, "120 2 2 0 F\n"), "Max airbases reached"},
        {"tile x 400", 0, "1 400 0 0 A\n", "MakeSSTemplates - tile 400,0 in "},
        {"tile z -1", 0, "1 0 -1 0 A\n", "MakeSSTemplates - tile 0,-1 in "},
    };
    for (const Case& c : cases) {
        world(16, 8, [&](int, int) { return c.shape; });
        list(c.text);
        if (c.message.empty()) {
            EXPECT_NO_THROW(MakeSSTemplates("list.trg")) << c.what;
        } else {
            try {
                MakeSSTemplates("list.trg");
                ADD_FAILURE() << c.what << ": loaded";
            } catch (const FatalErrorRaised& e) {
                // Only the start of the message is compared, because the tile messages go on past
                // the given text.
                EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.what;
            }
        }
        // The world and the shape system are reset before the next case, so each case loads into a
        // fresh state.
        ReleaseWorlds();
        ssClose();
        ssInitialise();
    }
}

TEST_F(TargetLoadTest, AMissingListIsFatalWithItsPath) {
    world(1, 1, [](int, int) { return 0; });
    char path[DataPathMax];
    MakeBasePath(path, "lev\\none.trg");
    EXPECT_FATAL(MakeSSTemplates("none.trg"), std::string("MakeSSTemplates - can't find file ") + path);
}

// ---- the data tree's tiles ---------------------------------------------------------------

TEST(TargetTileData, AnAirfieldTileOfTheDataTreeCarriesBothBlocks) {
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = nullptr;
    // Reads the data tree built alongside the tests, not a scratch directory.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    ssClose();
    ssInitialise();
    const std::int16_t shape = ssLoad("adenaf");
    std::size_t size = 0;
    const std::uint8_t* data = ssFindNamedBlock("TARGET_AREA_DATA", shape, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_GE(size, 3u);
    // The first byte is the area type (120, the airfield type) and byte 2 is the element count.
    EXPECT_EQ(data[0], 120);
    EXPECT_EQ(data[2], 5);
    const std::uint8_t* list = ssFindNamedBlock("TARGETS", shape, &size);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(size, 5u * TARGET_ELEMENT_BYTES);
    const int kinds[5] = {48, 49, 51, 47, 254};
    // Each element takes 20 bytes and its kind is word 5, at bytes 10 and 11; the fifth kind, 254,
    // is counted apart in kind254Count.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[20 * i + 10] | (list[20 * i + 11] << 8), kinds[i]) << i;
    // The size pointer may be left out, and a label the shape does not have gives null.
    EXPECT_EQ(ssFindNamedBlock("NO_SUCH_LABEL", shape), nullptr);
    // The shape is unloaded before the shape system is closed; the redirect and the base directory
    // are restored last.
    ssUnload(shape);
    ssClose();
    SsCallRedirect = saved;
    unsetenv("KBT");
    resetBaseDir();
}

// The scenery cameras of our tiles: the airfield's three positions (count,
// then x, y, z each, little-endian words) and the works' two-point track.
TEST(TargetTileData, TilesCarryTheirSceneryCamerasAndTrack) {
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = nullptr;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    ssClose();
    ssInitialise();
    // Reads word k as a signed little-endian 16-bit value.
    auto word = [](const std::uint8_t* at, int k) {
        return static_cast<std::int16_t>(at[2 * k] | at[2 * k + 1] << 8);
    };
    const std::int16_t airfield = ssLoad("adenaf");
    std::size_t size = 0;
    const std::uint8_t* numbers = ssFindNamedBlock("CAMERA_NUMBERS", airfield, &size);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(word(numbers, 0), 3);
    const std::uint8_t* points = ssFindNamedBlock("CAMERA_POS", airfield, &size);
    ASSERT_NE(points, nullptr);
    ASSERT_GE(size, 18u);
    // Three positions of x, y and z each, in the order the block holds them.
    const std::int16_t expected[9] = {-400, -60, 200, 150, -120, -300, 600, -40, 0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(word(points, k), expected[k]) << k;
    // The airfield has fixed camera positions but no track, and the works has a track but no
    // camera numbers.
    EXPECT_EQ(ssFindNamedBlock("CAMERA_TRACK", airfield), nullptr);
    const std::int16_t works = ssLoad("works");
    const std::uint8_t* track = ssFindNamedBlock("CAMERA_TRACK", works, &size);
    ASSERT_NE(track, nullptr);
    ASSERT_GE(size, 12u);
    const std::int16_t ends[6] = {-400, -100, 300, 400, -100, 300};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(word(track, k), ends[k]) << k;
    EXPECT_EQ(ssFindNamedBlock("CAMERA_NUMBERS", works), nullptr);
    ssUnload(works);
    ssUnload(airfield);
    ssClose();
    SsCallRedirect = saved;
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
