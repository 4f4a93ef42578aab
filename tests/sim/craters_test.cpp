// Crater rings, the crater chosen for an impact and the camera shake.
#include "sim/craters.h"

#include <gtest/gtest.h>

#include <string>

#include "avionics/views.h"
#include "core/memory.h"
#include "render/camshake_pending.h"
#include "render/ss.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/workdir.h"

namespace {

// Three crater names for CreateCraterRings, one per crater type; SetUp's call makes handles 1 to 6
// for the bomb ring and 7 to 9 for the cannon ring, as the first test checks.
const char* const CraterNames[] = {"crater", "crater", "crater"};

class CratersTest : public ::testing::Test {
protected:
    // Each test starts from a fresh fake, fresh memory and no loaded worlds before the rings are
    // built, and with the camera at the origin and no shake, so shake levels from one test never
    // carry into the next.
    void SetUp() override {
        Fake = WorldFake{};
        emmInit();
        ReleaseWorlds();
        CreateCraterRings(2, 1, 3, CraterNames);
        CameraEye = {};
        CameraShakeLevel = 0;
    }
    // Rings are freed before the worlds are released, reversing the order SetUp built them in.
    void TearDown() override {
        FreeCraterRings();
        ReleaseWorlds();
    }
};

TEST_F(CratersTest, TheOldestCraterOfARingIsReusedAndBadTypesAreDropped) {
    // Handles 1-6 are the two bomb records' three types, 7-9 the cannon's.
    EXPECT_EQ(BombCraters.records[0].instances[2], 3);
    // Placing type 1 at a puts handle 2 (first record, types 1 to 3) in record 0; type 2 at b puts
    // handle 6 (second record, types 4 to 6) in record 1.
    const std::int32_t a[3] = {100, 0, 200}, b[3] = {300, 0, 400}, c[3] = {500, 0, 600};
    PlaceCrater(a, 1, RING_BOMB);
    PlaceCrater(b, 2, RING_BOMB);
    EXPECT_EQ(BombCraters.records[0].current, 2);
    EXPECT_EQ(BombCraters.records[1].current, 6);
    PlaceCrater(c, 0, 80);  // the third takes the first's record
    EXPECT_EQ(BombCraters.records[0].x, 500);
    // Type 0 in the reused first record is handle 1, and the last fake call shows that handle's
    // sequence being run.
    EXPECT_EQ(BombCraters.records[0].current, 1);
    EXPECT_EQ(Fake.calls.back(), "ssRunSequence 1 0");
    // Types outside 0-42, -1 from a missing keyword, and a type with no
    // instance change nothing.
    for (int type : {-1, 43, 3, 40}) PlaceCrater(a, type, RING_BOMB);
    // Record 1 still holds b, so none of the four rejected calls took the oldest record.
    EXPECT_EQ(BombCraters.records[1].x, 300);
    PlaceCrater(a, 0, RING_CANNON);
    // The cannon ring's one record starts at handle 7, after the bomb ring's six.
    EXPECT_EQ(CannonCraters.records[0].current, 7);
    // Freeing marks every record empty with current -1 in both rings.
    FreeCraters();
    EXPECT_EQ(BombCraters.records[0].current, -1);
    EXPECT_EQ(CannonCraters.records[0].current, -1);
}

TEST_F(CratersTest, ImpactCraterByColourClassAndRingKind) {
    // One tile under the weapon; here its shape draws nothing, so the probe
    // sees no colour: the ground gives the cannon's ground crater.
    std::string env = "ENV1" + std::string(7, '\0') + "\1" + std::string(7, '\0') + "\1" + std::string(2, '\0');
    // Three small world files are written to a work directory and loaded as the terrain world for
    // the impact cases.
    writeTestFile("craters", "w.env", env);
    writeTestFile("craters", "w.asc", "1\r\nground\r\n0\r\n");
    writeTestFile("craters", "w.lst", std::string("LST1\1\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\5\0\0\0dirt", 28) + '\0');
    TerrainWorld = LoadWorldFiles((testWorkDir("craters") / "w").string().c_str(), nullptr);
    // Every entry is distinct, so each expected type below shows which entry the choice read.
    CraterHits = {1, 2, 3, 4, 5, 6, 7, {8, 9}, {10, 11}, {12, 13}, 14, 15, 16, 17, 18, 19};
    Weapon weapon{};
    // Positions are in world units, 256 to a crater coordinate, so this is 1000, 0, 1000.
    weapon.pos = {1000 * 256, 0, 1000 * 256};
    struct Impact { int ring, impact, type; } impacts[] = {
        {RING_CANNON, IMPACT_OBJECT, 1}, {RING_BOMB, IMPACT_OBJECT, -1},
        {RING_CANNON, IMPACT_TILE_OBJECT, 1}, {RING_BOMB, IMPACT_TILE_OBJECT, 7},
        {RING_SHELL, IMPACT_GROUND, 2}, {RING_BOMB, IMPACT_GROUND, 2},
    };
    for (const Impact& c : impacts) {
        SCOPED_TRACE("ring " + std::to_string(c.ring) + " impact " + std::to_string(c.impact));
        EXPECT_EQ(ChooseImpactCrater(&weapon, c.ring, c.impact), c.type);
    }
    // No terrain world is loaded for the colour cases, which pass the colour straight in.
    TerrainWorld = -1;

    // The colours of each class, by ring kind.
    struct Case { int colour, ring, type; } cases[] = {
        {200, RING_CANNON, 3}, {40, RING_CANNON, 2}, {120, RING_CANNON, 4},
        {200, RING_SHELL, 11}, {90, RING_SHELL, 9}, {112, RING_SHELL, 13},
        {176, RING_BOMB, 10}, {239, RING_BOMB, 8}, {127, RING_BOMB, 12},
        {0, RING_BOMB, 2}, {150, RING_SHELL, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + " ring " + std::to_string(c.ring));
        // Colours 0 and 150 give no matching class for their rings and fall back to type 2, the
        // same type as the ground impacts above.
        EXPECT_EQ(GroundImpactCrater(GroundColourClass(c.colour), c.ring, 1000, 0, 1000), c.type);
    }
}

TEST_F(CratersTest, AnImpactShakesTheCameraByDistanceAndNeverLess) {
    // 100 away gives 60; a farther impact at 200 leaves the higher level alone; one at the camera
    // raises it to 100; at 5000 the impact adds no shake.
    ShakeFromImpact(100, 0, 0);
    EXPECT_EQ(CameraShakeLevel, 60);
    ShakeFromImpact(0, -200, 0);
    EXPECT_EQ(CameraShakeLevel, 60);
    ShakeFromImpact(0, 0, 0);
    EXPECT_EQ(CameraShakeLevel, 100);
    CameraShakeLevel = 0;
    ShakeFromImpact(5000, 0, 0);
    EXPECT_EQ(CameraShakeLevel, 0);
}

TEST_F(CratersTest, TheInterpreterCraterLandsAtTheCameraInTheBombRing) {
    InstallCraterCallback();
    CameraEye = {1000 << 8, 0, 2000 << 8};
    const std::int16_t offsets[3] = {10, 0, -20};
    // The hook adds the offsets to the camera eye in crater coordinates: 1000 + 10 = 1010 and 2000
    // - 20 = 1980.
    SuperShapeHooks.addCrater(offsets, nullptr, 0);
    EXPECT_EQ(BombCraters.records[0].x, 1010);
    EXPECT_EQ(BombCraters.records[0].z, 1980);
    // The default hook is put back so later tests don't add craters through this callback.
    SuperShapeHooks.addCrater = ssDefaultAddCrater;
}

}  // namespace
