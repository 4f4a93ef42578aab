// Ground unit driving over the real unit, group and mission stores: the
// steering (at the destination, turning needs motion, the formation radius of
// ships, the route advance), the speed by mode (weapon ranges, sailing bands,
// convoys, members behind their leader, the about-face), SCUD launchers that
// never move, extreme positions, the muzzles of a peer's firing turrets, and
// the static target that is gone.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "ai/turrets.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/gbdrive.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr int TANK = 0;     // gun-armed (CANNON)
constexpr int SAM = 6;      // missile-armed
constexpr int TRUCK = 8;    // no turrets
constexpr int FRIGATE = 40; // a ship with a gun
constexpr std::int16_t S = 40;  // every type's top speed (world units a tick)

class DriveTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        ResetTurretTypes();
        for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) TurretTypes[kind].kind = static_cast<std::uint8_t>(kind);
        AllocGBVTypes(68);
        defineType(TANK, "tank", GBV_SURFACE_TO_SURFACE, {WEAPON_TYPE_CANNON});
        defineType(SAM, "sam", GBV_SURFACE_TO_AIR, {54});
        defineType(TRUCK, "truck", GBV_UNARMED, {});
        defineType(FRIGATE, "frigate", GBV_ALL_ROLES, {WEAPON_TYPE_CANNON});
        AllocGBasedTable();
        AllocGBaseds();
        AllocGroupStore(max_groups);
        FrameTicks = 1;
        savedHeightMin = WorldHeightMin;
        savedHeightMax = WorldHeightMax;
        WorldHeightMin = -100000;
        WorldHeightMax = 100000;
        Fake.calls.clear();
    }
    void TearDown() override {
        WorldHeightMin = savedHeightMin;
        WorldHeightMax = savedHeightMax;
        FreeGBasedStore();
        FreeGroupRoutes();
        FreeGroupStore();
        FreeGBVTypes();
        WorldTest::TearDown();
    }
    void defineType(int row, const char* name, std::uint8_t role, std::vector<int> weapons) {
        GBVType& type = GBVTypes[row];
        std::strcpy(type.name, name);
        type.role = role;
        type.maxSpeed = S;
        type.handling = 0x4000;
        type.turretCount = static_cast<std::uint8_t>(weapons.size());
        if (!weapons.empty()) type.turretTemplates = AllocTurrets(static_cast<int>(weapons.size()));
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            type.turretTemplates[i].weaponType = static_cast<std::uint8_t>(weapons[i]);
            type.turretTemplates[i].turretKind = GetTurretTypeFromWeaponType(weapons[i]);
        }
    }
    // An active group of the unit types in slot order, the leader at (x, z)
    // world units heading north, every unit standing.
    Group* makeGroup(std::vector<int> types, std::uint8_t mode, std::int32_t x = 0x4000000,
                     std::int32_t z = 0x4000000) {
        const std::int16_t id = numGroups++;
        Group* group = GroupSlots[id];
        group->id = id;
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->active = 1;
        group->mode = mode;
        group->kind = OBJECT_GBASED;
        for (ObjectId& member : group->members) member = -1;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const ObjectId unitId = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased);
            CreateGBased(unitId, types[i], 0, 0);
            GBased* unit = GetGBased(unitId);
            unit->group = id;
            unit->formationSlot = static_cast<std::uint8_t>(i);
            unit->mode = mode;
            unit->pos = IntVector{x, 0, z};
            group->members[i] = unitId;
        }
        group->memberCount = static_cast<std::int16_t>(types.size());
        return group;
    }
    static GBased* unit(const Group* group, int slot) { return GetGBased(group->members[slot]); }
    // Drives the unit to the destination n frames; its speeds after each.
    static std::vector<std::int32_t> drive(GBased* u, IntVector to, int frames) {
        std::vector<std::int32_t> speeds;
        for (int i = 0; i < frames; ++i) {
            MoveGroundUnit(u, to.x, to.y, to.z);
            speeds.push_back(u->speed);
        }
        return speeds;
    }
    std::int32_t savedHeightMin = 0, savedHeightMax = 0;
};

TEST_F(DriveTest, AtItsDestinationAUnitKeepsItsHeadingAndARouteLeaderMovesOn) {
    Group* group = makeGroup({TRUCK}, FOLLOWING_ROUTE);
    GBased* leader = unit(group, 0);
    leader->heading = 0x1234;
    leader->speed = 10;
    group->groundRoute.count = 3;
    group->groundPoint = 1;
    leader->destination = leader->pos;
    SteerGroundUnit(leader);
    EXPECT_EQ(leader->heading, 0x1234);
    EXPECT_EQ(GroundHeadingError, 0);
    EXPECT_EQ(group->groundPoint, 2);
    EXPECT_EQ(group->heading, 0x1234) << "the group takes its leader's heading";
}

TEST_F(DriveTest, TurningNeedsMotion) {
    Group* group = makeGroup({TRUCK}, DRIVING);
    GBased* truck = unit(group, 0);
    const IntVector east{truck->pos.x + 100000, 0, truck->pos.z};
    truck->destination = east;
    SteerGroundUnit(truck);
    EXPECT_EQ(GroundHeadingError, 0x4000);
    EXPECT_NE(truck->turnRate, 0);
    EXPECT_EQ(truck->heading, 0) << "standing still, it cannot turn";
    truck->speed = 5;
    SteerGroundUnit(truck);
    EXPECT_EQ(truck->heading, static_cast<Angle>(truck->turnRate));
    // Waiting, nothing turns.
    truck->mode = WAITING;
    SteerGroundUnit(truck);
    EXPECT_EQ(truck->turnRate, 0);
}

TEST_F(DriveTest, AGunArmedLeaderClosesByStagesOfItsRange) {
    const std::int64_t W = std::int64_t{WeaponTypeTable[WEAPON_TYPE_CANNON].maxRange} * 256;
    ASSERT_GT(W, 1000);
    for (bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "target seen" : "target unseen");
        numGroups = 0;
        ResetGBasedStore();
        Group* attackers = makeGroup({TANK}, ATTACKING_VEHICLES);
        GBased* tank = unit(attackers, 0);
        Group* targets = makeGroup({TRUCK}, WAITING, tank->pos.x, static_cast<std::int32_t>(tank->pos.z + W / 6));
        attackers->battleTargetKind = BATTLE_GROUP;
        attackers->battleTarget = targets->id;
        attackers->lineOfFire = seen ? 1 : 0;
        tank->speed = S / 2;
        const IntVector ahead{tank->pos.x, 0, static_cast<std::int32_t>(tank->pos.z + W / 6)};
        const std::vector<std::int32_t> speeds = drive(tank, ahead, 200);
        EXPECT_EQ(speeds.back(), seen ? 0 : S / 4);
        EXPECT_TRUE(std::is_sorted(speeds.rbegin(), speeds.rend())) << "it only slows down";
    }
    // Far away it speeds up to four fifths of its top speed.
    numGroups = 0;
    ResetGBasedStore();
    Group* far = makeGroup({TANK}, ATTACKING_VEHICLES);
    GBased* tank = unit(far, 0);
    const IntVector distant{tank->pos.x, 0, static_cast<std::int32_t>(tank->pos.z + W)};
    EXPECT_EQ(drive(tank, distant, 200).back(), 4 * S / 5);
}

TEST_F(DriveTest, AMissileArmedLeaderStopsOnceTheTargetIsInRangeOnBothAxes) {
    const std::int64_t W = std::int64_t{WeaponTypeTable[54].maxRange} * 256;
    ASSERT_GT(W, 1000);
    struct Case {
        std::int64_t dx, dz;
        std::int32_t speed;
    };
    const Case cases[] = {{W - W / 10, W - W / 10, 0}, {W + W / 10, 0, 4 * S / 5}, {0, W + W / 10, 4 * S / 5}};
    for (const Case& c : cases) {
        numGroups = 0;
        ResetGBasedStore();
        Group* group = makeGroup({SAM}, ATTACKING_STATICS);
        GBased* sam = unit(group, 0);
        sam->speed = S / 2;
        const IntVector at{static_cast<std::int32_t>(sam->pos.x + c.dx), 0, static_cast<std::int32_t>(sam->pos.z + c.dz)};
        // Without a target the destination is the target; the unit's move
        // changes the distance little over a few frames.
        const std::vector<std::int32_t> speeds = drive(sam, at, 60);
        EXPECT_EQ(speeds.back(), c.speed) << c.dx << " " << c.dz;
    }
}

TEST_F(DriveTest, AUnitWithoutTurretsDrivesInstead) {
    Group* group = makeGroup({TRUCK}, ATTACKING_VEHICLES);
    GBased* truck = unit(group, 0);
    truck->speed = 7;
    MoveGroundUnit(truck, truck->pos.x, 0, truck->pos.z + 100000);
    EXPECT_EQ(truck->mode, DRIVING);
    EXPECT_EQ(truck->speed, 7) << "no acceleration on the frame it switches";
}

TEST_F(DriveTest, ShipsSailByDistanceBands) {
    struct Case {
        std::int32_t eightFeet;
        std::int32_t start, end;
    };
    // 128 and more: up to 4S/5; 64-127: slow, not below S/2; below 64: brake.
    const Case cases[] = {{200, 0, 4 * S / 5}, {100, S, S / 2}, {100, S / 4, S / 2}, {30, S, 0}};
    for (const Case& c : cases) {
        numGroups = 0;
        ResetGBasedStore();
        Group* group = makeGroup({FRIGATE}, SAILING);
        GBased* ship = unit(group, 0);
        ship->speed = c.start;
        const std::vector<std::int32_t> speeds = drive(ship, IntVector{ship->pos.x, 0, ship->pos.z + c.eightFeet * 256}, 100);
        EXPECT_EQ(speeds.back(), c.end) << c.eightFeet << " from " << c.start;
    }
}

TEST_F(DriveTest, AConvoyKeepsItsGapToTheGroupAhead) {
    struct Case {
        std::int32_t gap;  // eight-foot units behind the leader ahead
        std::int32_t start, after;
    };
    // The group ahead drives at 20: a gap of exactly 15 matches it, a longer
    // one runs up to 25, a shorter one falls back to 16.
    const Case cases[] = {{15, 19, 20}, {15, 20, 20}, {30, 24, 25}, {30, 25, 25}, {5, 30, 16}, {5, 12, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " from " << c.start);
        numGroups = 0;
        ResetGBasedStore();
        ResetMissionStore();
        Group* first = makeGroup({TRUCK}, DRIVING);
        Group* second = makeGroup({TRUCK}, DRIVING);
        const std::int16_t members[MISSION_MEMBERS] = {first->id, second->id, -1, -1};
        CreateMission(5, OBJECT_GROUP, 0, 27, members, 0);
        first->mission = second->mission = 5;
        first->missionSlot = 0;
        second->missionSlot = 1;
        GBased* ahead = unit(first, 0);
        ahead->speed = 20;
        GBased* follower = unit(second, 0);
        follower->speed = c.start;
        // Held at the gap, straight behind: no heading error.
        for (int frame = 0; frame < 100; ++frame) {
            // A little past the gap: the range counts whole eight-foot units.
            follower->pos.z = ahead->pos.z - c.gap * 256 - 16;
            follower->destination = IntVector{follower->pos.x, 0, follower->pos.z + 100000};
            GroundHeadingError = 0;
            DriveGroundUnit(follower);
        }
        EXPECT_EQ(follower->speed, c.after);
    }
    // The convoy's first group cruises at 3S/5.
    numGroups = 0;
    ResetGBasedStore();
    ResetMissionStore();
    Group* lead = makeGroup({TRUCK}, DRIVING);
    const std::int16_t one[MISSION_MEMBERS] = {lead->id, -1, -1, -1};
    CreateMission(6, OBJECT_GROUP, 0, 27, one, 0);
    lead->mission = 6;
    lead->missionSlot = 0;
    EXPECT_EQ(drive(unit(lead, 0), IntVector{unit(lead, 0)->pos.x, 0, unit(lead, 0)->pos.z + 1000000}, 300).back(),
              3 * S / 5);
}

TEST_F(DriveTest, AConvoyWhoseGroupAheadHasNoLeaderKeepsItsSpeed) {
    ResetMissionStore();
    Group* first = makeGroup({TRUCK}, DRIVING);
    Group* second = makeGroup({TRUCK}, DRIVING);
    const std::int16_t members[MISSION_MEMBERS] = {first->id, second->id, -1, -1};
    CreateMission(5, OBJECT_GROUP, 0, 27, members, 0);
    second->mission = 5;
    second->missionSlot = 1;
    KillGBased(unit(first, 0));
    first->members[0] = -1;
    GBased* follower = unit(second, 0);
    follower->speed = 33;
    MoveGroundUnit(follower, follower->pos.x, 0, follower->pos.z + 100000);
    EXPECT_EQ(follower->speed, 33);
}

TEST_F(DriveTest, AnAboutFaceChangesNoSpeedThatFrame) {
    Group* group = makeGroup({TRUCK}, DRIVING);
    GBased* truck = unit(group, 0);
    truck->speed = 10;
    MoveGroundUnit(truck, truck->pos.x, 0, truck->pos.z - 100000);  // straight behind
    EXPECT_EQ(GroundHeadingError, -0x8000);
    EXPECT_EQ(truck->speed, 10);
}

TEST_F(DriveTest, AMemberAheadOfItsSlotSlowsButNotBelowItsLeaderLessTwo) {
    Group* group = makeGroup({TRUCK, TRUCK}, DRIVING);
    GBased* leader = unit(group, 0);
    GBased* member = unit(group, 1);
    leader->speed = 12;
    member->speed = 30;
    // Its slot lies just behind it along the leader's heading (north), near
    // enough to steer by the leader's heading rather than turn about.
    const std::vector<std::int32_t> speeds = drive(member, IntVector{member->pos.x, 0, member->pos.z - 1000}, 100);
    EXPECT_EQ(speeds.back(), 10);
    EXPECT_LT(speeds.front(), 30);
    // Behind its slot it runs up to 3S/2.
    member->speed = 12;
    leader->speed = 12;
    const IntVector slot{member->pos.x, 0, member->pos.z + 0x800000};
    EXPECT_EQ(drive(member, slot, 50).back(), 3 * S / 2);
}

TEST_F(DriveTest, NearItsSlotAMemberSteersAlongItsLeaderAShipFromFurther) {
    // 2000 units behind the slot: inside a ship's radius (0x1000000 squared
    // units), outside a vehicle's (0x200000).
    for (int type : {FRIGATE, TRUCK}) {
        numGroups = 0;
        ResetGBasedStore();
        Group* group = makeGroup({type, type}, DRIVING);
        GBased* member = unit(group, 1);
        member->destination = IntVector{member->pos.x, 0, member->pos.z - 2000};
        SteerGroundUnit(member);
        // Lateral offset 0: the ship keeps to its leader's heading; the truck
        // turns about to reach the point.
        EXPECT_EQ(GroundHeadingError, type == FRIGATE ? 0 : -0x8000) << type;
    }
}

TEST_F(DriveTest, ScudLaunchersNeverMoveButTheirTurretsStep) {
    ResetMissionStore();
    Group* group = makeGroup({SAM}, DRIVING);
    const std::int16_t members[MISSION_MEMBERS] = {group->id, -1, -1, -1};
    CreateMission(3, OBJECT_GROUP, 0, 26, members, 0);
    group->mission = 3;
    GBased* launcher = unit(group, 0);
    launcher->speed = 9;
    launcher->turrets[0].turretFlags = TURRET_FIRING;
    launcher->turrets[0].target = 77;
    launcher->turrets[0].rounds = 1;  // loaded and reloading: the turret step keeps its target
    TurretTypes[TURRET_SAM].reloadTime = 100;
    const IntVector before = launcher->pos;
    MoveGroundUnit(launcher, before.x + 100000, 0, before.z);
    EXPECT_EQ(launcher->pos.x, before.x);
    EXPECT_EQ(launcher->pos.z, before.z);
    EXPECT_EQ(launcher->speed, 9);
    EXPECT_EQ(launcher->destination.x, before.x + 100000);
    EXPECT_EQ(launcher->turrets[0].turretFlags & TURRET_FIRING, 0) << "each pass starts with the turret not firing";
    EXPECT_EQ(launcher->target, 77);
}

TEST_F(DriveTest, ExtremePositionsStayDefined) {
    // UBSan stops the test on an overflow.
    const std::int32_t corners[] = {INT32_MIN, INT32_MAX, 0};
    for (std::int32_t from : corners) {
        for (std::int32_t to : corners) {
            numGroups = 0;
            ResetGBasedStore();
            Group* group = makeGroup({TANK, TANK}, DRIVING, from, from);
            for (int slot = 0; slot < 2; ++slot) {
                GBased* u = unit(group, slot);
                u->speed = INT32_MAX / 2;
                u->heading = 0x8000;
                MoveGroundUnit(u, to, 0, to);
                EXPECT_LE(u->speed, 3 * S / 2) << from << " to " << to;
            }
        }
    }
}

TEST_F(DriveTest, APeersFiringTurretsFireFromTheirMuzzles) {
    InitWeaponLists();
    LoadWeaponTypeShapes(WEAPON_TYPE_CANNON);
    Group* group = makeGroup({TANK}, DRIVING);
    GBased* tank = unit(group, 0);
    tank->heading = 0x2000;
    tank->pitch = 0x0400;
    tank->roll = 0x0200;
    Turret& turret = tank->turrets[0];
    turret.launchOffset = IntVector{512, -768, 2560};
    turret.pitch = 0x0100;
    turret.heading = 0x2100;
    turret.turretFlags = TURRET_FIRING;
    const int before = CountLiveWeapons();
    FireRemoteUnitTurrets(tank);
    EXPECT_EQ(CountLiveWeapons(), before + 1);
    EXPECT_EQ(turret.turretFlags & TURRET_FIRING, 0);
    // The offset turned by heading (about y), then pitch (x), then roll (z).
    const double h = 0x2000 * M_PI / 0x8000, p = 0x0400 * M_PI / 0x8000, r = 0x0200 * M_PI / 0x8000;
    double v[3] = {512, -768, 2560};
    // A turn by `angle` in the plane of axes a and b (a heading of 0x4000
    // takes +z to +x).
    const auto turn = [&v](int a, int b, double angle) {
        const double va = v[a], vb = v[b];
        v[a] = va * std::cos(angle) + vb * std::sin(angle);
        v[b] = -va * std::sin(angle) + vb * std::cos(angle);
    };
    turn(0, 1, r);  // M = Y(h) X(p) Z(r): the last rotation acts first
    turn(1, 2, p);
    turn(0, 2, h);
    EXPECT_NEAR(turret.position.x - tank->pos.x, v[0], 4.0);
    EXPECT_NEAR(turret.position.y - tank->pos.y, v[1], 4.0);
    EXPECT_NEAR(turret.position.z - tank->pos.z, v[2], 4.0);
    // Nothing fires a second time.
    FireRemoteUnitTurrets(tank);
    EXPECT_EQ(CountLiveWeapons(), before + 1);
}

TEST_F(DriveTest, AStaticTargetThatIsGoneStopsTheProgram) {
    Group* group = makeGroup({TANK}, ATTACKING_STATICS);
    group->battleTargetKind = BATTLE_STATIC;
    group->battleTarget = 31000;
    GBased* tank = unit(group, 0);
    ThrowingFatalScope fatal;
    EXPECT_FATAL(MoveGroundUnit(tank, tank->pos.x, 0, tank->pos.z + 1000), "Null static");
}

}  // namespace
