// Level colour files: the palette bands and their stores, the next hour's
// bands, the keywords the colour reader skips, the resets, the sun and its
// flare, and every fatal text.
#include "render/levcols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "render/fadetab.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/horizon.h"
#include "render/palette.h"
#include "render/ss.h"
#include "sim/clouds.h"
#include "sim/craters.h"
#include "sim/world.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// A function-local static so the loads recorded by the redirect persist across calls. SetUp clears
// it for each test.
std::vector<std::string>& shapesLoaded() {
    static std::vector<std::string> names;
    return names;
}
// The handle is the count of loads so far, so the first load gets 1 and each load gets a different
// positive handle.
std::int16_t recordLoad(const char* name) {
    shapesLoaded().push_back(name);
    return static_cast<std::int16_t>(shapesLoaded().size());
}
void ignoreHandle(std::int16_t) {}
void ignoreSequence(std::int16_t, int) {}
// Only the load call records anything; the two handle calls and the sequence call are ignored.
const SuperShapeCallRedirect recordingShapes = {recordLoad, ignoreHandle, ignoreHandle, ignoreSequence};

class LevColsTest : public ::testing::Test {
protected:
    // Each test gets lev, colours and dat folders under its own base. The palette, fade-table,
    // heavenly-body and frame-palette state is reset so that nothing read by an earlier test
    // remains.
    void SetUp() override {
        dir_ = testWorkDir("levcols");
        for (const char* sub : {"lev", "colours", "dat"}) std::filesystem::create_directories(dir_ / sub);
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
        BuildSineTables();  // the sun's angles
        fadetabReset();
        fadetabInit();
        ResetPaletteState();
        ResetHeavenlyBody();
        ResetFramePalette();
        SsCallRedirect = &recordingShapes;
        shapesLoaded().clear();
        // With FadeSettingsHeld at 0 a level's fade range is applied.
        // TheResetPutsTheLevelStateBack sets it to 1 to show the opposite.
        FadeSettingsHeld = 0;
        // Palettes whose first component tells them apart.
        for (const char* name : {"pala", "palb", "palc"}) writePalette(name, name[3]);
    }
    void TearDown() override {
        // The rings hold the handles the recording loader gave: they are
        // let go through it, before the real shape calls come back.
        FreeCraterRings();
        SsCallRedirect = nullptr;
        ResetFramePalette();
        ResetPaletteState();
        fadetabReset();
        // KBT is removed and the base reset, so later tests do not resolve paths into this scratch
        // folder.
        unsetenv("KBT");
        resetBaseDir();
    }
    // A palette file is 768 bytes unless a size is given; the 700-byte one feeds the size fatal.
    // Every byte is 1 except the first, which names the palette.
    void writePalette(const std::string& name, char first, std::size_t size = 768) {
        std::string bytes(size, '\x01');
        bytes[0] = first;
        writeTestFile("levcols", "colours/" + name + ".col", bytes);
    }
    void writeLevel(const std::string& name, const std::string& text) {
        writeTestFile("levcols", "lev/" + name + ".txt", text);
    }
    std::filesystem::path dir_;
};

TEST_F(LevColsTest, BandsShareTheStoreAndTheFirstPaletteIsTheReference) {
    // The bands hold store indices: pala is stored at 0 and palb at 1, and pala's second
    // appearance reuses 0, giving storeCount 2. Altitudes are divided by 8, so 6000 gives 750 and
    // 40000 gives 5000. The reference palette comes from palc, named by load_pal.
    writeLevel("lvl", "load_pal palc 7\n"
                      "loadpal pala 0 8000\n"
                      "loadpal palb 6000 40000 pala\n"
                      "loadpal pala 40000 80000\n");
    ReadLev("lvl");
    ASSERT_EQ(PaletteTableA.bandCount, 3);
    EXPECT_EQ(PaletteTableA.storeCount, 2) << "a palette named twice is stored once";
    EXPECT_EQ(PaletteTableA.bands[0].palette, 0);
    EXPECT_EQ(PaletteTableA.bands[1].palette, 1);
    EXPECT_EQ(PaletteTableA.bands[1].secondPalette, 0);
    EXPECT_EQ(PaletteTableA.bands[1].hasSecondPalette, 1);
    EXPECT_EQ(PaletteTableA.bands[2].palette, 0);
    EXPECT_EQ(PaletteTableA.bands[1].lowAltitude, 750);
    EXPECT_EQ(PaletteTableA.bands[1].highAltitude, 5000);
    EXPECT_EQ(PaletteTableA.store[1].palette.rgb[0][0], 'b');
    // The first band palette copies level palette 0 into the reference.
    EXPECT_EQ(ReferencePalette.rgb[0][0], 'c');
    EXPECT_EQ(ReferenceNumber, 1000);
    // Fade tables: built for each store entry (no ".fad" files here).
    EXPECT_EQ(fadetabTable(0)[8192 + 31 * 256 + 5], NearestPaletteColour(&PaletteTableA.store[0].palette.rgb[0][0], 63, 63, 63))
        << "level 31 of the white half is white's nearest colour";
    EXPECT_EQ(fadetabTable(2)[0], 0) << "no fade table beyond the store";
}

TEST_F(LevColsTest, TheNextHoursBandsGoToTableBWithoutFadeTablesOrReset) {
    // ReadLevPalette reads only the loadpal lines, into table B. The world_visible 800 of "now"
    // gives 800 / 8 = 100, and the 1600 of "next" would have given 200.
    writeLevel("now", "loadpal pala 0 8000\nworld_visible 800\n");
    writeLevel("next", "world_visible 1600\nloadpal palb 0 8000\nloadpal palc 8000 9000\n");
    ReadLev("now");
    ReadLevPalette("next");
    EXPECT_EQ(PaletteTableA.bandCount, 1);
    EXPECT_EQ(PaletteTableB.bandCount, 2);
    EXPECT_EQ(PaletteTableB.store[0].palette.rgb[0][0], 'b');
    EXPECT_EQ(WorldVisibility, 100) << "only loadpal is read";
    EXPECT_EQ(fadetabTable(1)[0], 0) << "table B loads no fade table";
    ReadLevPalette("next");
    EXPECT_EQ(PaletteTableB.bandCount, 2) << "a second read replaces the bands";
}

TEST_F(LevColsTest, TheColourReaderSkipsTheFullReadersLines) {
    // ReadLevColours passes over the crater, flak, smoke, tv-palette and minimap lines without
    // loading anything. That is why the missing smoke and tv files here cause no fatal, although
    // load_tv_pal with a missing file is fatal under ReadLev. The hit lines are still read, and
    // bombHit, never given, keeps -1.
    writeLevel("full", "set_nb_craters 4 3 2\n"
                       "load_craters\n"
                       "crat0 0\n"
                       "crat2 2\n"
                       "crat1 1\n"
                       "set_nb_flak 1\n"
                       "load_flak\n"
                       "burst 1\n"
                       "load_smoke nosuchsmoke\n"
                       "load_tv_pal nosuchpal\n"
                       "minimapname mini\n"
                       "cannon_hit 2\n"
                       "missile_hit 1 2\n"
                       "missile_hit_water 0 2\n");
    ReadLevColours("full");
    EXPECT_TRUE(shapesLoaded().empty()) << "no crater or flak shape";
    EXPECT_EQ(CraterTypeCount, -1);
    EXPECT_EQ(MiniMapName[0], '\0');
    EXPECT_EQ(CraterHits.cannonHit, 2);
    EXPECT_EQ(CraterHits.missileHit, 1);
    EXPECT_EQ(CraterHits.missileHitSecond, 2);
    EXPECT_EQ(CraterHits.missileHitWater[0], 0);
    EXPECT_EQ(CraterHits.missileHitWater[1], 2);
    EXPECT_EQ(CraterHits.bombHit, -1);
}

TEST_F(LevColsTest, CratersLoadEveryTypeIntoEveryRecord) {
    // The three counts give 4 bomb craters, 3 crater types and 2 cannon craters. Type lines may
    // come in any order. Each type loads one shape into every bomb, cannon and shell record, so (4
    // + 2 + SHELL_CRATERS) * 3 loads occur. Instance 3 lies beyond the type count and stays -1.
    writeLevel("full", "cannon_hit 2\nset_nb_craters 4 3 2\nload_craters\ncrat0 0\ncrat2 2\ncrat1 1\n");
    ReadLev("full");
    EXPECT_EQ(CraterTypeCount, 3);
    EXPECT_EQ(BombCraters.count, 4);
    EXPECT_EQ(CannonCraters.count, 2);
    EXPECT_EQ(ShellCraters.count, SHELL_CRATERS);
    EXPECT_EQ(shapesLoaded().size(), static_cast<std::size_t>((4 + 2 + SHELL_CRATERS) * 3));
    EXPECT_GE(BombCraters.records[0].instances[2], 0);
    EXPECT_EQ(BombCraters.records[0].instances[3], -1);
    EXPECT_EQ(CraterHits.cannonHit, 2) << "hits given before the craters survive their rings' rebuild";
}

TEST_F(LevColsTest, TheResetPutsTheLevelStateBack) {
    // The fade range sets both terrain windows to 9. A glare radius of 20 is stored squared as
    // 400. Horizon altitudes are stored negated, so 1000 gives -1000. setsun loads heavenly.sss
    // before the horizon shape, and set_xmap_name appends ".lbm".
    writeLevel("busy", "fade_n_range 3 9\n"
                       "setsun sun 100 0 0 20\n"
                       "sun_flare 4 30 -9 0 400 6\n"
                       "disable_sunfade\n"
                       "nvgonly\n"
                       "fix_horizon\n"
                       "load_horizon 4 1000 hz\n"
                       "load_horizon 50 1000 never\n"
                       "set_xmap_name 3 extra\n"
                       "coltab mycols\n");
    writeLevel("quiet", "loadpal pala 0 8000\n");
    TerrainWindow = SavedTerrainWindow = 20;
    ReadLev("busy");
    EXPECT_EQ(TerrainWindow, 9);
    EXPECT_EQ(SavedTerrainWindow, 9);
    EXPECT_EQ(HeavenlyBody.glareRadiusSquared, 400);
    EXPECT_EQ(HeavenlyBody.glareAllowed, 0);
    EXPECT_EQ(NvgOnly, 1);
    EXPECT_STREQ(LevelXMapNames[3], "extra.lbm");
    EXPECT_EQ(HorizonBand[4].altitude, -1000);
    EXPECT_EQ(HorizonBand[4].turnsWithHeading, 1);
    EXPECT_EQ(shapesLoaded(), (std::vector<std::string>{"heavenly.sss", "hz"})) << "index 50 loads nothing";
    ASSERT_NE(FlareList, nullptr);

    // ReadLevColours sets everything the busy file changed back to its defaults before reading.
    // The glare radius 100 is stored as 10000, and the quiet file's single loadpal line leaves one
    // band.
    ReadLevColours("quiet");
    EXPECT_EQ(TerrainWindow, 16);
    EXPECT_EQ(HeavenlyBody.handle, 0);
    EXPECT_EQ(HeavenlyBody.glareRadiusSquared, 10000);
    EXPECT_EQ(HeavenlyBody.spare, 16);
    EXPECT_EQ(HeavenlyBody.glareAllowed, 1);
    EXPECT_EQ(NvgOnly, 0);
    EXPECT_EQ(FixHorizonState, 0);
    EXPECT_EQ(FlareList, nullptr);
    EXPECT_EQ(LevelXMapNames[3][0], '\0');
    EXPECT_EQ(TvPaletteMarker, 255);
    EXPECT_EQ(PaletteTableA.bandCount, 1);
    EXPECT_EQ(PaletteDirty, 1);

    // The map view holds its own fade range.
    FadeSettingsHeld = 1;
    TerrainWindow = 13;
    ReadLev("busy");
    EXPECT_EQ(TerrainWindow, 13);
}

TEST_F(LevColsTest, TheSunStandsAtItsAnglesAndItsFlareRunsBackwards) {
    // 1.15 sines: each turn of the distance loses one unit (16000, 15999, 15998).
    const struct {
        const char* line;
        std::int16_t x, y, z;
    } cases[] = {
        {"setsun sun 16000 0 0 10\n", 0, 0, 15998},
        {"setsun sun 16000 0 90 10\n", 0, 15999, 0},
        {"setsun sun 16000 90 0 10\n", -15998, 0, 0},
    };
    // The first angle turns the sun towards -x and the second towards +y; both at 0 put it on +z.
    // A glare radius of 10 is stored as 100.
    for (const auto& c : cases) {
        writeLevel("sun", c.line);
        ReadLev("sun");
        EXPECT_EQ(HeavenlyBody.isInstance, 1) << c.line;
        EXPECT_EQ(HeavenlyBody.offset[0], c.x) << c.line;
        EXPECT_EQ(HeavenlyBody.offset[1], c.y) << c.line;
        EXPECT_EQ(HeavenlyBody.offset[2], c.z) << c.line;
        EXPECT_EQ(HeavenlyBody.glareRadiusSquared, 100);
    }
    // sun_texture takes a 1-based slot, so 5 is stored as 4 and 0 is fatal. The list holds the
    // last flare line first: elements[0] comes from the fifth line, elements[1] from tmsun_flare
    // and elements[2] from the first sun_flare. The first line's 12 vertices are cut to 10.
    writeLevel("flare", "sun_texture 5 1 2 3 4\n"
                        "sun_flare 10 20 7 1 300 12\n"
                        "sun_flare 0 20 7 1 300 6\n"
                        "tmsun_flare 8 50 0 2 200\n"
                        "sun_flare 6 90 -40 3 100 4\n");
    ReadLev("flare");
    ASSERT_EQ(SunTextureCount, 1);
    EXPECT_EQ(SunTextures[0].slot, 4);
    std::vector<const FlareElement*> elements;
    for (const FlareElement* e = FlareList; e; e = e->next) elements.push_back(e);
    ASSERT_EQ(elements.size(), 3u) << "a flare of size 0 is skipped";
    EXPECT_EQ(elements[0]->colour, 40) << "a negative colour as it is";
    EXPECT_EQ(elements[0]->vertexCount, 4);
    EXPECT_EQ(elements[0]->vertices[0][0], 0);
    EXPECT_EQ(elements[0]->vertices[0][1], -5) << "vertex 0 straight up, radius 6 in 1.15";
    EXPECT_EQ(elements[1]->kind, FLARE_TEXTURED);
    EXPECT_EQ(elements[1]->textureIndex, 0);
    EXPECT_EQ(elements[2]->colour, 39) << "a positive colour moved up 32";
    EXPECT_EQ(elements[2]->vertexCount, 10) << "at most 10 vertices";
}

TEST_F(LevColsTest, EveryFaultIsFatalWithItsText) {
    // A 700-byte file, short of the 768 bytes a palette needs.
    writePalette("short", 'x', 700);
    // The data paths join the base with the game's own separators.
    const std::string base = dir_.string();
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"depth_fade 10 300 5\n", "READCOLS ERROR: Invalid fade depth specified - must be 0 to 255!"},
        {"clouds\n", "ReadLev() - No altitude specifified\tfor cloud layer"},
        {"clouds 8000\n", "ReadLev() - No level name specifified\tfor cloud layer"},
        {"clouds 1 a\nclouds 2 b\nclouds 3 c\nclouds 4 d\n", "ReadCols() - Too many cloud levels"},
        {"cloud_fade 1 2 3 4 5 6\ncloud_fade 1 2 3 4 5 6\ncloud_fade 1 2 3 4 5 6\n",
         "READCOLS ERROR: Only 2 cloud levels are available (Set_Cloud_Vals)"},
        {"loadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\n"
         "loadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\nloadpal pala 0 1\n"
         "loadpal pala 0 1\n",
         "FATAL ERROR!\nPalette number 12, attempted to be loaded.  Only 12 palettes available"},
        {"load_missile_pal nosuch\n", "READCOLS ERROR: Couldn't find missile palette file."},
        {"load_tv_pal nosuch\n", "READCOLS ERROR: Couldn't find tv palette file."},
        {"loadpal short 0 1\n", "READCOLS ERROR: '" + base + "\\colours\\short.col' is not a palette of 768 bytes"},
        {"set_map_name\n", " READCOLS ERROR: No valid map name specified."},
        {"set_xmap_name 2\n", " READCOLS ERROR: set_xmap_name - No valid map name specified."},
        {"set_xmap_name 5 m\n", " READCOLS ERROR: set_xmap_name - invalid xmap number specified 5"},
        {"set_mmap_name\n", " READCOLS ERROR: No valid moving map name specified."},
        {"set_map_name abcdefghijklm\n", "READCOLS ERROR: Map name 'abcdefghijklm.lbm' too long."},
        {"set_nb_craters 1 44 1\n", "READCOLS ERROR: Nb Crater types > limit set in code."},
        {"set_nb_craters 1001 2 1\n", "READCOLS ERROR: Nb Craters > limit set in code."},
        {"set_nb_craters 1 2 2000000000\n", "READCOLS ERROR: Nb Craters > limit set in code."},
        {"load_craters\n", "READCOLS ERROR: Nb Craters not specified before loading."},
        {"set_nb_craters 1 2 1\nload_craters\nc 2\nc 1\n", "READCOLS ERROR: Crater type 2 of 'c' outside 0-1."},
        {"set_nb_flak 21\n", "READCOLS ERROR: Nb flak types > limit set in code."},
        {"load_flak\n", "READCOLS ERROR: Nb Flak types not specified before loading."},
        {"setsun s 100 0 0 182\n", "READCOLS ERROR: Glare radius 182 above 181."},
        {"tmsun_flare 8 50 0 2 200\n", "Unknown flare texture id 0"},
        {"sun_texture 1 0 0 1 1\ntmsun_flare 8 50 -1 2 200\n", "Unknown flare texture id -1"},
        {"sun_texture 0 0 0 1 1\n", "READCOLS ERROR: Invalid sun_texture slot 0."},
        {"coltab abcdefghi\n", " READCOLS ERROR: Invalid coltab name specified."},
        {"init3d_file\n", " READCOLS ERROR: Invalid init3d name specified."},
        {"load_world abcdefghijklm\n", " READCOLS ERROR: Invalid world name specified."},
    };
    // Each case replaces bad.txt and must end with exactly this text, spelling included. The
    // crater rings are freed after each so that none carries into the next case. Among the limits:
    // 12 palettes (numbered from 0), 20 flak types, a glare radius of 181, and crater types
    // numbered below the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeLevel("bad", c.text);
        EXPECT_FATAL(ReadLev("bad"), c.message);
        FreeCraterRings();
    }
    std::string tooMany;
    // Twenty sun_texture lines are accepted and the twenty-first is fatal.
    for (int i = 0; i < 21; ++i) tooMany += "sun_texture 1 0 0 1 1\n";
    writeLevel("bad", tooMany);
    EXPECT_FATAL(ReadLev("bad"), "Too many sun_textures");
    EXPECT_FATAL(ReadLev("missing"), "READCOLS ERROR: Unable to load '" + base + "\\lev\\missing.txt'");
    writeLevel("bad", "loadpal nosuch 0 1\n");
    EXPECT_FATAL(ReadLev("bad"), "READCOLS ERROR: Unable to open '" + base + "\\colours\\nosuch.col'");
}

TEST_F(LevColsTest, CloudLayersTakeTheirDefaults) {
    // Heights are divided by 8 and the altitude is negated, so 8000 gives -1000, and 800, 24000
    // and 160 give 100, 3000 and 20. Without these values a layer is drawn from 0 to 32000 with a
    // thickness of 100.
    writeLevel("clouds", "clouds 8000 cloudy\nclouds 16000 high 800 24000 160\n");
    ReadLev("clouds");
    ASSERT_EQ(CloudLevelCount, 2);
    EXPECT_STREQ(CloudLevels[0].name, "cloudy");
    EXPECT_EQ(CloudLevels[0].altitude, -1000);
    EXPECT_EQ(CloudLevels[0].drawLow, 0);
    EXPECT_EQ(CloudLevels[0].drawHigh, 32000);
    EXPECT_EQ(CloudLevels[0].thickness, 100) << "the default fade is not divided";
    EXPECT_EQ(CloudLevels[1].drawLow, 100);
    EXPECT_EQ(CloudLevels[1].drawHigh, 3000);
    EXPECT_EQ(CloudLevels[1].thickness, 20);
}

}  // namespace
