// The turret AI of ground units over the real unit, group, flight and weapon
// stores: the traverse and rounds shown on the shape, the reload and sighting
// delays, the air search's lock call, the main turret's turn, the shot and
// what a shot uses, and the mounts that have nothing to aim at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/turretai.h"
#include "ai/sensors.h"
#include "ai/turrets.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/gbdrive.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr int TANK = 0;  // one CANNON mount
constexpr int SAM = 6;   // one missile mount (weapon 54, kind TURRET_SAM)
constexpr int SAM_WEAPON = 54;

class TurretTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        ResetTurretTypes();
        for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) TurretTypes[kind].kind = static_cast<std::uint8_t>(kind);
        AllocGBVTypes(68);
        defineType(TANK, "tank", GBV_SURFACE_TO_SURFACE, WEAPON_TYPE_CANNON);
        defineType(SAM, "sam", GBV_SURFACE_TO_AIR, SAM_WEAPON);
        AllocGBasedTable();
        AllocGBaseds();
        AllocGroupStore(max_groups);
        InitWeaponLists();
        LoadWeaponTypeShapes(WEAPON_TYPE_CANNON);
        LoadWeaponTypeShapes(SAM_WEAPON);
        FrameTicks = 1;
        Fake.everyoneEnemies = true;
        std::memset(&planeRow, 0, sizeof planeRow);
        planeRow.radarCrossSection = 1.0f;
        Fake.calls.clear();
    }
    void TearDown() override {
        InitWeaponLists();
        FreeGBasedStore();
        FreeGroupRoutes();
        FreeGroupStore();
        FreeGBVTypes();
        WorldTest::TearDown();
    }
    static void defineType(int row, const char* name, std::uint8_t role, int weapon) {
        GBVType& type = GBVTypes[row];
        std::strcpy(type.name, name);
        type.role = role;
        type.detectRange = 20;  // 20 x cross-section 1 x 1854 m
        type.turretCount = 1;
        type.turretTemplates = AllocTurrets(1);
        type.turretTemplates[0].weaponType = static_cast<std::uint8_t>(weapon);
        type.turretTemplates[0].turretKind = GetTurretTypeFromWeaponType(weapon);
    }
    // One standing unit of the type in a group of its own, allegiance 0, at
    // the world's middle, heading north, its mount loaded with `rounds`.
    GBased* makeUnit(int type, std::uint8_t mode, std::int16_t rounds = 4) {
        const std::int16_t id = numGroups++;
        Group* group = GroupSlots[id];
        group->id = id;
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->active = 1;
        group->mode = group->prevMode = mode;
        group->kind = type == SAM ? OBJECT_SAM : OBJECT_GBASED;
        for (ObjectId& member : group->members) member = -1;
        const ObjectId unitId = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased);
        CreateGBased(unitId, type, 0, 0);
        GBased* unit = GetGBased(unitId);
        unit->group = id;
        unit->formationSlot = 0;
        unit->mode = mode;
        // High above the terrain's highest tops: the line of sight needs no world.
        unit->pos = IntVector{0x4000000, -2300 * 256, 0x4000000};
        unit->turrets[0].rounds = rounds;
        unit->turrets[0].target = -1;
        group->members[0] = unitId;
        group->memberCount = 1;
        return unit;
    }
    // An enemy (allegiance 1) flight of one plane `metres` north of the unit, 1000 m above it.
    Plane* makeEnemy(const GBased* unit, double metres) {
        Plane* plane = makePlane(0, 2, 1);
        plane->typeRow = &planeRow;
        plane->pos = IntVector{unit->pos.x, static_cast<std::int32_t>(unit->pos.y - 1000 * METRES_TO_WORLD_UNITS),
                               static_cast<std::int32_t>(unit->pos.z + metres * METRES_TO_WORLD_UNITS)};
        plane->fmPosition = Vector3{plane->pos.z * WORLD_UNITS_TO_METRES, plane->pos.x * WORLD_UNITS_TO_METRES,
                                    plane->pos.y * WORLD_UNITS_TO_METRES};
        Flight* flight = makeFlight({0}, 1);
        flight->pos[0] = plane->pos.z * WORLD_UNITS_TO_METRES;
        flight->pos[1] = plane->pos.x * WORLD_UNITS_TO_METRES;
        flight->pos[2] = plane->pos.y * WORLD_UNITS_TO_METRES;
        return plane;
    }
    std::vector<int> sequencesShown(const GBased* unit) const {
        std::vector<int> out;
        const std::string prefix = "ssRunSequence " + std::to_string(unit->shape) + " ";
        for (const std::string& call : Fake.callsStartingWith(prefix)) out.push_back(std::stoi(call.substr(prefix.size())));
        return out;
    }
    PlaneTypeData planeRow{};
};

TEST_F(TurretTest, TheMainTurretsTraverseIsShownUnsignedInSeventyTwoSteps) {
    GBased* tank = makeUnit(TANK, WAITING, 0);
    tank->heading = 0x1000;
    struct Case {
        Angle relative;
        int sequence;
    };
    for (const Case c : {Case{0, 3}, Case{0x8000, 39}, Case{0xFFFF, 74}, Case{0x4000, 21}}) {
        Fake.calls.clear();
        tank->turrets[0].heading = static_cast<Angle>(tank->heading + c.relative);
        UpdateTurret(tank->id, 0);
        EXPECT_EQ(sequencesShown(tank), std::vector<int>{c.sequence}) << c.relative;
        EXPECT_EQ(tank->turrets[0].target, -1) << "no rounds: no target";
    }
}

TEST_F(TurretTest, TheRoundsLeftOfALauncherAreShown) {
    GBased* sam = makeUnit(SAM, WAITING);
    struct Case {
        std::int16_t rounds;
        std::vector<int> sequences;
    };
    for (const Case& c : {Case{0, {79, 75}}, Case{1, {80}}, Case{9, {88}}, Case{10, {}}}) {
        Fake.calls.clear();
        sam->turrets[0].rounds = c.rounds;
        SetTurretShapeSequence(sam->id, 0);
        EXPECT_EQ(sequencesShown(sam), c.sequences) << c.rounds;
    }
    // A gun mount shows nothing; neither does a mount the unit lacks.
    GBased* tank = makeUnit(TANK, WAITING, 0);
    Fake.calls.clear();
    SetTurretShapeSequence(tank->id, 0);
    SetTurretShapeSequence(sam->id, 1);
    SetTurretShapeSequence(sam->id, -1);
    EXPECT_TRUE(Fake.calls.empty());
}

TEST_F(TurretTest, AMountOutsideTheUnitsOrOfADestroyedUnitDoesNothing) {
    GBased* sam = makeUnit(SAM, WAITING);
    Fake.calls.clear();
    UpdateTurret(sam->id, 1);
    UpdateTurret(sam->id, -1);
    UpdateTurret(static_cast<ObjectId>(sam->id + 1), 0);
    sam->status |= GBASED_DESTROYED;
    UpdateTurret(sam->id, 0);
    EXPECT_TRUE(Fake.calls.empty());
    EXPECT_EQ(sam->turrets[0].reload, 0);
}

TEST_F(TurretTest, TheReloadCountSaturates) {
    GBased* sam = makeUnit(SAM, WAITING);
    TurretTypes[TURRET_SAM].reloadTime = 32767;
    sam->turrets[0].reload = 32760;
    FrameTicks = 20;
    for (int i = 0; i < 3; ++i) UpdateTurret(sam->id, 0);
    EXPECT_EQ(sam->turrets[0].reload, 32767) << "held at the top, not wrapped below the reload time";
}

TEST_F(TurretTest, ASamLocksWaitsItsSightingDelayTurnsAndFires) {
    GBased* sam = makeUnit(SAM, WAITING, 2);
    sam->turrets[0].heading = sam->heading = 0x8000;  // the plane is behind it
    TurretTypes[TURRET_SAM].sightToFiringDelay = 2;    // 100 ticks
    TurretTypes[TURRET_SAM].reloadTime = 30;
    Plane* plane = makeEnemy(sam, 5000.0);
    sam->turrets[0].reload = 30;
    UpdateTurret(sam->id, 0);
    ASSERT_EQ(sam->turrets[0].target, plane->id);
    EXPECT_EQ(sam->mode, ATTACKING_PLANES);
    EXPECT_EQ(sam->turrets[0].aimDelay, 99) << "the 100 ticks of sighting delay start running at once";
    const std::vector<std::string> lock = Fake.callsStartingWith("radio 274");
    ASSERT_EQ(lock.size(), 1u);
    // Sender the unit (class GBASED), receiver the plane, parameter 1 the unit.
    EXPECT_EQ(lock[0].rfind("radio 274 m:1," + std::to_string(sam->id) + ",0,0," + std::to_string(sam->id), 0), 0u)
        << lock[0];
    const int before = CountLiveWeapons();
    int updates = 0;
    for (; sam->turrets[0].aimDelay > 0 && updates < 200; ++updates) UpdateTurret(sam->id, 0);
    EXPECT_EQ(updates, 99);
    // Half a turn at 910 a step: 36 steps of turning, no shot before it is aligned.
    std::vector<Angle> headings;
    while (CountLiveWeapons() == before && headings.size() < 100) {
        UpdateTurret(sam->id, 0);
        headings.push_back(sam->turrets[0].heading);
    }
    ASSERT_EQ(CountLiveWeapons(), before + 1);
    for (std::size_t i = 1; i + 1 < headings.size(); ++i)
        EXPECT_EQ(static_cast<Angle>(headings[i] - headings[i - 1]) == 910 ||
                      static_cast<Angle>(headings[i - 1] - headings[i]) == 910,
                  true);
    EXPECT_EQ(headings.size(), 37u);
    EXPECT_EQ(sam->turrets[0].rounds, 1) << "a missile uses a round";
    EXPECT_EQ(sam->turrets[0].target, -1) << "a SAM mount drops its target after the shot";
    EXPECT_EQ(sam->turrets[0].reload, 0);
    EXPECT_EQ(Fake.callsStartingWith("radio 274").size(), 1u) << "one lock call";
}

TEST_F(TurretTest, APlaneOutOfDetectionOrBeyondTheFarthestRangeIsNotChosen) {
    GBased* sam = makeUnit(SAM, WAITING);
    GBVTypes[SAM].detectRange = 100;  // 185 km of detection
    for (double metres : {92800.0, 40000.0}) {
        ResetPlanes();
        ResetFlightStore();
        Fake.calls.clear();
        makeEnemy(sam, metres);
        UpdateTurret(sam->id, 0);
        EXPECT_EQ(Fake.callsStartingWith("radio 274").size(), metres > 92700.0 ? 0u : 1u) << metres;
    }
    GBVTypes[SAM].detectRange = 1;  // 1854 m
    ResetPlanes();
    ResetFlightStore();
    makeEnemy(sam, 2000.0);
    Fake.calls.clear();
    UpdateTurret(sam->id, 0);
    EXPECT_TRUE(Fake.callsStartingWith("radio 274").empty());
}

TEST_F(TurretTest, AGunNeverRunsOutAndMarksItsBurst) {
    GBased* tank = makeUnit(TANK, WAITING, 1);
    Plane* plane = makeEnemy(tank, 800.0);
    const int before = CountLiveWeapons();
    for (int i = 0; i < 5 && CountLiveWeapons() == before; ++i) UpdateTurret(tank->id, 0);
    ASSERT_EQ(CountLiveWeapons(), before + 1);
    EXPECT_EQ(tank->turrets[0].rounds, 1);
    EXPECT_NE(tank->turrets[0].turretFlags & TURRET_FIRING, 0);
    EXPECT_EQ(tank->turrets[0].target, plane->id) << "a gun keeps its target";
}

TEST_F(TurretTest, ATargetGroupWithoutALiveMemberGivesNoTarget) {
    GBased* tank = makeUnit(TANK, WAITING);
    GBased* truck = makeUnit(TANK, WAITING);
    Group* attackers = GetGroup(tank->group);
    attackers->battleTargetKind = BATTLE_GROUP;
    attackers->battleTarget = truck->group;
    truck->status |= GBASED_DESTROYED;
    EXPECT_EQ(ChooseTurretTarget(tank, 0), 0);
    EXPECT_EQ(tank->turrets[0].target, -1);
    truck->status = 0;
    EXPECT_EQ(ChooseTurretTarget(tank, 0), 1);
    EXPECT_EQ(tank->turrets[0].target, truck->id);
    EXPECT_EQ(tank->mode, ATTACKING_VEHICLES);
}

TEST_F(TurretTest, AnUnknownKindStopsTheProgramWithTheWeaponsName) {
    GBased* sam = makeUnit(SAM, WAITING);
    sam->turrets[0].turretKind = 8;
    ThrowingFatalScope fatal;
    EXPECT_FATAL(ChooseTurretTarget(sam, 0), std::string("Add ") + GetWeaponTypeName(SAM_WEAPON) + " to ChooseTurretTarget");
}

// A SAM mount of an air-defence unit holds its fire at a plane that already
// has a missile coming at it, and fires once the missile is gone.
TEST_F(TurretTest, ASamHoldsItsFireAtAPlaneWithAMissileComing) {
    GBased* sam = makeUnit(SAM, WAITING, 2);
    TurretTypes[TURRET_SAM].sightToFiringDelay = 1;  // 50 ticks
    Plane* plane = makeEnemy(sam, 3000.0);
    sam->turrets[0].heading = sam->heading;
    UpdateTurret(sam->id, 0);
    ASSERT_EQ(sam->turrets[0].target, plane->id);
    Weapon coming{};
    plane->incomingMissile = &coming;
    const int before = CountLiveWeapons();
    for (int i = 0; i < 80; ++i) UpdateTurret(sam->id, 0);
    EXPECT_EQ(CountLiveWeapons(), before) << "no second missile at the plane";
    EXPECT_EQ(sam->turrets[0].rounds, 2);
    EXPECT_EQ(sam->turrets[0].target, plane->id) << "the lock is kept";
    plane->incomingMissile = nullptr;
    UpdateTurret(sam->id, 0);
    EXPECT_EQ(CountLiveWeapons(), before + 1) << "fired once the missile is gone";
    EXPECT_EQ(sam->turrets[0].rounds, 1);
}

// The air search over a crowded sky: the plane it locks is the one a scan of
// every flight slot gives (the nearest live plane without a missile coming,
// within the unit's detection of it and 92.7 km, of an enemy flight whose
// box, set by the flight's position and its leader's type, holds the unit:
// a flight placed outside the box is passed over though its planes are
// near). A gun's scan draws once for every live member of those flights, in
// slot order, and on an even draw passes over the plane a group-mate's main
// turret has: the same draws, the same lock. A flight recorded far off every
// world, whose box still holds the units, is searched too; a unit far from
// every flight finds nothing. The ground units' pass, which indexes the
// flights once, locks the same planes and throws the same dice as searches
// made one by one.
TEST_F(TurretTest, TheAirSearchLocksTheNearestPlaneOfTheFlightsWhoseBoxHoldsTheUnit) {
    const std::uint32_t savedState = RandomState;
    PlaneTypeData bigRow = planeRow;
    bigRow.radarCrossSection = 2.5f;
    PlaneTypeData everywhereRow = planeRow;
    everywhereRow.radarCrossSection = 1.0e6f;  // a box of 4e10 m or more
    std::uint32_t seed = 99;
    auto uniform = [&seed](double span) {
        seed = seed * 1103515245u + 12345u;
        return span * (((seed >> 8) & 0xFFFF) / 65536.0 - 0.5);
    };
    GBased* sam = makeUnit(SAM, WAITING);
    GBased* gun = makeUnit(TANK, WAITING);
    // The gun's group-mate: the gun passes over its main turret's target on
    // an even draw.
    GBased* mate = makeUnit(TANK, WAITING);
    Group* gunGroup = GetGroup(gun->group);
    Group* mateGroup = GetGroup(mate->group);
    mateGroup->members[0] = -1;
    mateGroup->memberCount = 0;
    mate->group = gun->group;
    mate->formationSlot = 1;
    gunGroup->members[1] = mate->id;
    gunGroup->memberCount = 2;
    GBVTypes[SAM].detectRange = 20;  // boxes of 74 km (cross-section 1) and 185 km (2.5)
    GBVTypes[TANK].detectRange = 12;
    TurretTypes[TURRET_SAM].searchDelay = 0;
    TurretTypes[TURRET_CANNON].searchDelay = 0;
    const IntVector centre = sam->pos;
    // 90 flights of one to four planes over 300 km, the planes up to 40 km
    // from their flight's position; some dead, some with a missile coming.
    // Flight 45 is recorded 5e9 m away, its planes among the others; its
    // leader's type gives it a box that holds every unit.
    ObjectId next = 0;
    static Weapon coming{};
    for (int f = 0; f < 90; ++f) {
        const double north = uniform(300000.0), east = uniform(300000.0);
        std::vector<ObjectId> members;
        const int planes = 1 + f % 4;
        for (int i = 0; i < planes; ++i, ++next) {
            Plane* plane = makePlane(next, 2, 1);
            plane->typeRow = f == 45 && i == 0 ? &everywhereRow : f % 3 == 0 ? &bigRow : &planeRow;
            plane->pos = IntVector{centre.x + static_cast<std::int32_t>((east + uniform(80000.0)) * METRES_TO_WORLD_UNITS),
                                   centre.y - static_cast<std::int32_t>(2000 * METRES_TO_WORLD_UNITS),
                                   centre.z + static_cast<std::int32_t>((north + uniform(80000.0)) * METRES_TO_WORLD_UNITS)};
            if (next % 7 == 3) plane->status |= PLANE_DEAD;
            if (next % 5 == 1) plane->incomingMissile = &coming;
            members.push_back(next);
        }
        Flight* flight = makeFlight(members, 1);
        flight->pos[0] = centre.z * WORLD_UNITS_TO_METRES + north;
        flight->pos[1] = centre.x * WORLD_UNITS_TO_METRES + east;
        flight->pos[2] = -2000.0;
        if (f == 45) flight->pos[0] = flight->pos[1] = 5.0e9;
    }
    // A scan of every slot, as the search is defined. A gun makes a draw for
    // each live member of a flight whose box holds it and takes planes with a
    // missile coming; on an even draw it passes over `mateTarget`.
    auto scan = [&](const GBased* unit, bool isGun, ObjectId mateTarget) {
        const double detect = GBVTypes[unit->unitType].detectRange;
        const double ux = unit->pos.x * WORLD_UNITS_TO_METRES, uz = unit->pos.z * WORLD_UNITS_TO_METRES;
        double best = 92700.0;
        ObjectId chosen = -1;
        for (std::int16_t f = 0; f < numflights; ++f) {
            const Flight* flight = GetFlightSlot(f);
            if (!flight || flight->mode == 0 || !flight->active) continue;
            const double box = detect * GetPlane(flight->members[0])->typeRow->radarCrossSection * 2.0 * 1854.0;
            if (std::fabs(flight->pos[1] - ux) > box || std::fabs(flight->pos[0] - uz) > box) continue;
            for (ObjectId member : flight->members) {
                const Plane* plane = GetPlane(member);
                if (!plane || (plane->status & PLANE_DEAD)) continue;
                if (plane->incomingMissile && !isGun) continue;
                const bool checkMate = !isGun || (Random15() & 1) == 0;
                const double dx = plane->pos.x * WORLD_UNITS_TO_METRES - ux, dz = plane->pos.z * WORLD_UNITS_TO_METRES - uz;
                const double range = std::sqrt(dx * dx + dz * dz);
                if (range > best || range > detect * GetPlaneRCS(member) * 1854.0) continue;
                if (checkMate && member == mateTarget) continue;
                best = range;
                chosen = member;
            }
        }
        return chosen;
    };
    // A plane of the far-recorded flight that a battery may lock.
    ObjectId strayPlane = -1;
    for (ObjectId member : GetFlightSlot(45)->members)
        if (const Plane* plane = GetPlane(member); strayPlane == -1 && plane && !(plane->status & PLANE_DEAD) &&
                                                   !plane->incomingMissile)
            strayPlane = member;
    ASSERT_NE(strayPlane, -1);
    int locked = 0, gunLocked = 0, mateTargetKept = 0, mateTargetPassed = 0;
    const int places = 45;
    for (int place = 0; place < places; ++place) {
        // Place 40 is under the far-recorded flight's plane; the four after it
        // lie 1500 km off, away from every flight.
        const double span = place < 40 ? 240000.0 : 0.0;
        const double off = place <= 40 ? 0.0 : 1500000.0 * (place % 2 == 0 ? 1.0 : -1.0);
        IntVector at{centre.x + static_cast<std::int32_t>((uniform(span) + off) * METRES_TO_WORLD_UNITS), centre.y,
                     centre.z + static_cast<std::int32_t>((uniform(span) - off) * METRES_TO_WORLD_UNITS)};
        if (place == 40) {
            at.x = GetPlane(strayPlane)->pos.x;
            at.z = GetPlane(strayPlane)->pos.z;
        }
        sam->pos = gun->pos = at;
        sam->turrets[0].target = -1;
        SetRandomSeed(0x1234 + place);
        ChooseTurretTarget(sam, 0);
        const ObjectId alone = sam->turrets[0].target;
        EXPECT_EQ(alone, scan(sam, false, -1)) << "place " << place;
        locked += alone != -1 && place < 40;
        if (place == 40) EXPECT_EQ(alone, strayPlane) << "the far-recorded flight is searched";
        // The gun, from the dice the battery left (it throws none): its
        // group-mate holds the plane it would take otherwise.
        const std::uint32_t diceBefore = RandomState;
        mate->turrets[0].target = -1;
        const ObjectId nearest = scan(gun, true, -1);
        mate->turrets[0].target = nearest;
        RandomState = diceBefore;
        const ObjectId expected = scan(gun, true, nearest);
        const std::uint32_t diceExpected = RandomState;
        RandomState = diceBefore;
        gun->turrets[0].target = -1;
        ChooseTurretTarget(gun, 0);
        const ObjectId gunAlone = gun->turrets[0].target;
        EXPECT_EQ(gunAlone, expected) << "place " << place;
        EXPECT_EQ(RandomState, diceExpected) << "the gun's draws, place " << place;
        gunLocked += gunAlone != -1;
        if (nearest != -1) ++(expected == nearest ? mateTargetKept : mateTargetPassed);
        if (place > 40) EXPECT_EQ(alone, -1) << "nothing in reach, place " << place;
        // The same searches inside one pass: the same locks, the same dice.
        sam->turrets[0].target = gun->turrets[0].target = -1;
        SetRandomSeed(0x1234 + place);
        {
            const TurretSearchPass pass;
            ChooseTurretTarget(sam, 0);
            ChooseTurretTarget(gun, 0);
        }
        EXPECT_EQ(sam->turrets[0].target, alone) << "place " << place;
        EXPECT_EQ(gun->turrets[0].target, gunAlone) << "place " << place;
        EXPECT_EQ(RandomState, diceExpected) << "the gun's draws in a pass, place " << place;
    }
    EXPECT_GT(locked, 10) << "the sky is crowded enough to lock often";
    EXPECT_LT(locked, 40) << "and some places see nothing";
    EXPECT_GT(gunLocked, 5);
    EXPECT_GT(mateTargetKept, 0) << "an odd draw lets the gun take its mate's target";
    EXPECT_GT(mateTargetPassed, 0) << "an even draw passes it over";
    RandomState = savedState;
}

}  // namespace

