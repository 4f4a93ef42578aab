// Weapon impacts on buildings and the area blast, over a small world whose
// every tile is our site shape (one collision box 100 x 30 x 100 eight-foot
// units standing at the tile's middle; the tile declares no height, so only
// segments ending within 5 units of the ground reach its box): a bomb flying
// into the building with and without an element there, debris leaving the
// building that threw it, the MK82's blast radius on each axis, and the
// building damage in single play and in a network game.
#include "sim/weaponimpact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/zones.h"
#include "campaign/weapondamage.h"
#include "net/commain.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/explosion.h"
#include "sim/gamestate.h"
#include "sim/parachute.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "tests/sim/weapon_world.h"
#include "tests/sim/world_fakes.h"

// The stand-ins of the destruction's record and log, recorded here.
void MarkAwacsBuildingDestroyed(std::int16_t element) { Fake.calls.push_back("awacsBuilding " + std::to_string(element)); }
void LogBuildingDestroyed(std::int16_t element) { Fake.calls.push_back("logBuilding " + std::to_string(element)); }

namespace {

using namespace weapontest;

// Debris calls recorded through the spawner's hook: "y launcher generation object figure type".
std::vector<std::string> Debris;
void recordDebris(const IntVector& at, ObjectId launcher, std::uint8_t generation, ObjectId exploding, int figure,
                  int type) {
    Debris.push_back(std::to_string(at.y) + " " + std::to_string(launcher) + " " + std::to_string(generation) + " " +
                     std::to_string(exploding) + " " + std::to_string(figure) + " " + std::to_string(type));
}

constexpr int TILE = SIDE / 2;
constexpr std::int32_t MIDDLE = CENTRE + HALF_TILE;  // the building's x and z
constexpr std::int32_t HALF_WIDTH = 50 * 256;        // world units
constexpr std::int32_t LOW = -3 * 256;               // 24 feet up (y down)
constexpr ObjectId ELEMENT = 6500;
constexpr std::uint8_t MK82 = 36;

class WeaponImpact : public WeaponWorldTest {
protected:
    SSTarget areas[1]{};
    Static elements[1]{};
    std::int16_t kind = 0;  // an element kind the MK82 damages by less than 100

    const char* tileShape() const override { return "site"; }
    void SetUp() override {
        WeaponWorldTest::SetUp();
        // The tile's collision boxes are read from its real supershape: the
        // weapons take real instances too.
        SsCallRedirect = nullptr;
        for (int type : {15, int{MK82}, 81}) {
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
            LoadWeaponTypeShapes(type);
        }
        ClearCollevData();
        ClearDamagedElements();
        // A plane hit hard enough loses its crew, who bail out under real
        // parachute instances.
        InitParachutes();
        for (std::int16_t k = 1; k <= 82 && kind == 0; ++k) {
            const int d = GetWeaponDamage(OBJECT_STATIC, k, MK82);
            if (d > 0 && d < 100) kind = k;
        }
        ASSERT_NE(kind, 0);
        areas[0] = SSTarget{};
        areas[0].elementCount = 1;
        areas[0].tileX = TILE;
        areas[0].tileZ = TILE;
        areas[0].airbase = -1;
        areas[0].port = -1;
        elements[0] = Static{};
        elements[0].id = ELEMENT;
        elements[0].kind = kind;
        elements[0].pos = IntVector{MIDDLE, 0, MIDDLE};
        TargetAreas = areas;
        TargetAreaCount = 1;
        StaticElements = elements;
        StaticCount = 1;
        TargetGrid[TILE][TILE] = 0;
        Debris.clear();
        SpawnPlaneDebrisHook = recordDebris;
    }
    void TearDown() override {
        SpawnPlaneDebrisHook = nullptr;
        TargetGrid[TILE][TILE] = -1;
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        NetGameActive = 0;
        WeaponWorldTest::TearDown();
    }
    // A weapon flying east, low, towards the building's west wall from a distance (world units).
    Weapon* flyAtWall(std::uint8_t type, std::int32_t distance, ObjectId launcher = 3) {
        return CreateWeapon(MIDDLE - HALF_WIDTH - distance, LOW, MIDDLE, 0, 0x4000, 0, 600, type, -1, launcher, 0);
    }
    static int passUntilGone(Weapon* w, int most) {
        int passes = 0;
        while (w->live && passes < most) {
            UpdateWeapons();
            ++passes;
        }
        return passes;
    }
};

TEST_F(WeaponImpact, ABombIntoTheBuildingDamagesTheElementThere) {
    Weapon* bomb = flyAtWall(MK82, 2000);
    passUntilGone(bomb, 100);
    ASSERT_FALSE(bomb->live);
    EXPECT_LT(bomb->pos.y, 0) << "stopped by the building, not the ground";
    EXPECT_GE(bomb->pos.x, MIDDLE - HALF_WIDTH) << "at the wall";
    EXPECT_LT(bomb->pos.x, MIDDLE - HALF_WIDTH + 1000);
    EXPECT_EQ(elements[0].damage, GetWeaponDamage(OBJECT_STATIC, kind, MK82));
    ASSERT_EQ(CollisionEventCount, 1);
    EXPECT_EQ(CollisionEvents[0].victim, ELEMENT);
    EXPECT_EQ(CollisionEvents[0].shooter, 3);
    EXPECT_EQ(CollisionEvents[0].weapon, MK82);
}

TEST_F(WeaponImpact, ABombIntoABuildingWithoutAnElementEndsWithoutDamage) {
    elements[0].xOffset = 100;  // the element stands outside the box hit
    Weapon* bomb = flyAtWall(MK82, 2000);
    passUntilGone(bomb, 100);
    ASSERT_FALSE(bomb->live);
    EXPECT_LT(bomb->pos.y, 0) << "the building still stopped it";
    EXPECT_EQ(elements[0].damage, 0);
    EXPECT_EQ(CollisionEventCount, 0);
}

TEST_F(WeaponImpact, DebrisLeavesTheBuildingThatThrewItButNotAnother) {
    // Both start inside the box near its east wall, flying out east.
    auto throwOut = [](ObjectId launcher) {
        return CreateWeapon(MIDDLE + HALF_WIDTH - 500, LOW, MIDDLE, 0, 0x4000, 0, 300, 81, -1, launcher, 0);
    };
    Weapon* own = throwOut(ELEMENT);
    Weapon* foreign = throwOut(ELEMENT + 1);
    UpdateWeapons();
    EXPECT_TRUE(own->live) << "its own building does not stop it";
    EXPECT_FALSE(foreign->live);
    for (int i = 0; i < 5; ++i) UpdateWeapons();
    EXPECT_TRUE(own->live);
    EXPECT_GT(own->pos.x, MIDDLE + HALF_WIDTH) << "out of the building";
}

TEST_F(WeaponImpact, Mk82BlastReachesStrictlyBelow6400OnEachAxis) {
    EXPECT_EQ(WeaponBlastRadius(MK82), 6400);
    struct Case {
        std::int32_t dx, dy, dz;
        bool hit;
    };
    const Case cases[] = {{6000, 0, 0, true},  {0, -6000, 0, true},  {0, 0, 6000, true}, {-6399, 6399, -6399, true},
                          {6400, 0, 0, false}, {0, 6400, 0, false}, {0, 0, -6400, false}};
    for (const Case& c : cases) {
        ResetPlanes();
        Plane* plane = makePlane(1);
        Flight* flight = makeFlight({1});
        const IntVector burst{MIDDLE, -300000, MIDDLE};
        plane->pos = IntVector{burst.x + c.dx, burst.y + c.dy, burst.z + c.dz};
        plane->fmPosition = Vector3{plane->pos.z * WORLD_UNITS_TO_METRES, plane->pos.x * WORLD_UNITS_TO_METRES,
                                    plane->pos.y * WORLD_UNITS_TO_METRES};
        flight->pos[0] = plane->fmPosition.x;
        flight->pos[1] = plane->fmPosition.y;
        InitZones();
        ZoneFlight(flight->id);
        SwapFlightZones();
        plane->lastAttacker = -1;
        plane->lastWeapon = 0;
        Weapon bomb{};
        bomb.type = MK82;
        bomb.launcher = 9;
        bomb.pos = burst;
        ApplyBlastDamage(&bomb);
        EXPECT_EQ(plane->lastAttacker == 9 && plane->lastWeapon == MK82, c.hit) << c.dx << " " << c.dy << " " << c.dz;
    }
}

TEST_F(WeaponImpact, BuildingDamageMakesDebrisPerHitAndRecordsTheDestructionOnce) {
    struct Case {
        bool network;
        std::size_t debrisAfter[3];  // debris calls after each hit
    };
    // 20 -> 60 crosses 25 and 50, 60 -> 100 crosses 75 and 100: two calls a
    // hit in single play, whatever the quarters crossed; in a network game
    // only the destruction, once. At 100 nothing more.
    const Case cases[] = {{false, {2, 4, 4}}, {true, {0, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network ? "network" : "single");
        elements[0].damage = 20;
        ClearDamagedElements();
        NetGameActive = c.network;
        Fake.calls.clear();
        Debris.clear();
        Weapon missile{};
        missile.type = 15;
        missile.launcher = 3;
        missile.releaseFlags = 2;
        missile.previousPos = IntVector{MIDDLE, LOW, MIDDLE};
        const std::uint8_t after[] = {60, 100, 100};
        for (int hit = 0; hit < 3; ++hit) {
            DamageStatic(3, ELEMENT, 40, &missile);
            EXPECT_EQ(elements[0].damage, after[hit]) << hit;
            EXPECT_EQ(Debris.size(), c.debrisAfter[hit]) << hit;
        }
        // At the weapon's previous position, its launcher and release kind, the element, figure 90.
        for (const std::string& d : Debris) EXPECT_EQ(d, std::to_string(LOW) + " 3 2 6500 90 -1");
        EXPECT_EQ(Fake.callsStartingWith("awacsBuilding 6500").size(), 1u);
        EXPECT_EQ(Fake.callsStartingWith("logBuilding 6500").size(), 1u);
        EXPECT_EQ(DamagedElementCount, c.network ? 3 : 0);
    }
    // Bomblets show only the destruction, once, and a hit without a weapon
    // throws one piece from 1600 units above the element.
    NetGameActive = 0;
    Weapon bomblet{};
    bomblet.type = WEAPON_TYPE_MINI_BOMB;
    bomblet.launcher = 3;
    elements[0].damage = 20;
    Debris.clear();
    DamageStatic(3, ELEMENT, 40, &bomblet);
    EXPECT_TRUE(Debris.empty());
    DamageStatic(3, ELEMENT, 40, &bomblet);
    EXPECT_EQ(Debris.size(), 1u);
    elements[0].damage = 20;
    Debris.clear();
    DamageStatic(4, ELEMENT, 10, nullptr);
    ASSERT_EQ(Debris.size(), 1u);
    EXPECT_EQ(Debris[0], std::to_string(elements[0].pos.y - 1600) + " 4 2 6500 90 -1");
}

TEST_F(WeaponImpact, ElementsWithoutAShapeOrMissingTakeNoDamage) {
    EXPECT_EQ(DamageStatic(3, ELEMENT + 5, 40, nullptr), 0);
    // An element standing off the building: the probe finds no shape.
    elements[0].pos.x = MIDDLE + 2 * HALF_WIDTH;
    elements[0].damage = 10;
    EXPECT_EQ(DamageStatic(3, ELEMENT, 40, nullptr), 0);
    EXPECT_EQ(elements[0].damage, 10);
}

TEST_F(WeaponImpact, TheDamagedElementListHoldsAtMost250) {
    NetGameActive = 1;
    for (int i = 0; i < MAX_DAMAGED_ELEMENTS + 10; ++i) DamageStatic(-1, ELEMENT, 0, nullptr);
    EXPECT_EQ(DamagedElementCount, MAX_DAMAGED_ELEMENTS);
    EXPECT_EQ(DamagedElements[MAX_DAMAGED_ELEMENTS - 1], ELEMENT);
    ClearDamagedElements();
    EXPECT_EQ(DamagedElementCount, 0);
}

}  // namespace
