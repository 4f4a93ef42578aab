// The engine's level state: the init3d file's sections and their fatal
// lines, the matrix store, the sprite-texture cache, the global-shape
// tables and the Init3D / Close3D life cycle.
#include "render/init3d.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/services.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// The base directory is a scratch folder: init3d files under its "3\",
// sprite files under its "spr\".
class Init3dTest : public ShapeEngine {
protected:
    void SetUp() override {
        ShapeEngine::SetUp();
        base_ = testWorkDir("init3d");
        std::filesystem::create_directories(base_ / "3");
        std::filesystem::create_directories(base_ / "spr");
        // Each change of KBT is followed by resetBaseDir, so the data paths are built from the new
        // value. The scratch base keeps each test's init3d and sprite files apart from the build
        // tree.
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        // Both directory names and the direction colours are set again for each test, because the
        // [dir] and [dircluts] reads overwrite these globals.
        // AMissingFileNamesTheEightGlobalTextures relies on "\spr\" being left as it is.
        std::strcpy(TextureMapDirectory, "\\spr\\");
        std::strcpy(SpriteDirectory, "\\spr\\");
        std::memset(DirectionColourTable, 0, sizeof DirectionColourTable);
    }
    // Close3D and Init3D (name) with the build folder as the base directory,
    // where the supershape lists that the engine's start reads lie.
    void restart(const char* name = nullptr) {
        // Init3D reads the supershape lists from the build folder, so the base is switched there
        // for Close3D and Init3D only. It is then pointed back at the scratch folder, so later
        // reads in the same test find their files.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        Close3D();
        Init3D(name);
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
    }
    // The level file is always written as "level.txt" under the base's "3" folder and read by its
    // bare name. Each call therefore replaces the text that the previous call read.
    void read(const std::string& text) {
        std::ofstream(base_ / "3" / "level.txt", std::ios::binary) << text;
        ReadInit3dFile("level.txt");
    }
    std::filesystem::path base_;
};

TEST_F(Init3dTest, AMissingFileNamesTheEightGlobalTextures) {
    // A missing file is not fatal. The first eight slots still get the names global_1 to global_8,
    // slot 8 stays empty, and the directories and surface 0 keep their values.
    ReadInit3dFile("absent.txt");
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(std::string(tmdSlotName(slot)), "global_" + std::to_string(slot + 1));
    EXPECT_STREQ(tmdSlotName(8), "");
    EXPECT_STREQ(TextureMapDirectory, "\\spr\\");
    EXPECT_EQ(SurfaceTable[0].type, 0);
    EXPECT_EQ(SurfaceTable[0].count, 0);
}

TEST_F(Init3dTest, SectionsHeadersAndIgnoredLines) {
    // Lines before any header and lines under an unknown header are ignored. Header names match in
    // any case, and CRLF endings are accepted. Values are trimmed and lose any ';' comment. Entry
    // numbers are 1-based: "3=" fills slot 2 and "460=" fills slot 459. A line with no '=' under
    // [bands] is not fatal here, while the same line under [globaltextures] is (see FatalLines).
    read("3=before any header\n"
         "[GlobalTextures]\r\n"
         "3=  brick wall ; a comment\n"
         "   ; only a comment\n"
         "[nothing]\n"
         "4=ignored\n"
         "[globaltextures]\n"
         "460=last\n"
         "[bands]\n"
         "12\n");
    EXPECT_STREQ(tmdSlotName(2), "brick wall");
    EXPECT_STREQ(tmdSlotName(3), "");
    EXPECT_STREQ(tmdSlotName(459), "last");
}

TEST_F(Init3dTest, DirectoriesGetBackslashesAtBothEnds) {
    // Keys match in any case, and unknown keys such as XX are skipped. A backslash is added at
    // either end where one is missing. The limit counts those backslashes: "fifteen_chars" becomes
    // 15 characters and is accepted, while "sixteen_chars_" would make 16 and is fatal.
    read("[dir]\nTM=textures\nspr=\\a\\b\nXX=ignored\n");
    EXPECT_STREQ(TextureMapDirectory, "\\textures\\");
    EXPECT_STREQ(SpriteDirectory, "\\a\\b\\");
    read("[dir]\ntm=\\fifteen_chars\\\n");
    EXPECT_STREQ(TextureMapDirectory, "\\fifteen_chars\\");
}

TEST_F(Init3dTest, DirectionColoursByEitherName) {
    // Two names reach the same entry: railways and NORTHWEST both set index 8, and the later line
    // wins (3, then 5). Names match in any case, and spaces around '=' are allowed.
    read("[dircluts]\nrailways=3\nNORTHWEST=5\nnorth = 7\nbottom=9\n");
    EXPECT_EQ(DirectionColourTable[8], 5);
    EXPECT_EQ(DirectionColourTable[1], 7);
    EXPECT_EQ(DirectionColourTable[10], 9);
    read("[dircluts]\nRAILWAYS=3\n");
    EXPECT_EQ(DirectionColourTable[8], 3);
}

// The expected result for one [surface] line: the entry number, its type code, its word count and
// its leading data words.
struct SurfaceCase {
    const char* line;
    int number, type, count;
    std::vector<int> data;
};

TEST_F(Init3dTest, SurfaceLines) {
    // For txtr the first data word is the texture number minus one (3 gives 2), followed by the
    // point pairs. The count covers only the pairs: 3 points give 6, and 7 points give 14.
    // "flatxyz 5" is taken as flat, with data word 0.
    const SurfaceCase cases[] = {
        {"12=TXTR 3,(0,0),(63,0),(63,63)", 12, 0, 6, {2, 0, 0, 63, 0, 63, 63}},
        {"1=txtr 1,(1,2),(3,4),(5,6),(7,8),(9,10),(11,12),(13,14)", 1, 0, 14,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"2=colr 10,20,30", 2, 1, 3, {10, 20, 30}},
        {"3=gour 1,2,3,4,5,6,7,8,9,10,11,12,13,14", 3, 2, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"999=flat 17", 999, 3, 1, {17}},
        {"4=flatxyz 5", 4, 3, 1, {0}},
    };
    for (const SurfaceCase& c : cases) {
        read(std::string("[surface]\n") + c.line + "\n");
        const SurfaceRecord& s = SurfaceTable[c.number];
        EXPECT_EQ(s.type, c.type) << c.line;
        EXPECT_EQ(s.count, c.count) << c.line;
        for (std::size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(s.data[i], c.data[i]) << c.line << " word " << i;
    }
}

TEST_F(Init3dTest, TranslationPointsAreSet) {
    // Letters select an entry in any case: 'c' gives 2 and 'Z' gives 25. A missing ')' at the end
    // of the line is accepted here, unlike in [surface] lines.
    read("[transtxtr]\nc = (12,34)\nZ=(255,191\n");
    EXPECT_EQ(TranslationPoints[2].x, 12);
    EXPECT_EQ(TranslationPoints[2].y, 34);
    EXPECT_EQ(TranslationPoints[25].x, 255);
    EXPECT_EQ(TranslationPoints[25].y, 191);
}

TEST_F(Init3dTest, FatalLines) {
    struct Case {
        const char* text;
        const char* fatal;
    } cases[] = {
        {"[globaltextures]\n0=zero\n", "init3d: global texture number (0) too small"},
        {"[globaltextures]\n461=over\n", "tmd: invalid slot"},
        {"[globaltextures]\n5 name\n", "ini: expected '='"},
        {"[dircluts]\nup=3\n", "init3d: invalid dirclut table (UP)"},
        {"[dircluts]\nabcdefghijabcdefghijabcdefghijab=1\n", "init3d: dirclut name too long (abcdefghijabcdefghijabcdefghijab=1)"},
        {"[dir]\nTEXTUREMAPFOLDER=x\n", "init3d: [dir] key too long (TEXTUREMAPFOLDER=x)"},
        {"[dir]\nTM=sixteen_chars_\n", "init3d: [dir] path too long (sixteen_chars_)"},
        {"[surface]\n1000=flat 1\n", "init3d: invalid surface number (1000) must be 0-999"},
        {"[surface]\n5=wavy 1\n", "init3d: invalid surface type 'wavy 1'"},
        {"[surface]\n5=txtr 0,(1,1)\n", "init3d: invalid txtr num (0) in surface '0,(1,1)'"},
        {"[surface]\n5=txtr 1,(1,2),(3,4),(5,6),(7,8),(9,10),(11,12),(13,14),(15,16)\n", "init3d: too much data for surface"},
        {"[surface]\n5=colr 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n", "init3d: too much data for surface"},
        {"[surface]\n5=txtr 1,(1,2\n", "ini: expected ')'"},
        {"[surface]\n5=txtr 1\n", "ini: expected ','"},
        {"[transtxtr]\nA=(256,0)\n", "tran: invalid translation 0 (256,0)"},
        {"[transtxtr]\n!=(1,1)\n", "tran: invalid translation -32 (1,1)"},
        {"[transtxtr]\nB=1,1\n", "ini: expected '('"},
    };
    // Every case must stop with exactly this text. The numbers in the texts follow from the rules:
    // slots and txtr numbers start at 1, slot 460 is the last, and surfaces run 0-999. Counted
    // surface data is limited to 14 words, so 8 txtr points (16 words) or 15 colr values are too
    // many. A translation letter is offset from 'A', so '!' gives 33 - 65 = -32, and a coordinate
    // of 256 is out of range.
    for (const Case& c : cases) EXPECT_FATAL(read(c.text), c.fatal);
}

TEST_F(Init3dTest, OurLevelFileFromTheDataTree) {
    // The expected values are those of the q71init.txt file in the build tree, read through the
    // same path rules as the scratch files.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    ReadInit3dFile("q71init.txt");
    EXPECT_EQ(DirectionColourTable[1], 40);
    EXPECT_EQ(DirectionColourTable[8], 88);
    EXPECT_EQ(DirectionColourTable[9], 120);
    EXPECT_EQ(SurfaceTable[0].type, 3);
    EXPECT_EQ(SurfaceTable[0].data[0], 17);
    EXPECT_EQ(SurfaceTable[2].count, 6);
    EXPECT_STREQ(tmdSlotName(1), "global_2");
}

TEST_F(Init3dTest, TheMatrixStoreHoldsNineHundredNinetyNine) {
    std::int32_t m[9] = {};
    // Distinct matrices get the indices 0 to 998 in order. A matrix equal to a stored one returns
    // that index, and a 1000th distinct matrix is fatal. restart empties the store.
    for (int i = 0; i < 999; ++i) {
        m[4] = i;
        EXPECT_EQ(AllocShapeMatrix(m), i);
    }
    m[4] = 500;
    EXPECT_EQ(AllocShapeMatrix(m), 500) << "an equal matrix is shared, never fatal";
    m[4] = 999;
    EXPECT_FATAL(AllocShapeMatrix(m), "init3d:too many matrix allocations");
    restart();
    EXPECT_EQ(ShapeMatrixCount, 0);
}

TEST_F(Init3dTest, SpritesAreReadOncePerLevel) {
    std::ofstream(base_ / "spr" / "flag.spr", std::ios::binary) << "pixels";
    std::uint8_t first[16] = {}, second[16] = {}, slot[16] = {}, slotAgain[16] = {};
    std::memcpy(first + 8, "flag", 5);
    std::memcpy(second + 8, "flag", 5);
    std::memcpy(slot + 8, "!sky", 5);
    std::memcpy(slotAgain + 8, "!sky", 5);
    // Each 16-byte record carries the name at byte 8; the loader writes the handle at byte 4 and a
    // status word at byte 6. The file is deleted after the first load, so the second "flag" must
    // come from the cache.
    LoadShapeSprite(first);
    std::filesystem::remove(base_ / "spr" / "flag.spr");  // the cache answers from now on
    LoadShapeSprite(second);
    auto word = [](const std::uint8_t* r, int at) {
        std::uint16_t v;
        std::memcpy(&v, r + at, 2);
        return v;
    };
    EXPECT_EQ(word(first, 6), SPRITE_LOADED);
    EXPECT_EQ(word(second, 6), SPRITE_FROM_CACHE);
    EXPECT_EQ(word(first, 4), word(second, 4));
    EXPECT_EQ(0, std::memcmp(emmGetAdr(word(first, 4)), "pixels", 6));
    int runtime = tmdRuntimeCount();
    // A name starting with '!' registers one runtime texture slot, named without the '!', at
    // TMD_RUNTIME_FIRST plus the earlier runtime count. Its second load is served from the cache,
    // so the cache holds two entries: flag and !sky.
    LoadShapeSprite(slot);
    LoadShapeSprite(slotAgain);
    EXPECT_EQ(tmdRuntimeCount(), runtime + 1);
    EXPECT_EQ(word(slot, 4), TMD_RUNTIME_FIRST + runtime);
    EXPECT_STREQ(tmdSlotName(word(slot, 4)), "sky");
    EXPECT_EQ(word(slotAgain, 4), word(slot, 4));
    EXPECT_EQ(word(slotAgain, 6), SPRITE_FROM_CACHE);
    EXPECT_EQ(SpriteCacheCount(), 2);

    std::uint8_t missing[16] = {};
    std::memcpy(missing + 8, "gone", 5);
    // The fatal text gives the full path, built from the base with backslash separators.
    EXPECT_FATAL(LoadShapeSprite(missing), "init3d: couldn't find '" + base_.string() + "\\spr\\gone.spr'");
}

TEST_F(Init3dTest, LifeCycle) {
    // The engine is open after the fixture's setup. Close3D sets the default global shapes back to
    // -1, and a second Close3D leaves the state closed.
    EXPECT_EQ(EngineState, ENGINE_OPEN);
    std::int16_t locals[4] = {};
    DefaultGlobalShapes[3] = 12;
    CurrentGlobalShapes = locals;
    Close3D();
    EXPECT_EQ(EngineState, ENGINE_CLOSED);
    EXPECT_EQ(DefaultGlobalShapes[3], -1);
    Close3D();  // twice: nothing
    EXPECT_EQ(EngineState, ENGINE_CLOSED);
    SurfaceTable[7].type = 2;
    // Init3D clears the surfaces, points CurrentGlobalShapes back at the defaults and sets the
    // clip window and projection centre. These are checked through edge 319 and centre y 99.
    restart();
    EXPECT_EQ(SurfaceTable[7].type, 0);
    EXPECT_EQ(CurrentGlobalShapes, DefaultGlobalShapes);
    EXPECT_EQ(ClipWindow.right, 319);
    EXPECT_EQ(ProjectionCentre.y, 99);
    // A name reads that file at once.
    std::string name = "now" + std::to_string(getpid()) + ".txt";
    std::filesystem::path file = std::filesystem::path(Q71_BINARY_DIR) / "3" / name;
    std::ofstream(file) << "[dircluts]\nTOP=6\n";
    restart(name.c_str());
    std::filesystem::remove(file);
    EXPECT_EQ(DirectionColourTable[9], 6);
}

}  // namespace
