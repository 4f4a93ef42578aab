#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/groundattack.h"
#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/helobehave.h"
#include "ai/turrets.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/wpalien.h"
#include "ai/zones.h"
#include "flight/threat.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/planetarget.h"
#include "sim/sides.h"
#include "sim/weapons.h"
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
        GetGBased(unit)->pos = {truncToInt32(east * METRES_TO_WORLD_UNITS), 0, truncToInt32(north * METRES_TO_WORLD_UNITS)};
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

// A defence-suppression plane of allegiance 0 looks for the nearest air
// defence engaging air within 50 km on both axes over the 3 x 3 cells around
// it: only the enemy's count (a site of its own side firing at an enemy
// overhead is nearer), one that is not firing, or has a missile coming, or
// is out of range is passed over.
TEST_F(GroundSearch, AirDefenceTargetIsTheNearestEnemySiteFiring) {
    std::strcpy(GBVTypes[1].name, "sam");
    GBVTypes[1].role = GBV_SURFACE_TO_AIR;
    GBVTypes[1].turretCount = 1;
    const double north = 300000.0, east = 300000.0;
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0, {north, east, 0.0});
    flightOf({1});
    struct Site {
        std::uint8_t allegiance;
        double dn, de;
        bool firing;
        ObjectId id = -1;
        Turret turret{};
    };
    Site sites[] = {
        {0, 1000.0, 0.0, true},       // our own, nearest
        {1, -8000.0, 3000.0, false},  // the enemy's, not firing
        {1, 12000.0, -9000.0, true},  // the enemy's, firing: the target
        {1, 20000.0, 20000.0, true},  // the enemy's, firing, farther
        {1, 51000.0, 0.0, true},      // beyond 50 km north
    };
    for (Site& site : sites) {
        Group* group = groupAt(site.allegiance, north + site.dn, east + site.de);
        group->active = 1;
        site.id = group->members[0];
        GBased* unit = GetGBased(site.id);
        unit->unitType = 1;
        site.turret.target = site.firing ? 2 : -1;  // a plane, or none
        unit->turrets = &site.turret;
    }
    SwapGroupZones();
    ASSERT_EQ(PickAirDefenceTarget(1), 1);
    EXPECT_EQ(plane->groundTarget, sites[2].id);
    // A missile on its way to it: the farther enemy site.
    Weapon missile{};
    GetGBased(sites[2].id)->incomingMissile = &missile;
    ASSERT_EQ(PickAirDefenceTarget(1), 1);
    EXPECT_EQ(plane->groundTarget, sites[3].id);
    GetGBased(sites[2].id)->incomingMissile = nullptr;
    // A destroyed site whose wreck's turret still names its last target is
    // no target either (its attack would end at once, every pass).
    GetGBased(sites[2].id)->status |= GBASED_DESTROYED;
    ASSERT_EQ(PickAirDefenceTarget(1), 1);
    EXPECT_EQ(plane->groundTarget, sites[3].id);
    GetGBased(sites[2].id)->status &= static_cast<std::uint8_t>(~GBASED_DESTROYED);
    // Seen from the other side only our own site counts; from a point off
    // the grid, nothing.
    EXPECT_EQ(FindNearestAirDefence(1, north, east, 50000.0), sites[0].id);
    EXPECT_EQ(FindNearestAirDefence(0, 14.0 * 65536.0 * EIGHT_FEET_IN_METRES, east, 50000.0), -1);
    for (Site& site : sites) {
        GBased* unit = GetGBased(site.id);
        site.turret.target = -1;
        unit->turrets = nullptr;
    }
    ASSERT_EQ(PickAirDefenceTarget(1), 0) << "no site firing";
    EXPECT_EQ(plane->groundTarget, -1);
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

// ---- the weapon choice ------------------------------------------------------------------

int helicopterType() {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].role == ROLE_HELICOPTER) return i;
    return -1;
}

void emptyStations(Plane* plane) {
    for (WeaponStation& station : plane->stations) station = WeaponStation{};
}

TEST_F(GroundSearch, ChooseGroundWeaponSuitsTheTarget) {
    Group* group = groupAt(1, 300000.0, 300000.0);
    GBased* unit = GetGBased(group->members[0]);
    std::vector<Static> elements(2);
    elements[0].kind = 51;  // a runway
    elements[1].kind = 12;
    StaticElements = elements.data();
    StaticCount = 2;
    const int heli = helicopterType();
    ASSERT_GE(heli, 0);
    enum Target { SHIP, SAM, UNIT, RUNWAY, BUILDING, NONE };
    struct Case {
        int type;                          // plane type
        std::vector<WeaponStation> load;   // stations 0.. in order
        WeaponStation gun;
        Target target;
        std::uint8_t chosen;
        bool outOfGroundWeapons;
    };
    const int f16 = typeNamed("f16");
    const Case cases[] = {
        {f16, {{15, 2}, {17, 1}}, {}, SHIP, 17, false},      // AGM65G suits no ship: AGM84A
        {f16, {{17, 1}, {20, 2}}, {}, SAM, 20, false},       // AGM88 against a SAM unit
        {f16, {{20, 2}, {15, 2}}, {}, UNIT, 15, false},      // a HARM is not taken against a truck
        {f16, {{15, 0}, {21, 2}}, {}, UNIT, 21, false},      // an empty station does not count
        {f16, {{15, 2}}, {}, BUILDING, 0, false},            // no guided store for a building
        {f16, {{29, 2}}, {}, BUILDING, 29, false},           // GBU24
        {f16, {{36, 4}}, {}, SHIP, 36, false},               // unguided bombs suit anything
        {f16, {{47, 4}, {46, 4}}, {}, UNIT, 46, false},      // the predictor type never
        {f16, {{42, 2}}, {}, UNIT, 0, false},                // DURANDAL only against a runway
        {f16, {{29, 2}, {42, 2}}, {}, RUNWAY, 29, false},    // the first station that counts
        {f16, {{42, 2}, {29, 2}}, {}, RUNWAY, 42, false},
        {f16, {{36, 4}}, {}, NONE, 0, false},                // no target: none
        {f16, {}, {2, 500}, UNIT, 0, true},                  // only a gun: out of ground weapons
        {heli, {}, {2, 500}, UNIT, 2, false},                // helicopters strafe
        {17, {}, {0, 500}, UNIT, 1, false},                  // so do types 17, 21, 25 (type 1 unnamed)
        {21, {}, {3, 500}, UNIT, 3, false},
        {25, {}, {2, 0}, UNIT, 0, true},                     // an empty gun does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " first " << (c.load.empty() ? 0 : int(c.load[0].weaponType))
                                        << " target " << c.target);
        Plane* plane = flyingPlane(1, c.type, 200.0, 0.0, -3000.0);
        Flight* flight = flightOf({1});
        emptyStations(plane);
        for (std::size_t i = 0; i < c.load.size(); ++i) plane->stations[i] = c.load[i];
        plane->stations[19] = c.gun;
        unit->objectClass = c.target == SHIP ? OBJECT_SHIP : c.target == SAM ? OBJECT_SAM : OBJECT_GBASED;
        switch (c.target) {
        case RUNWAY:
        case BUILDING:
            flight->targetKind = TARGET_STATIC;
            flight->memberTargets[0] = FIRST_STATIC_ID + (c.target == RUNWAY ? 0 : 1);
            break;
        case NONE: flight->targetKind = TARGET_NONE; break;
        default:
            flight->targetKind = TARGET_GROUP;
            flight->targetId = group->id;
        }
        EXPECT_EQ(ChooseGroundWeapon(1), c.chosen);
        EXPECT_EQ((plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON) != 0, c.outOfGroundWeapons);
        // Once marked, nothing is chosen.
        plane->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
        EXPECT_EQ(ChooseGroundWeapon(1), 0);
        FreeFlight(flight->id);
    }
    StaticElements = nullptr;
    StaticCount = 0;
}

// ---- the attack run and the aiming law ---------------------------------------------------

class AttackRunTest : public GroundSearch {
protected:
    void load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        PrepareFixedWingStep();
    }
};

// A weapon type outside the table (a peer's strike weapon) steers as for
// none and reports a release, never reading past the table.
TEST_F(AttackRunTest, TypesOutsideTheTableOnlySteer) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    flightOf({1});
    for (int type : {0, WEAPON_TYPE_ROWS, 255}) {
        load(plane);
        GeneralFlight.requiredSpeed = 180.0;
        const std::int16_t before = plane->stations[0].count;
        EXPECT_TRUE(AttackRun({510000.0, 500000.0, 0.0}, static_cast<std::uint8_t>(type), true)) << type;
        EXPECT_EQ(plane->stations[0].count, before);
    }
}

// The aiming law slows the plane by the dive: unchanged level, half at 45 degrees.
TEST_F(AttackRunTest, AimingLawSlowsInTheDive) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    flightOf({1});
    const double kPi = 3.141592653589793;
    struct Case {
        double sight, factor;
    };
    for (const Case& c : {Case{0.0, 1.0}, Case{-kPi / 4.0, 0.5}, Case{-kPi / 2.0, 0.0}}) {
        load(plane);
        GeneralFlightState& s = GeneralFlight;
        s.requiredSpeed = 180.0;
        s.requiredHeading = 0.0;
        AimAtGroundPoint(c.sight, 1.3);
        EXPECT_NEAR(s.requiredSpeed, 180.0 * c.factor, 1e-6) << c.sight;
        EXPECT_LE(std::fabs(s.trackDemand), 0.17453292 + 1e-12);
    }
}

// Guns never fire out of the dive box: from 152.4 m or less above the ground,
// from a shallower line than 0.05 of the distance, or beyond 8000 m.
TEST_F(AttackRunTest, GunsFireOnlyInTheDiveBox) {
    struct Case {
        double down, distance;
        bool fires;
    };
    // Each case stays out of the box: a release would reach the weapon
    // store, which this world does not load.
    const Case cases[] = {
        {-150.0, 1000.0, false},   // below 152.4 m
        {-190.0, 4000.0, false},   // 190 m over 4000 m: shallower than 0.05
        {-1000.0, 9000.0, false},  // beyond 8000 m
    };
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, typeNamed("f16"), 150.0, 0.0, c.down);
        flightOf({1});
        emptyStations(plane);
        plane->stations[19] = WeaponStation{2, 500};
        load(plane);
        bool fired = false;
        for (int pass = 0; pass < 5 && !fired; ++pass) fired = AttackRun({500000.0 + c.distance, 500000.0, 0.0}, 2, true);
        EXPECT_EQ(fired, c.fires) << c.down << " " << c.distance;
        if (!c.fires) EXPECT_EQ(plane->stations[19].count, 500);
    }
}

// The search's timer: (a random 5-14) x 50 / the ticks a pass, a pass of
// less than one tick counting as one; no search while it runs or without
// ground weapons.
TEST_F(AttackRunTest, SearchTimerByTicksAPass) {
    struct Case {
        std::int16_t ticks;
        int low, high;
    };
    const std::int16_t savedTicks = FrameTicks;
    for (const Case& c : {Case{0, 250, 700}, Case{1, 250, 700}, Case{2, 125, 350}, Case{60, 0, 0}}) {
        Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
        flightOf({1});
        plane->aiMode = AI_SEARCHING;
        FrameTicks = c.ticks;
        load(plane);
        SearchForTargets();
        EXPECT_GE(plane->timer, c.low) << c.ticks;
        EXPECT_LE(plane->timer, c.high) << c.ticks;
        EXPECT_GE(GeneralFlight.requiredSpeed, 180.25);
        plane->timer = 7;
        load(plane);
        SearchForTargets();
        EXPECT_EQ(plane->timer, 7) << "a running timer is left alone";
        plane->timer = 0;
        plane->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
        load(plane);
        SearchForTargets();
        EXPECT_EQ(plane->timer, 0) << "no search without ground weapons";
    }
    FrameTicks = savedTicks;
}

// ---- the vehicle attack ------------------------------------------------------------------

// A "WW" wingman without any of its four weapons leaves the attack at once;
// a target with a weapon homing on it is dropped for another unit.
TEST_F(AttackRunTest, VehicleAttackLeavesOrRepicks) {
    Group* group = groupAt(1, 510000.0, 500000.0);
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    Flight* flight = flightOf({1});
    flight->role = FROLE_WW;
    flight->strikeWeapon = 1;
    flight->targetKind = TARGET_GROUP;
    flight->targetId = group->id;
    emptyStations(plane);
    plane->stations[0] = WeaponStation{36, 4};  // bombs only
    plane->aiMode = AI_ATTACKING_VEHICLES;
    plane->manoeuvre = GA_RUNNING_IN;
    plane->groundTarget = group->members[0];
    load(plane);
    AttackVehicles();
    EXPECT_EQ(plane->aiMode, AI_CRUISING);

    // A homed target with no other unit in the group: the attack ends
    // before any run (however well armed the plane).
    plane->stations[1] = WeaponStation{15, 2};
    plane->aiMode = AI_ATTACKING_VEHICLES;
    plane->manoeuvre = GA_RUNNING_IN;
    Weapon homing{};
    GetGBased(group->members[0])->incomingMissile = &homing;
    load(plane);
    AttackVehicles();
    EXPECT_EQ(plane->aiMode, AI_CRUISING);
    GetGBased(group->members[0])->incomingMissile = nullptr;
}

// The extension turns back beyond 4000 m; a lone plane skips the divergence.
TEST_F(AttackRunTest, RunInThenExtend) {
    Group* group = groupAt(1, 500000.0, 500000.0);
    struct Case {
        std::uint8_t state;
        double distance;
        std::uint8_t after;
    };
    const Case cases[] = {
        {GA_EXTEND, 3900.0, GA_EXTEND},
        {GA_EXTEND, 4100.0, GA_RUNNING_IN},
        {GA_FLIGHT_DIVERGE, 3000.0, GA_RUNNING_IN},  // no flight mate near
    };
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0, {500000.0 - c.distance, 500000.0, 0.0});
        Flight* flight = flightOf({1});
        flight->targetKind = TARGET_GROUP;
        flight->targetId = group->id;
        flight->strikeWeapon = 15;
        emptyStations(plane);
        plane->stations[0] = WeaponStation{15, 2};
        plane->aiMode = AI_ATTACKING_VEHICLES;
        plane->manoeuvre = c.state;
        plane->groundTarget = group->members[0];
        load(plane);
        AttackVehicles();
        EXPECT_EQ(plane->manoeuvre, c.after) << int(c.state) << " at " << c.distance;
        FreeFlight(flight->id);
    }
}

// ---- helicopters ----------------------------------------------------------------------------

class HeloAttack : public AttackRunTest {
protected:
    void loadHeli(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        PrepareHelicopterStep();
    }
};

// A bombs-only helicopter never fires: its run reports true at 51.5 m/s.
TEST_F(HeloAttack, BombsOnlyHelicopterFliesOn) {
    Plane* plane = flyingPlane(1, helicopterType(), 30.0, 0.0, -100.0);
    flightOf({1});
    emptyStations(plane);
    plane->stations[0] = WeaponStation{36, 2};
    loadHeli(plane);
    EXPECT_TRUE(HeloAttackRun({500500.0, 500000.0, 0.0}, 36, true));
    EXPECT_DOUBLE_EQ(GeneralFlight.requiredSpeed, 51.5);
    EXPECT_EQ(plane->stations[0].count, 2);
}

// With no thrust margin the aiming law tilts nothing.
TEST_F(HeloAttack, NoThrustMarginNoTilt) {
    Plane* plane = flyingPlane(1, helicopterType(), 0.0, 0.0, -100.0);
    flightOf({1});
    loadHeli(plane);
    GeneralFlight.mass = 1e9;
    GeneralFlight.requiredHeading = 0.5;
    HeloAttackSteer(-0.6);
    EXPECT_DOUBLE_EQ(GeneralFlight.tiltLimit, 0.0);
    EXPECT_DOUBLE_EQ(GeneralFlight.requiredPathAngle, 0.0);
    EXPECT_DOUBLE_EQ(GeneralFlight.requiredBank, 0.0);
    EXPECT_GT(GeneralFlight.yawRateDemand, 0.0);
    EXPECT_LE(GeneralFlight.yawRateDemand, 0.78539814);
}

// The states: turn back beyond 1500 m, run in once within 10 degrees, skip
// the divergence without a mate near.
TEST_F(HeloAttack, StatesByRangeAndHeading) {
    Group* group = groupAt(1, 500000.0, 500000.0);
    const double kPi = 3.141592653589793;
    struct Case {
        std::uint8_t state;
        double distance, heading;  // m south of the unit, rad
        std::uint8_t after;
    };
    const Case cases[] = {
        {GA_EXTEND, 1400.0, kPi, GA_EXTEND},
        {GA_EXTEND, 1600.0, kPi, GA_TURN_AROUND},
        {GA_TURN_AROUND, 1600.0, 0.2, GA_TURN_AROUND},
        {GA_TURN_AROUND, 1600.0, 0.15, GA_RUNNING_IN},
        {GA_FLIGHT_DIVERGE, 3000.0, 0.0, GA_RUNNING_IN},
    };
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, helicopterType(), 20.0, c.heading, -100.0, {500000.0 - c.distance, 500000.0, 0.0});
        Flight* flight = flightOf({1});
        flight->targetKind = TARGET_GROUP;
        flight->targetId = group->id;
        emptyStations(plane);
        plane->stations[19] = WeaponStation{2, 500};
        flight->strikeWeapon = 2;
        plane->aiMode = AI_ATTACKING_VEHICLES;
        plane->manoeuvre = c.state;
        plane->groundTarget = group->members[0];
        loadHeli(plane);
        HeloAttackVehicles();
        EXPECT_EQ(plane->manoeuvre, c.after) << int(c.state) << " at " << c.distance << " heading " << c.heading;
        FreeFlight(flight->id);
    }
}

}  // namespace
