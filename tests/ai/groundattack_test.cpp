#include <gtest/gtest.h>

#include <cstring>

#include "ai/groundattack.h"
#include "ai/zones.h"
#include "flight/threat_pending.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

class GroundSearch : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        AllocGBVTypes(4);
        std::strcpy(GBVTypes[0].name, "truck");
        GBVTypes[0].maxSpeed = 40;
        AllocGBasedTable();
        AllocGBaseds();
        AllocGroupStore(max_groups);
        numGroups = max_groups;
        InitZones();
    }
    void TearDown() override {
        FreeGBasedStore();
        FreeGroupRoutes();
        FreeGroupStore();
        FreeGBVTypes();
        GenWorld::TearDown();
    }
    // A group of one unit at (north, east) metres, filed in its zone cell.
    Group* groupAt(std::uint8_t allegiance, double north, double east) {
        const std::int16_t id = groups++;
        Group* group = GroupSlots[id];
        group->id = id;
        group->mission = -1;
        group->route = -1;
        group->allegiance = allegiance;
        group->pos[0] = truncToInt32(east * METRES_TO_EIGHT_FEET);
        group->pos[2] = truncToInt32(north * METRES_TO_EIGHT_FEET);
        group->posMetres[0] = north;
        group->posMetres[1] = east;
        for (ObjectId& member : group->members) member = -1;
        const ObjectId unit = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased);
        CreateGBased(unit, 0, allegiance, 0);
        GetGBased(unit)->group = id;
        group->members[0] = unit;
        group->memberCount = 1;
        ZoneGroup(id);
        return group;
    }
    std::int16_t groups = 0;
};

// Allegiance 1 is at war with every other (the fixture's two sides).
TEST_F(GroundSearch, NearestEnemyGroupOfTheCell) {
    // Zone cells are 65,536 eight-foot units (159.8 km): 300 km lies in cell 1,
    // 320 km and more in cell 2; a search looks at one cell only.
    const double north = 300000.0, east = 300000.0;
    groupAt(0, north + 1000.0, east);                // an ally of allegiance 0, nearest
    const Group* far = groupAt(1, north + 20000.0, east + 20000.0);
    const Group* near = groupAt(1, north - 5000.0, east + 3000.0);
    const Group* edge = groupAt(1, north + 50000.0, east);  // exactly on the radius
    SwapGroupZones();
    EXPECT_EQ(FindEnemyGroupNear(0, north, east, 50000.0), near->id);
    EXPECT_EQ(FindEnemyGroupNear(0, north + 50000.0, east, 10.0), edge->id);
    EXPECT_EQ(FindEnemyGroupNear(0, north, east, 25000.0), near->id);
    EXPECT_EQ(FindEnemyGroupNear(0, north + 20000.0, east + 20000.0, 1.0), far->id);
    EXPECT_EQ(FindEnemyGroupNear(1, north, east, 50000.0), 0) << "seen from the other side";
    // A point off the 13 x 13 grid (cell index 13-15) finds nothing.
    EXPECT_EQ(FindEnemyGroupNear(0, 14.0 * 65536.0 * EIGHT_FEET_IN_METRES, east, 50000.0), -1);
}

TEST_F(GroundSearch, RadiusEdgeIsOutside) {
    const double north = 200000.0, east = 200000.0;  // the group stays in the same cell
    groupAt(1, north + 30000.0, east);
    SwapGroupZones();
    EXPECT_EQ(FindEnemyGroupNear(0, north, east, 30000.0), -1);
    EXPECT_EQ(FindEnemyGroupNear(0, north, east, 30000.5), 0);
}

TEST_F(GroundSearch, WinchesterWithOnlyTheGun) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    for (WeaponStation& station : plane->stations) station = WeaponStation{};
    plane->stations[19] = WeaponStation{2, 500};  // M61
    EXPECT_TRUE(IsWinchester(1));
    // An air-to-air missile on a station: not out of weapons.
    int air = -1;
    for (int type = 4; type < WEAPON_TYPE_ROWS && air < 0; ++type)
        if (WeaponTypeTable[type].weaponClass == WEAPON_CLASS_AIR) air = type;
    ASSERT_GT(air, 3);
    plane->stations[2] = WeaponStation{static_cast<std::uint8_t>(air), 2};
    EXPECT_FALSE(IsWinchester(1));
}

TEST_F(GroundSearch, PositionOutsideEveryBorderIsNeverFriendly) {
    SideHooks.allegianceAt = [](std::int32_t x, std::int32_t) -> std::uint8_t { return x < 100 ? 0 : 255; };
    const double tile = 2048.0 * EIGHT_FEET_IN_METRES;
    EXPECT_TRUE(IsPositionFriendly({10.0 * tile, 50.0 * tile, 0.0}, 0)) << "east tile 50: allegiance 0";
    EXPECT_FALSE(IsPositionFriendly({10.0 * tile, 150.0 * tile, 0.0}, 0)) << "no region";
    EXPECT_FALSE(IsPositionFriendly({10.0 * tile, 50.0 * tile, 0.0}, 1)) << "an enemy's region";
    SideHooks.allegianceAt = nullptr;
}

}  // namespace
