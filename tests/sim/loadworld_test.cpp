#include "sim/loadworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datapath.h"
#include "cockpit/instman.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/startup.h"
#include "render/coltab.h"
#include "render/init3d.h"
#include "render/levcols.h"
#include "render/palette.h"
#include "sim/clouds.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sound/speech.h"
#include "tests/sim/world_fakes.h"

namespace {

// The world's data files are found in the built data tree under the build folder.
void useBuiltDataTree() {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();  // the instrumentation's buffer is an emm block
}

// The level's mini-map (the one red1000 names) becomes the colour noise
// table: block c a two-by-two checker of c and its neighbour in its ramp of
// 16 (the one above, the one below for a ramp's last colour).
TEST(LoadWorldTest, TheLevelsMiniMapGivesEachColourItsGrain) {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    std::snprintf(MiniMapName, sizeof MiniMapName, "%s", "redmini");
    std::memset(ColourNoiseTable, 0xEE, sizeof ColourNoiseTable);
    BuildColourNoiseTable();
    MiniMapName[0] = '\0';
    for (const int c : {0, 14, 15, 16, 0x37, 239, 254, 255}) {
        SCOPED_TRACE(c);
        const int grain = c % 16 == 15 ? c - 1 : c + 1;
        const std::uint8_t* block = ColourNoiseTable[c];
        EXPECT_EQ(block[0], c);
        EXPECT_EQ(block[7 * 16 + 7], c);
        EXPECT_EQ(block[8], grain);
        EXPECT_EQ(block[8 * 16], grain);
        EXPECT_EQ(block[15 * 16 + 15], c);
    }
}

TEST(LoadWorldTest, AllocatesTheStoresWithTheDummyPlaneAndFreesThemAtExit) {
    Fake = WorldFake{};
    useBuiltDataTree();
    // The engine's first start (step 1) and the colour table's first load
    // (the level colour file's "coltab") register their own exit functions:
    // run them once here, so that only FreeQ71 is counted below.
    Init3D(nullptr);
    LoadColourTable();
    // FreeQ71, the instrument files' unloading by the avionics start-up and
    // the speech banks' release: registered once a process, so counted in a
    // process of its own (an earlier test of this one may have loaded).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int before = ExitFunctionCount();
            LoadWorldData();
            const int first = ExitFunctionCount() - before;
            LoadWorldData();
            const int second = ExitFunctionCount() - before;
            std::fprintf(stderr, "registered %d then %d\n", first, second);
            std::_Exit(first == 3 && second == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "registered 3 then 3");
    GTEST_FLAG_SET(death_test_style, style);
    const int exitFunctions = ExitFunctionCount();
    LoadWorldData();
    EXPECT_LE(ExitFunctionCount(), exitFunctions + 3);
    EXPECT_GT(SpeechBanks[0].count, 0u);
    EXPECT_EQ(EngineState, ENGINE_OPEN);
    ASSERT_NE(allyplanes, nullptr);
    ASSERT_NE(MissionRecords, nullptr);
    EXPECT_EQ(max_flights, WORLD_FLIGHTS);
    EXPECT_EQ(numflightsfree, WORLD_FLIGHTS);
    EXPECT_EQ(nummissionsfree, max_missions);
    const Plane* dummy = GetPlaneSlot(DUMMY_PLANE_ID);
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->status & PLANE_FREE);
    EXPECT_EQ(dummy->type, 0);
    EXPECT_NE(std::find(Fake.calls.begin(), Fake.calls.end(), "ssLoad f14"), Fake.calls.end());
    // The borders and the terrain world (red1000, world 0, selected).
    EXPECT_EQ(BordersLoaded, 1);
    EXPECT_EQ(TerrainWorld, 0);
    EXPECT_EQ(CurrentWorldId, 0);
    EXPECT_EQ(CurrentWorldWidth, 400);
    // Its cloud layer's world after it, and red1000's distance shading.
    EXPECT_EQ(WorldCount, 2);
    ASSERT_EQ(CloudLevelCount, 1);
    EXPECT_STREQ(CloudLevels[0].name, "redcloud");
    EXPECT_EQ(CloudLevels[0].world, 1);
    EXPECT_EQ(DepthFadeStart, 32);
    EXPECT_EQ(DepthFadeEnd, 255);
    // The level colour file of 10:00: its bands, its craters and its sun.
    EXPECT_EQ(PaletteTableA.bandCount, 2);
    EXPECT_EQ(PaletteTableB.bandCount, 1) << "the palette bands of 08:00";
    EXPECT_EQ(PaletteLoaded, 1);
    EXPECT_GT(BombCraters.count, 0);
    EXPECT_NE(std::find(Fake.calls.begin(), Fake.calls.end(), "ssLoad heavenly.sss"), Fake.calls.end());
    // The colour noise: each byte its colour or a neighbour in its ramp.
    EXPECT_GE(ColourNoiseTable[40][17], 39);
    EXPECT_LE(ColourNoiseTable[40][17], 41);
    EXPECT_EQ(GetPlane(DUMMY_PLANE_ID), nullptr);
    EXPECT_EQ(planeCount, 0);

    // A second load (as each "dont_load_world" flight does) replaces the stores
    // cleanly and registers nothing more.
    const int afterFirst = ExitFunctionCount();
    LoadWorldData();
    EXPECT_EQ(ExitFunctionCount(), afterFirst);

    FreeQ71();
    EXPECT_EQ(allyplanes, nullptr);
    EXPECT_EQ(FlightRecords, nullptr);
    EXPECT_EQ(MissionRecords, nullptr);
    EXPECT_EQ(numflights, 0);
    EXPECT_EQ(BordersLoaded, 0);
    EXPECT_EQ(WorldCount, 0);
    FreeQ71();  // the exit stack may run it again: nothing left to free
    ResetDepthFade();
    UnloadInstrumentations();  // the other exit function of the load
    unsetenv("KBT");
    resetBaseDir();
    // The crater rings hold the fake's instances: none for the tests after.
    FreeCraterRings();
}

}  // namespace
