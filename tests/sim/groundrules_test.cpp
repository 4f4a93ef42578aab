// Ground combat rules: the rule rows, the abstract fight exchange, ranges,
// static targets, long-range fire, line of fire and the sides' known groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/turrets.h"
#include "ai/zones.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/vecmath.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/sim/worldbytes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Unit types of the tests.
constexpr int GUN = 0;       // a shell turret: fires at the ground
constexpr int FLAK = 1;      // a cannon: engages aircraft only
constexpr int ROCKETS = 2;   // a long-range launcher
constexpr int TRUCK = 3;     // unarmed
constexpr int FRIGATE = 40;  // a ship with a shell turret

constexpr std::uint8_t US = 0, THEM = 5;

// Fixture whose SetUp rebuilds every store the ground rules read, so each test starts from empty
// groups, units, zones, formations and known-group lists. Tests that need several independent
// worlds in one body call TearDown then SetUp by hand.
class GroundRulesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        ResetTurretTypes();
        // Every turret kind gets its own index as kind and 10 starting rounds, so each unit made
        // later has rounds to spend; the long-range test counts them down to zero.
        for (int k = 0; k < NUM_TURRET_KINDS; ++k) {
            TurretTypes[k].kind = static_cast<std::uint8_t>(k);
            TurretTypes[k].initRounds = 10;
        }
        // Rows run from 0 to 67, so the frigate row 40 exists. Rows not defined below stay as
        // AllocGBVTypes leaves them.
        AllocGBVTypes(68);
        defineType(GUN, "gun", GBV_SURFACE_TO_SURFACE, {77});
        defineType(FLAK, "flak", GBV_SURFACE_TO_SURFACE, {1});
        // Weapon 58 is the launcher whose hitPercent the long-range test raises to 100 and then
        // restores.
        defineType(ROCKETS, "rockets", GBV_SURFACE_TO_SURFACE, {58});
        defineType(TRUCK, "truck", GBV_UNARMED, {});
        defineType(FRIGATE, "frigate", GBV_ALL_ROLES, {77});
        AllocGBasedTable();
        AllocGBaseds();
        // Every slot up to max_groups is counted as in use, while the fixture's own counter
        // restarts at 0. Ids are therefore handed out 0, 1, 2… in creation order, which the fatal
        // messages naming group 0 and group 1 depend on.
        AllocGroupStore(max_groups);
        numGroups = max_groups;
        groups = 0;
        InitZones();
        std::memset(Formations, 0, sizeof Formations);
        FormationCount = 0;
        Fake.everyoneEnemies = true;  // allegiances US and THEM are enemies, a group is its own ally
        // A countdown of 0 lets the next abstract-fight run do an exchange at once. The countdown
        // test sets it to 2 to see two runs pass first.
        AbstractFightCountdown = 0;
        ResetKnownGroups();
        Fake.calls.clear();
    }
    // Frees the stores in the reverse order of SetUp. It also unhooks the target areas and marks
    // every grid cell -1, so a static-target test's tables never reach the next test.
    void TearDown() override {
        FreeGBasedStore();
        FreeGroupRoutes();
        FreeGroupStore();
        FreeGBVTypes();
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        for (auto& column : TargetGrid)
            for (std::int16_t& cell : column) cell = -1;
        WorldTest::TearDown();
    }
    // Fills one type row: name, role, a fixed top speed of 40 and one turret template per weapon.
    // Each template's turret kind comes from GetTurretTypeFromWeaponType. A type with no weapons
    // gets a turret count of 0 and no template allocation.
    void defineType(int row, const char* name, std::uint8_t role, std::vector<int> weapons) {
        GBVType& type = GBVTypes[row];
        std::strcpy(type.name, name);
        type.role = role;
        type.maxSpeed = 40;
        type.turretCount = static_cast<std::uint8_t>(weapons.size());
        if (!weapons.empty()) type.turretTemplates = AllocTurrets(static_cast<int>(weapons.size()));
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            type.turretTemplates[i].weaponType = static_cast<std::uint8_t>(weapons[i]);
            type.turretTemplates[i].turretKind = GetTurretTypeFromWeaponType(weapons[i]);
        }
    }
    // A group of n units of one type at 8-foot position (x, z).
    Group* makeGroup(int unitType, int n, std::uint8_t allegiance, std::int32_t x, std::int32_t z, bool active = false) {
        // The fixture counter gives the id, so the first group made in a test is always group 0.
        const std::int16_t id = groups++;
        Group* group = GroupSlots[id];
        group->id = id;
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->allegiance = allegiance;
        group->active = active ? 1 : 0;
        group->mode = DRIVING;
        group->prevMode = WAITING;
        group->formation = COLUMN;
        // Only the frigate row makes a ship group. GroupInRange gives ships the wider square
        // tested in the range cases.
        group->kind = unitType == FRIGATE ? OBJECT_SHIP : OBJECT_GBASED;
        group->lightsOn = 1;
        place(group, x, z);
        // Every member slot is cleared to -1 before the first n are filled, so slots past
        // memberCount hold no unit.
        for (ObjectId& member : group->members) member = -1;
        for (int i = 0; i < n; ++i) {
            // Unit ids follow numGBased, so the units of the first group take GBased slots 0…n-1
            // and the next group's follow. The exchange test finds the enemy's units at slot c.own
            // + i on this basis.
            const ObjectId unitId = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased);
            CreateGBased(unitId, unitType, allegiance, 0);
            GBased* unit = GetGBased(unitId);
            unit->group = id;
            unit->formationSlot = static_cast<std::uint8_t>(i);
            // Unit positions are 256 times the group's 8-foot position. For example, x = 1000
            // gives 256000.
            unit->pos = IntVector{x * 256, 0, z * 256};
            unit->speed = 0;
            group->members[i] = unitId;
        }
        group->memberCount = static_cast<std::int16_t>(n);
        return group;
    }
    // Half a unit inside, so the metres convert back to the same 8-foot unit.
    static void place(Group* group, std::int32_t x, std::int32_t z) {
        group->pos[0] = x;
        group->pos[2] = z;
        // The metres vector is stored with its axes swapped: index 0 takes z and index 1 takes x.
        // The flight test fills a flight's metres in the same layout.
        group->posMetres[0] = (z + 0.5) * EIGHT_FEET_IN_METRES;
        group->posMetres[1] = (x + 0.5) * EIGHT_FEET_IN_METRES;
    }
    // Files every group made so far into the zones and swaps the zone buffers. The seek and join
    // rules find neighbours through these zones, so a group made after filing (as in the ship
    // test) is only seen after another call.
    void fileGroups() {
        for (std::int16_t g = 0; g < groups; ++g) ZoneGroup(g);
        SwapGroupZones();
    }
    std::int16_t groups = 0;
};

// ---- the rule rows ----

TEST_F(GroundRulesTest, EachModeRunsItsRowOfRules) {
    const std::vector<std::vector<GroupRule>> expected = {
        {},
        {RuleSeekEnemyGroup, RuleJoinAlliedFight, RuleStop},
        {RuleContinueFight, RuleStop},
        {RuleSeekEnemyGroup, RuleStop},
        {RuleStop},
        {RuleLongRangeFire, RuleStop},
        {RuleLongRangeFire, RuleContinueFight, RuleStop},
        {RuleContinueFight, RuleStop},
        {RuleSeekEnemyGroup, RuleJoinAlliedFight, RuleStop},
        {RuleStop},
        {RuleLongRangeFire, RuleSeekEnemyGroup, RuleContinueFight, RuleJoinAlliedFight, RuleStop},
        {RuleSeekEnemyGroup, RuleSeekAircraft, RuleStop},
        {RuleRetreat, RuleStop},
        {RuleStop},
        {RuleContinueAbstractFight, RuleStop},
        {RuleStop},
        {RuleDefendStatic, RuleStop},
    };
    // The expected list has 17 rows, one per mode from 0 to 16, with row 0 empty.
    ASSERT_EQ(static_cast<int>(expected.size()), GROUP_RULE_ROWS);
    for (int mode = 0; mode < GROUP_RULE_ROWS; ++mode) {
        std::vector<GroupRule> row;
        for (GroupRule rule : GroupRuleTable[mode])
            if (rule) row.push_back(rule);
        EXPECT_EQ(row, expected[mode]) << "mode " << mode;
        for (std::size_t i = row.size(); i < MAX_GROUP_RULES; ++i) EXPECT_EQ(GroupRuleTable[mode][i], nullptr);
    }
    // Every row ends with the rule that always decides.
    Group* group = makeGroup(TRUCK, 1, US, 1000, 1000);
    // RuleStop returns 1, which ends a row. RuleSeekAircraft returns 0 here, so a row would go on
    // past it.
    EXPECT_EQ(RuleStop(group), 1);
    EXPECT_EQ(RuleSeekAircraft(group), 0);
}

// Records which stub rules ran and in what order.
std::vector<std::string> ruleLog;
// Returns 0, so RunGroupRules goes on to the next rule in the row.
int decline(Group*) {
    ruleLog.push_back("decline");
    return 0;
}
// Returns 7, not 1: any nonzero result stops the row.
int decide(Group*) {
    ruleLog.push_back("decide");
    return 7;
}
// Placed after a deciding rule. If it shows up in the log, the row did not stop.
int never(Group*) {
    ruleLog.push_back("never");
    return 1;
}

TEST_F(GroundRulesTest, RulesRunInOrderUntilOneDecidesAndSetTheWeaponFlags) {
    Group* group = makeGroup(FLAK, 2, US, 1000, 1000);
    group->mode = SEARCHING;
    GroupRule saved[MAX_GROUP_RULES];
    // GroupRuleTable is global, so the real SEARCHING row is saved and the stubs are swapped in.
    std::copy(std::begin(GroupRuleTable[SEARCHING]), std::end(GroupRuleTable[SEARCHING]), saved);
    GroupRule trial[MAX_GROUP_RULES] = {decline, decline, decide, never};
    std::copy(std::begin(trial), std::end(trial), GroupRuleTable[SEARCHING]);
    ruleLog.clear();
    RunGroupRules(group->id);
    // The row is restored before any expectation, so a failure cannot leave the stubs in place for
    // later tests.
    std::copy(std::begin(saved), std::end(saved), GroupRuleTable[SEARCHING]);
    EXPECT_EQ(ruleLog, (std::vector<std::string>{"decline", "decline", "decide"}));
    // RunGroupRules sets the weapon flags from the group before the rules run: a FLAK group has
    // anti-air but no ground attack.
    EXPECT_EQ(RuleGroupAntiAir, 1);
    EXPECT_EQ(RuleGroupGroundAttack, 0);
}

TEST_F(GroundRulesTest, RunGroupRulesFatalMessages) {
    Group* group = makeGroup(GUN, 1, US, 1000, 1000);
    // Mode 17 is one past the last of the 17 rows, so no rule row exists for it.
    group->mode = 17;
    EXPECT_FATAL(RunGroupRules(group->id), "Rules for 17 mode failed");
    // With no members the group is refused before its rules run. The message names group 0, the
    // first id the fixture hands out.
    group->memberCount = 0;
    EXPECT_FATAL(RunGroupRules(group->id), "Empty group 0");
    EXPECT_FATAL(RunGroupRules(-1), "Null group -1");
    // Ids below 0 or above max_groups are refused. The message prints max_groups + 1 as 401.
    EXPECT_FATAL(RunGroupRules(max_groups + 1), "Null group 401");
}

TEST_F(GroundRulesTest, SeekingPlanesRunsNothingButStop) {
    Group* group = makeGroup(GUN, 3, US, 1000, 1000);
    // An armed enemy about 100 units away on each axis, well inside seeking range.
    Group* enemy = makeGroup(GUN, 3, THEM, 1100, 1100);
    fileGroups();
    // In SEEKING_PLANES only RuleStop runs, so neither the target nor the mode changes.
    group->mode = SEEKING_PLANES;
    RunGroupRules(group->id);
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(group->mode, SEEKING_PLANES);
    group->mode = DRIVING;  // the same meeting in DRIVING starts a fight
    RunGroupRules(group->id);
    EXPECT_EQ(group->battleTarget, enemy->id);
    EXPECT_EQ(group->mode, ATTACKING_VEHICLES);
}

// ---- seeking and joining fights ----

TEST_F(GroundRulesTest, SeekEnemyTakesTheFirstArmedEnemyInRangeOfTheSameState) {
    struct Case {
        const char* what;
        int enemyType;
        std::int32_t dx;
        bool enemyActive;
        std::uint8_t enemyAllegiance;
        bool engages;
    };
    // A group about two tiles (2 × 2048 units) off on x is engaged, while three tiles off is not.
    // Flak-only enemies, enemies in the other active state and allies are passed over.
    const Case cases[] = {
        {"armed enemy two tiles away", GUN, 2 * 2048, false, THEM, true},
        {"three tiles away", GUN, 3 * 2048, false, THEM, false},
        {"no ground-attack weapons", FLAK, 100, false, THEM, false},
        {"the other state", GUN, 100, true, THEM, false},
        {"an ally", GUN, 100, false, US, false},
    };
    for (const Case& c : cases) {
        TearDown();  // each case on fresh stores
        SetUp();
        Group* group = makeGroup(GUN, 2, US, 20480, 20480);
        // The other group lies dx units east on the same z. Its active flag differs from ours only
        // in the "other state" case.
        Group* other = makeGroup(c.enemyType, 2, c.enemyAllegiance, 20480 + c.dx, 20480, c.enemyActive);
        fileGroups();
        // Daylight 0 means night: on engaging, the group turns its lights off.
        Fake.daylight = 0;
        Fake.calls.clear();
        RunGroupRules(group->id);
        EXPECT_EQ(group->battleTarget == other->id, c.engages) << c.what;
        if (c.engages) {
            EXPECT_EQ(group->battleTargetKind, BATTLE_GROUP);
            EXPECT_EQ(group->mode, ATTACKING_VEHICLES);
            // The mode before the fight is kept in prevMode, so ending the fight can return to it.
            EXPECT_EQ(group->prevMode, DRIVING);
            // battlePos takes the enemy's 8-foot position, here 20480 + dx on x.
            EXPECT_EQ(group->battlePos[0], 20480 + c.dx);
            EXPECT_EQ(group->battlePos[2], 20480);
            EXPECT_EQ(group->lightsOn, 0) << "at night the lights go off";
        } else {
            EXPECT_EQ(group->mode, DRIVING) << c.what;
        }
    }
}

TEST_F(GroundRulesTest, ShipsSeekOnlyShips) {
    Group* ship = makeGroup(FRIGATE, 1, US, 20480, 20480);
    ship->mode = SAILING;
    // A land group about 100 units off is not sought by a ship.
    makeGroup(GUN, 2, THEM, 20580, 20480);
    fileGroups();
    RunGroupRules(ship->id);
    EXPECT_EQ(ship->battleTarget, -1);
    Group* enemyShip = makeGroup(FRIGATE, 1, THEM, 20480 + 4 * 2048, 20480);  // in a ship's wider square
    // Filed again so the zones hold the new ship. Four tiles is beyond a land group's reach but
    // inside a ship's doubled square.
    fileGroups();
    RunGroupRules(ship->id);
    EXPECT_EQ(ship->battleTarget, enemyShip->id);
}

TEST_F(GroundRulesTest, AirDefenceGroupJoinsAnAlliedFightOnly) {
    Group* flak = makeGroup(FLAK, 2, US, 20480, 20480);
    Group* enemy = makeGroup(GUN, 3, THEM, 20600, 20480);
    Group* ally = makeGroup(GUN, 3, US, 20500, 20480);
    fileGroups();
    RunGroupRules(flak->id);
    EXPECT_EQ(flak->battleTarget, -1) << "no enemy is sought without ground-attack weapons, and no ally fights yet";
    // Once an ally fights the enemy, the flak group joins that fight and takes the enemy's
    // position as its battle position.
    ally->battleTarget = enemy->id;
    ally->battleTargetKind = BATTLE_GROUP;
    RunGroupRules(flak->id);
    EXPECT_EQ(flak->battleTarget, enemy->id);
    EXPECT_EQ(flak->battleTargetKind, BATTLE_GROUP);
    EXPECT_EQ(flak->mode, ATTACKING_VEHICLES);
    EXPECT_EQ(flak->battlePos[0], 20600);
}

TEST_F(GroundRulesTest, AnAllyOutnumberingItsEnemyIsNotJoined) {
    Group* group = makeGroup(GUN, 2, US, 20480, 20480);
    Group* enemy = makeGroup(GUN, 2, THEM, 20480 + 5 * 2048, 20480);  // beyond this group's reach
    Group* ally = makeGroup(GUN, 3, US, 20500, 20480);
    // The ally has 3 members against the enemy's 2, so it outnumbers its enemy and is not joined.
    ally->battleTarget = enemy->id;
    ally->battleTargetKind = BATTLE_GROUP;
    fileGroups();
    EXPECT_EQ(RuleJoinAlliedFight(group), 0);
    enemy->memberCount = 3;  // now the ally does not outnumber it
    EXPECT_EQ(RuleJoinAlliedFight(group), 1);
    EXPECT_EQ(group->battleTarget, enemy->id);
    // After filing, the group's zoneX is changed, so the zone lookup in the join rule fails with a
    // fatal.
    group->zoneX = 13;
    EXPECT_FATAL(RuleJoinAlliedFight(group), "Zone failed");
}

// ---- keeping a fight going ----

TEST_F(GroundRulesTest, ContinueFightEndsWhenTheEnemyIsGoneOrOutOfRange) {
    // Both groups are active, so the real fight rule runs and the abstract one leaves them alone.
    Group* group = makeGroup(GUN, 2, US, 20480, 20480, true);
    Group* enemy = makeGroup(GUN, 2, THEM, 20580, 20480, true);
    group->mode = ATTACKING_VEHICLES;
    group->prevMode = SEARCHING;
    group->battleTarget = enemy->id;
    group->battleTargetKind = BATTLE_GROUP;
    // About 100 units apart: the fight goes on, and the battle position follows the enemy.
    RunGroupRules(group->id);
    EXPECT_EQ(group->mode, ATTACKING_VEHICLES) << "in range: the fight goes on";
    EXPECT_EQ(group->battlePos[0], 20580);
    // The enemy is moved three tiles away on x, outside range. The fight is then cleared, the mode
    // returns to prevMode (SEARCHING), and the lights come back on even at night.
    place(enemy, 20480 + 3 * 2048, 20480);
    Fake.daylight = 0;
    group->lightsOn = 0;
    RunGroupRules(group->id);
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(group->battleTargetKind, BATTLE_NONE);
    EXPECT_EQ(group->mode, SEARCHING);
    EXPECT_EQ(group->lightsOn, 1);

    // A target without members: back to the previous mode in ATTACKING_VEHICLES only.
    for (std::uint8_t mode : {ATTACKING_VEHICLES, ATTACKING_STATICS}) {
        group->mode = mode;
        group->prevMode = DRIVING;
        group->battleTarget = enemy->id;
        group->battleTargetKind = BATTLE_GROUP;
        // A target with no members ends the fight and the rule returns 0, so the rules after it in
        // the row still run. Only ATTACKING_VEHICLES goes back to prevMode; ATTACKING_STATICS
        // keeps its mode.
        enemy->memberCount = 0;
        EXPECT_EQ(RuleContinueFight(group), 0);
        EXPECT_EQ(group->battleTarget, -1);
        EXPECT_EQ(group->mode, mode == ATTACKING_VEHICLES ? DRIVING : ATTACKING_STATICS);
    }
}

TEST_F(GroundRulesTest, AbstractFightsExchangeWhenTheSharedCountdownRunsOut) {
    Group* group = makeGroup(GUN, 6, US, 20480, 20480);
    // Both groups are inactive by default, so RuleContinueAbstractFight applies to them.
    Group* enemy = makeGroup(GUN, 6, THEM, 20480 + 600, 20480 + 600);
    group->mode = ATTACKING_VEHICLES;
    group->battleTarget = enemy->id;
    group->battleTargetKind = BATTLE_GROUP;
    // The countdown is shared by all abstract fights. The first two runs only count it from 2 down
    // to 0, and the enemy keeps all 6 units.
    AbstractFightCountdown = 2;
    RunGroupRules(group->id);
    RunGroupRules(group->id);
    EXPECT_EQ(AbstractFightCountdown, 0);
    EXPECT_EQ(enemy->memberCount, 6);
    // The run that finds the countdown at 0 does an exchange and reloads the countdown to a value
    // from 40 to 59.
    RunGroupRules(group->id);
    EXPECT_GE(AbstractFightCountdown, 40);
    EXPECT_LE(AbstractFightCountdown, 59);
    // The abstract rule leaves active groups alone.
    group->active = 1;
    EXPECT_EQ(RuleContinueAbstractFight(group), 0);
}

TEST_F(GroundRulesTest, ExchangeKillChanceByDistanceBandAndStrengthColumn) {
    // The kill chance is the distance band plus the strength column plus 1. A unit is killed when
    // the chance is at least the draw Random15() % 10. For 6 against 6 at (600, 600) the chance is
    // 6: draws 0–6 kill and draws 7–9 miss.
    struct Case {
        int own, theirs;
        std::int32_t dx, dz;
        int chance;  // band + column + 1
    };
    // In these cases the column is 2 for an even fight or a lead of 2. It rises to 3 for a lead of
    // 3 and to 4 for a lead of 6, and falls to 1 when 3 behind and to 0 when 5 or 6 behind.
    const Case cases[] = {
        {6, 6, 600, 600, 6},    // band 3, column 2
        {2, 8, 3000, 0, 1},     // band 0, column 0
        {8, 2, 0, 0, 9},        // band 4, column 4
        {5, 2, 1500, -1500, 6}, // a lead of 3: column 3; band 2
        {7, 5, 512, 0, 6},      // a lead of 2 keeps column 2; 512 is not beyond 512: band 3
        {6, 9, 600, 2000, 3},   // band 1 (only 2048 exceeds both), column 1
        {1, 6, -511, 0, 5},     // band 4, column 0
    };
    for (const Case& c : cases) {
        bool seenKill = false, seenMiss = false;
        // Sixty seeds give enough draws to see both a kill and a miss at every chance below 9.
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            TearDown();  // each draw on fresh stores
            SetUp();
            Group* group = makeGroup(GUN, c.own, US, 100000, 100000);
            Group* enemy = makeGroup(GUN, c.theirs, THEM, 100000 + c.dx, 100000 + c.dz);
            group->battleTarget = enemy->id;
            group->battleTargetKind = BATTLE_GROUP;
            // The draw is read, then the same seed is set again, so the exchange's first draw
            // equals the value the test predicted from.
            SetRandomSeed(seed);
            const int draw = Random15() % 10;
            SetRandomSeed(seed);
            AbstractFightExchange(group, enemy);
            const bool killed = enemy->memberCount == c.theirs - 1;
            EXPECT_EQ(killed, c.chance >= draw) << c.own << " v " << c.theirs << " draw " << draw;
            (killed ? seenKill : seenMiss) = true;
            if (killed) {
                int freed = 0;
                // The enemy's units follow the own group's c.own units in the GBased slots.
                // Exactly one of them must be marked free after a kill.
                for (int i = 0; i < c.theirs; ++i)
                    if (GBasedSlots[c.own + i]->status & GBASED_FREE) ++freed;
                EXPECT_EQ(freed, 1);
                EXPECT_EQ(GetGBased(enemy->members[c.theirs - 1]), nullptr) << "the removed unit is repacked away";
            }
        }
        // A chance of 9 kills at every draw.
        EXPECT_TRUE(seenKill);
        // Draws never exceed 9, so a chance of 9 never misses. Every lower chance misses at some
        // seed.
        EXPECT_EQ(seenMiss, c.chance < 9);
    }
}

TEST_F(GroundRulesTest, WipingOutTheEnemyEndsBothFights) {
    Group* group = makeGroup(GUN, 8, US, 100000, 100000);
    Group* enemy = makeGroup(GUN, 1, THEM, 100000, 100000);
    group->mode = ATTACKING_VEHICLES;
    group->battleTarget = enemy->id;
    group->battleTargetKind = BATTLE_GROUP;
    enemy->battleTarget = group->id;
    enemy->battleTargetKind = BATTLE_GROUP;
    // Side 2 knows the enemy before the fight, so the test can check that wiping the enemy out
    // also removes it from that side's list.
    AddKnownGroup(2, enemy->id);
    AbstractFightExchange(group, enemy);  // chance 9: every draw kills
    EXPECT_EQ(enemy->memberCount, 0);
    EXPECT_EQ(enemy->battleTarget, -1);
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(group->mode, DRIVING);
    EXPECT_EQ(IsGroupKnownToSide(2, enemy->id), 0);
    // The emptied enemy has no lead unit, so a second exchange stops, naming group 1.
    EXPECT_FATAL(AbstractFightExchange(group, enemy), "Null lead GBased group 1");
    // With our own lead freed too, the message names group 0, so the attacker's lead is checked
    // before the target's.
    GBasedSlots[0]->status = GBASED_FREE;
    EXPECT_FATAL(AbstractFightExchange(group, enemy), "Null lead GBased group 0");
}

TEST_F(GroundRulesTest, FlightTargetFollowedWithinEightSquaredTiles) {
    // The group sits 5 units inside tile (10, 10).
    Group* group = makeGroup(GUN, 2, US, 10 * 2048 + 5, 10 * 2048 + 5, true);
    group->mode = ATTACKING_VEHICLES;
    group->prevMode = DRIVING;
    Flight* flight = makeFlight({});
    // Places the flight 100.5 units into tile (tx, tz) and 1000.5 units up (negative y), using the
    // same swapped metres layout as the groups. The battle position then truncates to tile × 2048
    // + 100 and −1000.
    const auto flightAtTiles = [flight](int tx, int tz) {
        flight->pos[1] = (tx * 2048 + 100.5) * EIGHT_FEET_IN_METRES;
        flight->pos[0] = (tz * 2048 + 100.5) * EIGHT_FEET_IN_METRES;
        flight->pos[2] = -1000.5 * EIGHT_FEET_IN_METRES;
    };
    struct Case {
        int tx, tz;
        int result;
    };
    // The listed numbers are squared tile distances. For (12, 12): 2² + 2² = 8, which is kept. For
    // (13, 10): 3² + 0² = 9, which is dropped. So a flight is followed while the squared distance
    // is at most 8.
    const Case cases[] = {{12, 12, 1}, {8, 12, 1}, {11, 12, 1}, {13, 10, 0}, {10, 7, 0}};  // 8, 8, 5, 9, 9
    // RuleContinueFight is called directly here, so the ground-attack flag that RunGroupRules
    // would set from the group's weapons is set by hand.
    RuleGroupGroundAttack = 1;
    for (const Case& c : cases) {
        // Each case restarts the fight, because a dropped case clears the target and sets the mode
        // back to DRIVING.
        group->prevMode = DRIVING;
        group->battleTarget = flight->id;
        group->battleTargetKind = BATTLE_FLIGHT;
        group->mode = ATTACKING_VEHICLES;
        flightAtTiles(c.tx, c.tz);
        EXPECT_EQ(RuleContinueFight(group), c.result) << c.tx << "," << c.tz;
        if (c.result) {
            EXPECT_EQ(group->battlePos[0], c.tx * 2048 + 100);
            EXPECT_EQ(group->battlePos[1], -1000);
            EXPECT_EQ(group->battlePos[2], c.tz * 2048 + 100);
        } else {
            EXPECT_EQ(group->battleTargetKind, BATTLE_NONE);
            EXPECT_EQ(group->mode, DRIVING);
        }
    }
}

// ---- ranges ----

TEST_F(GroundRulesTest, GroupInRangeSquareEdges) {
    struct Case {
        const char* what;
        int tile;     // this group's tile on both axes
        bool ship;
        int range;
        std::int32_t x, z;  // the other group's position
        int expected;
    };
    // One tile is 2048 units of 8 feet.
    const std::int32_t T = 2048;
    // The square for range r at tile t spans x from (t−r)·2048 inclusive to (t+r+1)·2048
    // exclusive. On z it spans the same bounds, but the low edge is excluded and the high edge
    // included. At tile 10 with range 1, x runs 18432…24575 and z runs 18433…24576. A ship's range
    // is doubled. Near tile 0 or tile 399 the square is clamped to the map, but the open edge
    // stays open.
    const Case cases[] = {
        {"low x edge included", 10, false, 1, 9 * T, 10 * T + 1, 1},
        {"high x edge excluded", 10, false, 1, 12 * T, 10 * T + 1, 0},
        {"just below the high x edge", 10, false, 1, 12 * T - 1, 10 * T + 1, 1},
        {"low z edge excluded", 10, false, 1, 10 * T, 9 * T, 0},
        {"high z edge included", 10, false, 1, 10 * T, 12 * T, 1},
        {"range 2 reaches two tiles", 10, false, 2, 8 * T, 12 * T + 5, 1},
        {"range 3 reaches three tiles", 10, false, 3, 13 * T + 7, 7 * T + 1, 1},
        {"range 3 stops after three", 10, false, 3, 14 * T, 10 * T, 0},
        {"a ship's range 1 reaches two tiles", 10, true, 1, 8 * T, 13 * T, 1},
        {"a ship's range 1 stops after two", 10, true, 1, 13 * T, 10 * T, 0},
        {"clamped at the map's low edge", 0, false, 2, 0, 1, 1},
        {"the map's low z edge stays excluded", 0, false, 2, 5, 0, 0},
        {"clamped at the map's high edge", 399, false, 3, 399 * T + 5, 400 * T, 1},
        {"the map's high x edge stays excluded", 399, false, 3, 400 * T, 399 * T + 5, 0},
    };
    for (const Case& c : cases) {
        TearDown();  // each case on fresh stores
        SetUp();
        // The group sits 100 units inside its tile on both axes, so only the tile number matters.
        Group* group = makeGroup(c.ship ? FRIGATE : GUN, 1, US, c.tile * T + 100, c.tile * T + 100);
        Group* other = makeGroup(GUN, 1, THEM, c.x, c.z);
        EXPECT_EQ(GroupInRange(group, other, c.range), c.expected) << c.what;
    }
    Group* group = makeGroup(GUN, 1, US, 1000, 1000);
    // Only ranges 1 to 3 are accepted; 0 and 4 stop with a fatal.
    for (int range : {0, 4}) EXPECT_FATAL(GroupInRange(group, group, range), "Range not set");
}

// ---- weapons ----

TEST_F(GroundRulesTest, WeaponFlagsByTurretCategory) {
    struct Case {
        int unitType;
        int antiAir, groundAttack;
    };
    // Turret category decides the flags: the cannon counts as anti-air, the shell turret and the
    // launcher count as ground attack, and the truck has neither.
    const Case cases[] = {{GUN, 0, 1}, {FLAK, 1, 0}, {ROCKETS, 0, 1}, {TRUCK, 0, 0}};
    for (const Case& c : cases) {
        Group* group = makeGroup(c.unitType, 1, US, 1000, 1000);
        EXPECT_EQ(GroupHasAntiAir(group->id), c.antiAir) << c.unitType;
        EXPECT_EQ(GroupHasGroundAttack(group->id), c.groundAttack) << c.unitType;
    }
    // A mixed group has both; a wiped-out group neither.
    Group* mixed = makeGroup(TRUCK, 1, US, 1000, 1000);
    // The mixed group borrows one unit each from a flak group and a gun group. Only the members
    // below memberCount are examined.
    mixed->members[1] = makeGroup(FLAK, 1, US, 1000, 1000)->members[0];
    mixed->members[2] = makeGroup(GUN, 1, US, 1000, 1000)->members[0];
    mixed->memberCount = 3;
    EXPECT_EQ(GroupHasAntiAir(mixed->id) + GroupHasGroundAttack(mixed->id), 2);
    mixed->memberCount = 0;
    EXPECT_EQ(GroupHasAntiAir(mixed->id) + GroupHasGroundAttack(mixed->id), 0);
}

TEST_F(GroundRulesTest, ClearGroupBattleDropsEveryTurretTarget) {
    Group* group = makeGroup(GUN, 3, US, 1000, 1000);
    // A turret target on each member, so the test can see every member's first turret cleared.
    for (int i = 0; i < 3; ++i) GetGBased(group->members[i])->turrets[0].target = 4100;
    group->battleTarget = 3;
    group->battleTargetKind = BATTLE_GROUP;
    group->battlePos[0] = group->battlePos[1] = group->battlePos[2] = 9;
    group->lineOfFire = 1;
    // Clears every member's turret target to -1, resets the target, its kind and the battle
    // position, and drops the line-of-fire flag.
    ClearGroupBattle(group->id);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetGBased(group->members[i])->turrets[0].target, -1);
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(group->battleTargetKind, BATTLE_NONE);
    EXPECT_EQ(group->battlePos[0] | group->battlePos[1] | group->battlePos[2], 0);
    EXPECT_EQ(group->lineOfFire, 0);
}

// AllocRaa(n) returns a shuffled order of 0…n−1 made with exactly 2n calls to Random15. For n = 0
// it returns null, and a negative size is fatal.
TEST_F(GroundRulesTest, AllocRaaIsAPermutationFromTwoDrawsPerExchange) {
    EXPECT_EQ(AllocRaa(0), nullptr);
    EXPECT_FATAL(AllocRaa(-1), "Raa size < 0");
    for (int n = 1; n <= 12; ++n) {
        SetRandomSeed(77);
        std::int16_t* order = AllocRaa(n);
        std::vector<std::int16_t> sorted(order, order + n);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[i], i) << n;
        // The next draw after AllocRaa must equal the draw after 2n plain calls from the same
        // seed. This pins the number of draws AllocRaa makes.
        const std::uint16_t next = Random15();
        SetRandomSeed(77);
        for (int i = 0; i < 2 * n; ++i) Random15();
        EXPECT_EQ(Random15(), next) << "n exchanges of two draws for " << n;
        // The caller owns the returned array and frees it with FreeMem.
        FreeMem(order);
    }
}

// ---- static targets ----

class StaticTargetTest : public GroundRulesTest {
protected:
    void SetUp() override {
        GroundRulesTest::SetUp();
        for (auto& column : TargetGrid)
            for (std::int16_t& cell : column) cell = -1;
        // The area and element arrays live in the fixture and are linked into the globals below.
        // TearDown unlinks them again.
        std::memset(static_cast<void*>(areas), 0, sizeof areas);
        for (int i = 0; i < 8; ++i) elements[i] = Static{};
        TargetAreas = areas;
        TargetAreaCount = 2;
        StaticElements = elements;
        StaticCount = 8;
        // Area 0 on tile (20, 30) with five elements; area 1 on tile (21, 30) without any.
        areas[0] = area(0, 20, 30, 0, 5);
        areas[1] = area(1, 21, 30, 5, 0);
        // TargetGrid is indexed [tileX][tileZ] and holds an area number, with -1 meaning no area.
        TargetGrid[20][30] = 0;
        TargetGrid[21][30] = 1;
    }
    void TearDown() override {
        StaticElements = nullptr;
        StaticCount = 0;
        GroundRulesTest::TearDown();
    }
    // Builds an area record whose elements are StaticElements[first … first + count − 1].
    static SSTarget area(std::int16_t index, std::int16_t tx, std::int16_t tz, int first, int count) {
        SSTarget a{};
        a.index = index;
        a.tileX = tx;
        a.tileZ = tz;
        a.firstElement = first;
        a.elementCount = static_cast<std::uint8_t>(count);
        return a;
    }
    // Element i of tile (tx, tz) at an offset (8-foot units) from the tile centre.
    void element(int i, std::int16_t kind, std::uint8_t damage, int tx, int tz, int ox, int oz) {
        Static& e = elements[i];
        e.kind = kind;
        e.damage = damage;
        e.id = static_cast<std::int16_t>(FIRST_STATIC_ID + i);
        // A tile spans 1 << 19 position units (2048 × 256), and 0x40000 is half a tile, so the
        // element sits at the tile centre plus the offset. Tile 20 with offset 8 gives 20·2048 +
        // 1024 + 8 in 8-foot units. y is 10 units up.
        e.pos = IntVector{(tx << 19) + 0x40000 + 256 * ox, -256 * 10, (tz << 19) + 0x40000 + 256 * oz};
    }
    SSTarget areas[2];
    Static elements[8];
};

TEST_F(StaticTargetTest, AssignTakesTheMostImportantIntactElement) {
    Group* group = makeGroup(GUN, 2, US, 1000, 1000);
    struct Case {
        const char* what;
        std::vector<std::pair<std::int16_t, std::uint8_t>> elements;  // kind, damage of elements 0-4
        int chosen;
    };
    // Elements with damage 15 or more are passed over, while 14 still counts. A kind of -1 or a
    // kind past the importance table is passed over too. When nothing qualifies, element 0 is
    // taken.
    const Case cases[] = {
        {"highest importance", {{5, 0}, {1, 0}, {4, 0}, {8, 0}, {2, 0}}, 1},
        {"damage 15 passes an element over", {{5, 0}, {1, 15}, {4, 14}, {8, 99}, {2, 100}}, 2},
        {"a tie keeps the earlier", {{2, 0}, {3, 0}, {0, 0}, {5, 0}, {6, 0}}, 0},
        {"removed and unknown kinds pass over", {{27, 0}, {-1, 0}, {83, 0}, {251, 0}, {27, 0}}, 0},
        {"none chosen: the first", {{1, 20}, {-1, 0}, {0, 0}, {82, 50}, {5, 90}}, 0},
        {"kind 82 counts", {{81, 0}, {82, 0}, {0, 0}, {0, 0}, {0, 0}}, 1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i)
            element(i, c.elements[i].first, c.elements[i].second, 20, 30, 10 * i - 20, 300 - 7 * i);
        std::int32_t ox = 0, oz = 0;
        group->battleTarget = -1;
        ASSERT_EQ(AssignGroupStaticTarget(group->id, 20, 30, &ox, &oz), 1) << c.what;
        EXPECT_EQ(group->battleTarget, FIRST_STATIC_ID + c.chosen) << c.what;
        EXPECT_EQ(group->battleTargetKind, BATTLE_STATIC);
        // The outputs are the chosen element's offset from the tile centre.
        EXPECT_EQ(ox, 10 * c.chosen - 20) << c.what;
        EXPECT_EQ(oz, 300 - 7 * c.chosen) << c.what;
    }
    group->battleTarget = -1;
    group->battleTargetKind = BATTLE_NONE;
    std::int32_t ox = 5, oz = 5;
    // On each failure the function returns 0, leaves the target alone and leaves the outputs at 5
    // and 5.
    EXPECT_EQ(AssignGroupStaticTarget(group->id, 21, 30, &ox, &oz), 0) << "an area without elements";
    EXPECT_EQ(AssignGroupStaticTarget(group->id, 22, 30, &ox, &oz), 0) << "a tile without an area";
    EXPECT_EQ(AssignGroupStaticTarget(group->id, 400, -1, &ox, &oz), 0) << "off the grid";
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(ox + oz, 10);
    // Importance is indexed by kind: kind 1 scores 100 and kind 0 scores nothing.
    EXPECT_EQ(StaticTargetImportance[0], 0);
    EXPECT_EQ(StaticTargetImportance[1], 100);
    EXPECT_EQ(StaticTargetImportance[50], 65);
    EXPECT_EQ(StaticTargetImportance[51], 62);
    EXPECT_EQ(StaticTargetImportance[82], 20);
}

TEST_F(StaticTargetTest, DefendStaticGuardsTheElementOfHighestPriority) {
    Group* group = makeGroup(GUN, 2, US, 1000, 1000);
    group->mode = DEFENDING_STATIC;
    group->battleTargetKind = BATTLE_GROUP;
    // The rule insists on a static target kind and stops with a fatal otherwise.
    EXPECT_FATAL(RuleDefendStatic(group), "Target not static");
    group->battleTargetKind = BATTLE_STATIC;
    for (int i = 0; i < 5; ++i) element(i, 5, 0, 20, 30, 100 * i, -50 * i);
    // In DEFENDING_STATIC the target holds an area number, not a static id.
    group->battleTarget = 0;  // the area's number
    EXPECT_EQ(RuleDefendStatic(group), 1);
    // With every priority equal, the last element wins: element 4 at offset (400, −200). Unlike
    // AssignGroupStaticTarget, a tie here goes to the later element.
    EXPECT_EQ(group->battlePos[0], 20 * 2048 + 1024 + 400) << "all priorities 0: the last element";
    EXPECT_EQ(group->battlePos[2], 30 * 2048 + 1024 - 200);
    elements[1].priority = 3;
    elements[3].priority = 3;
    group->battlePos[0] = group->battlePos[2] = 0;
    EXPECT_EQ(RuleDefendStatic(group), 1);
    EXPECT_EQ(group->battlePos[0], 20 * 2048 + 1024 + 300) << "a later element wins a tie";
    // Element 1, with priority 3, is now alone at the top, so its offset of 100 is taken.
    elements[3].priority = 2;
    group->battlePos[0] = 0;
    EXPECT_EQ(RuleDefendStatic(group), 1);
    EXPECT_EQ(group->battlePos[0], 20 * 2048 + 1024 + 100);
    // Already on the area's tile: nothing moves.
    elements[4].priority = 9;
    EXPECT_EQ(RuleDefendStatic(group), 1);
    EXPECT_EQ(group->battlePos[0], 20 * 2048 + 1024 + 100);
    group->battlePos[0] = group->battlePos[2] = 0;
    // Area 1 has no elements, area 2 does not exist, and -1 names no area. Each returns 0 and
    // leaves battlePos at 0.
    group->battleTarget = 1;
    EXPECT_EQ(RuleDefendStatic(group), 0) << "an area without elements";
    group->battleTarget = 2;
    EXPECT_EQ(RuleDefendStatic(group), 0) << "no such area";
    group->battleTarget = -1;
    EXPECT_EQ(RuleDefendStatic(group), 0);
}

TEST_F(StaticTargetTest, ContinueFightOnAStaticEndsWhenItIsDestroyed) {
    Group* group = makeGroup(GUN, 2, US, 1000, 1000, true);
    const GameTime none{};
    // A one-waypoint route attacking tile (20, 30), so ending the fight can move the route on.
    group->route = StartGroupWaypointRoute();
    AddGroupWaypointToList(group->route, 1, GB_ATTACK, 20 * 2048, 0, 30 * 2048, -1, none);
    group->currentWaypoint = GroupRoutes[group->route];
    group->mode = ATTACKING_STATICS;
    group->prevMode = DRIVING;
    // Damage 94 still counts as intact. Damage 95 below counts as destroyed.
    element(0, 5, 94, 20, 30, 8, 9);
    group->battleTarget = FIRST_STATIC_ID;
    group->battleTargetKind = BATTLE_STATIC;
    RuleGroupGroundAttack = 1;
    EXPECT_EQ(RuleContinueFight(group), 1);
    EXPECT_EQ(group->battlePos[0], 20 * 2048 + 1024 + 8);
    EXPECT_EQ(group->battlePos[2], 30 * 2048 + 1024 + 9);
    // Once the static is destroyed, the target is cleared, the attack waypoint becomes a GB_GOTO
    // and, with no waypoint left, the group waits. The rule still returns 1.
    elements[0].damage = 95;
    EXPECT_EQ(RuleContinueFight(group), 1);
    EXPECT_EQ(group->battleTarget, -1);
    EXPECT_EQ(group->currentWaypoint->task, GB_GOTO);
    EXPECT_EQ(group->mode, WAITING) << "at the route's end";
    // 7000 is not a valid static id, so the rule stops with a fatal.
    group->battleTarget = 7000;
    group->battleTargetKind = BATTLE_STATIC;
    EXPECT_FATAL(RuleContinueFight(group), "Null Static");
}

TEST_F(StaticTargetTest, LongRangeFireWaitsForItsTimeThenFiresOnce) {
    Group* group = makeGroup(ROCKETS, 2, US, 1000, 1000);
    group->mode = WAITING;
    GetGBased(group->members[0])->turrets[0].rounds = 0;  // the first with rounds fires
    GBased* firer = GetGBased(group->members[1]);
    // The route's current waypoint is a wait. The timed long-range attack on the centre of tile
    // (20, 30) follows it, and the rule reads that next waypoint.
    group->route = StartGroupWaypointRoute();
    GameTime at{};
    at.hour = 10;
    at.minute = 30;
    const GameTime none{};
    AddGroupWaypointToList(group->route, 1, GB_WAIT, 1000, 0, 1000, -1, none);
    AddGroupWaypointToList(group->route, 2, GB_LONG_RANGE_ATTACK, 20 * 2048 + 1024, 0, 30 * 2048 + 1024, -1, at);
    group->currentWaypoint = GroupRoutes[group->route];
    // Five elements at the tile centre. Element 3 already has damage 100.
    for (int i = 0; i < 5; ++i) element(i, 5, i == 3 ? 100 : 0, 20, 30, 0, 0);
    group->battleTarget = FIRST_STATIC_ID;
    group->battleTargetKind = BATTLE_STATIC;
    // At exactly the waypoint's time the rule does not fire. It returns 1 and leaves the rounds
    // alone.
    GameClock = at;
    EXPECT_EQ(RuleLongRangeFire(group), 1) << "not yet past the time";
    EXPECT_GT(firer->turrets[0].rounds, 0);
    // WeaponTypeTable is global: hitPercent 100 makes the shot land, and the old value of 90 is
    // put back below.
    WeaponTypeTable[58].hitPercent = 100;
    at.second = 1;
    GameClock = at;
    SetRandomSeed(5);
    // The first draw after seeding picks one of the five elements: Random15() % 5.
    const int pick = Random15() % 5;
    SetRandomSeed(5);
    const int events = CollisionEventCount;
    EXPECT_EQ(RuleLongRangeFire(group), 0);
    // Firing spends every round of the firer's turret, not just one.
    EXPECT_EQ(firer->turrets[0].rounds, 0);
    // The picked element takes the hit (element 3, destroyed already, none);
    // its damage needs the building's shape, which this world has not.
    ASSERT_EQ(CollisionEventCount - events, pick != 3 ? 1 : 0);
    if (pick != 3) {
        EXPECT_EQ(CollisionEvents[events].victim, FIRST_STATIC_ID + pick);
    }
    EXPECT_EQ(RuleLongRangeFire(group), 0) << "no rounds left: no firer";
    WeaponTypeTable[58].hitPercent = 90;

    // Firing at a tile without elements draws nothing and hits nothing.
    firer->turrets[0].rounds = 4;
    group->currentWaypoint->next->x = 21 * 2048 + 1024;
    SetRandomSeed(9);
    const std::uint16_t expectedNext = Random15();
    SetRandomSeed(9);
    EXPECT_EQ(RuleLongRangeFire(group), 0);
    EXPECT_EQ(firer->turrets[0].rounds, 0);
    EXPECT_EQ(Random15(), expectedNext);

    // Active groups, other waypoints and untimed waypoints do not fire.
    firer->turrets[0].rounds = 4;
    // An active group does not fire. An untimed waypoint and a waypoint that is not a long-range
    // attack do not fire either, and the rounds stay at 4.
    group->active = 1;
    EXPECT_EQ(RuleLongRangeFire(group), 0);
    group->active = 0;
    group->currentWaypoint->next->time = none;
    EXPECT_EQ(RuleLongRangeFire(group), 0);
    group->currentWaypoint->next->task = GB_GOTO;
    group->currentWaypoint->next->time = at;
    EXPECT_EQ(RuleLongRangeFire(group), 0);
    EXPECT_EQ(firer->turrets[0].rounds, 4);
}

// A world header field: four zero bytes, then the value big-endian.

// A world of our red1000 tiles (built into the build folder), one z tile deep.
class LineOfFireTest : public StaticTargetTest {
protected:
    // The supershape redirect in force before the test, put back in TearDown.
    const SuperShapeCallRedirect* savedRedirect = nullptr;
    void SetUp() override {
        StaticTargetTest::SetUp();
        savedRedirect = SsCallRedirect;
        // KBT points the data path at the build folder, and resetBaseDir makes the new value take
        // effect. TearDown unsets it and resets again.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
    }
    void TearDown() override {
        SsCallRedirect = nullptr;
        ReleaseWorlds();
        ssClose();
        SsCallRedirect = savedRedirect;
        unsetenv("KBT");
        resetBaseDir();
        StaticTargetTest::TearDown();
    }
    // Tile kinds along x: 0 sea, 4 hill.
    void load(const std::vector<int>& kinds) {
        const char* const names[] = {"sea", "land_a", "beach", "coast", "hill"};
        // The env file has "ENV1", the width (one tile per kind), a depth of 1, then two bytes per
        // tile: the kind and a zero.
        std::string env = "ENV1" + be32Field(static_cast<std::int32_t>(kinds.size())) + be32Field(1);
        for (int kind : kinds) env += std::string{static_cast<char>(kind), '\0'};
        std::string asc = "5\r\n", table, index, block;
        // Five tile names go into the asc text, the table and the index. The index entries are
        // byte offsets into a block of zero-ended names.
        for (int t = 0; t < 5; ++t) {
            asc += std::string(names[t]) + "\r\n0\r\n";
            table += le32(1) + le32(t);
            index += le32(static_cast<std::int32_t>(block.size()));
            block += std::string(names[t]) + '\0';
        }
        writeTestFile("groundrules", "w.env", env);
        writeTestFile("groundrules", "w.asc", asc);
        writeTestFile("groundrules", "w.lst",
                      "LST1" + table + le32(5) + index + le32(static_cast<std::int32_t>(block.size())) + block);
        // The world's tiles are real supershapes, loaded after the units
        // were made through the fake.
        SsCallRedirect = nullptr;
        // Any world and supershapes from an earlier load are released before the new world loads,
        // so each case starts from its own tiles.
        ReleaseWorlds();
        ssClose();
        emmInit();
        ssInitialise();
        LoadWorldFiles((testWorkDir("groundrules") / "w").string().c_str(), nullptr);
    }
};

TEST_F(LineOfFireTest, ClearOverTheSeaBlockedByAHillForGroupsAndStatics) {
    const std::int32_t mid = 1024;
    // Our group stands mid tile 0 on x and the enemy mid tile 2 (5 × 1024), so the line crosses
    // tile 1.
    Group* group = makeGroup(GUN, 1, US, mid, mid, true);
    Group* enemy = makeGroup(GUN, 1, THEM, 5 * mid, mid, true);
    element(0, 5, 0, 2, 0, 0, 0);  // the middle of x tile 2, on the ground
    elements[0].pos.y = 0;
    EXPECT_EQ(CheckLineOfFire(group->id), 0) << "no target";
    group->battleTarget = enemy->id;
    // A flight target gives 255 rather than 0 or 1.
    group->battleTargetKind = BATTLE_FLIGHT;
    EXPECT_EQ(CheckLineOfFire(group->id), 255);
    struct Case {
        std::vector<int> tiles;
        std::int32_t standingAt;  // the ends' height above the sea, 8-foot units
        int expected;
    };
    // At 46 units above the sea the line over three sea tiles is clear. A hill in the middle tile
    // blocks it at 46 and at 0.
    const Case cases[] = {
        {{0, 0, 0}, 46, 1}, {{0, 4, 0}, 46, 0}, {{0, 4, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        load(c.tiles);
        // Heights are negative y, 256 position units to the 8-foot unit. Both ends and the static
        // are set to the same height.
        GetGBased(group->members[0])->pos.y = -c.standingAt * 256;
        GetGBased(enemy->members[0])->pos.y = -c.standingAt * 256;
        elements[0].pos.y = -c.standingAt * 256;
        for (std::uint8_t kind : {BATTLE_GROUP, BATTLE_STATIC}) {
            group->battleTargetKind = kind;
            group->battleTarget = kind == BATTLE_GROUP ? enemy->id : FIRST_STATIC_ID;
            EXPECT_EQ(CheckLineOfFire(group->id), c.expected)
                << "tile kind " << c.tiles[1] << " at " << c.standingAt << ", target kind " << int(kind);
        }
    }
    group->battleTargetKind = BATTLE_STATIC;
    group->battleTarget = 7000;
    EXPECT_FATAL(CheckLineOfFire(group->id), "Null static 7000");
    group->battleTargetKind = BATTLE_GROUP;
    group->battleTarget = enemy->id;
    // Slot 1 holds the enemy's only unit. Freeing it makes the group target unresolvable.
    GBasedSlots[1]->status = GBASED_FREE;
    EXPECT_FATAL(CheckLineOfFire(group->id), "Null Gbased");
}

// ---- the sides' known groups ----

TEST_F(GroundRulesTest, KnownGroupListsAddOnceForgetAndReset) {
    EXPECT_EQ(AddKnownGroup(2, 7), 1);
    EXPECT_EQ(AddKnownGroup(2, 7), 0) << "a side holds a group once";
    EXPECT_EQ(AddKnownGroup(3, 7), 1);
    // Side numbers outside 0 … MAX_SIDES − 1 are refused with 0.
    EXPECT_EQ(AddKnownGroup(-1, 7) + AddKnownGroup(MAX_SIDES, 7), 0);
    EXPECT_EQ(IsGroupKnownToSide(2, 7) + IsGroupKnownToSide(3, 7), 2);
    EXPECT_EQ(IsGroupKnownToSide(4, 7), 0);
    // Forgetting a group removes it from every side's list and lowers each count.
    ForgetKnownGroup(7);
    EXPECT_EQ(IsGroupKnownToSide(2, 7) + IsGroupKnownToSide(3, 7), 0);
    EXPECT_EQ(KnownGroups[2].count, 0);

    // A full list adds nothing; a forgotten group's node is used again.
    for (std::int16_t g = 0; g < KNOWN_GROUPS_PER_SIDE; ++g) ASSERT_EQ(AddKnownGroup(1, g), 1) << g;
    EXPECT_EQ(AddKnownGroup(1, max_groups), 0);
    EXPECT_EQ(IsGroupKnownToSide(1, max_groups), 0);
    // Forgetting group 123 frees one node, so the next add fits again and the count is back at the
    // maximum.
    ForgetKnownGroup(123);
    EXPECT_EQ(IsGroupKnownToSide(1, 123), 0);
    EXPECT_EQ(IsGroupKnownToSide(1, 124), 1);
    EXPECT_EQ(AddKnownGroup(1, max_groups), 1);
    EXPECT_EQ(KnownGroups[1].count, KNOWN_GROUPS_PER_SIDE);

    ResetKnownGroups();  // a mission load
    for (int side = 0; side < MAX_SIDES; ++side) {
        EXPECT_EQ(KnownGroups[side].count, 0);
        EXPECT_EQ(KnownGroups[side].head, nullptr);
    }
    EXPECT_EQ(IsGroupKnownToSide(1, 124), 0);
    EXPECT_EQ(AddKnownGroup(1, 124), 1);
}

TEST_F(GroundRulesTest, GroupLosingItsLastLiveMemberIsForgottenByEverySide) {
    Group* group = makeGroup(GUN, 2, THEM, 1000, 1000);
    ASSERT_EQ(AddKnownGroup(1, group->id), 1);
    ASSERT_EQ(AddKnownGroup(4, group->id), 1);
    const ObjectId first = group->members[0], second = group->members[1];
    GetGBased(first)->status |= GBASED_DESTROYED;
    // Destroyed members are dropped. While one member lives, both sides still know the group.
    RepackGroupMembers(group->id);
    EXPECT_EQ(IsGroupKnownToSide(1, group->id) + IsGroupKnownToSide(4, group->id), 2) << "one member still lives";
    GetGBased(second)->status |= GBASED_DESTROYED;
    // When the last member goes, the group is forgotten by every side and their counts fall to 0.
    RepackGroupMembers(group->id);
    EXPECT_EQ(group->memberCount, 0);
    EXPECT_EQ(IsGroupKnownToSide(1, group->id) + IsGroupKnownToSide(4, group->id), 0);
    EXPECT_EQ(KnownGroups[1].count + KnownGroups[4].count, 0) << "the nodes went back to the free lists";
}

TEST_F(GroundRulesTest, ArmedGroupsBecomeKnownInsideAnUnalliedCountryThatSeesThem) {
    Border* saved = Borders;
    const int savedCount = BorderCount;
    Border border[2]{};
    // A square country around tiles 10-20 on both map axes (z stored flipped).
    const std::int16_t xs[] = {10, 10, 20, 20, 10}, zs[] = {10, 20, 20, 10, 10};
    for (Border& b : border) {
        b.politicalCount = 5;
        for (int i = 0; i < 5; ++i) {
            b.politicalX[i] = xs[i];
            // Border z values are stored as BORDER_WORLD_HEIGHT minus the map z, so the square
            // covers map tiles 10–20 on both axes.
            b.politicalZ[i] = static_cast<std::int16_t>(BORDER_WORLD_HEIGHT - zs[i]);
        }
        b.centreX = 15;
        b.centreZ = BORDER_WORLD_HEIGHT - 15;
    }
    border[0].allegiance = US;  // the group's own country comes first and is passed over
    border[1].allegiance = THEM;
    Borders = border;
    BorderCount = 2;
    // The fake maps allegiance to side 4, so side 4's list shows what the THEM side learns.
    Fake.allegianceSide = 4;
    const std::int32_t inside = 15 * 2048, outside = 30 * 2048;
    struct Case {
        const char* what;
        int unitType;
        std::int32_t x;
        std::int16_t seen;
        int known;
    };
    // A group becomes known only when it is armed (flak counts), is seen, and stands inside an
    // unallied country.
    const Case cases[] = {
        {"armed, inside, seen", GUN, inside, 1, 1},
        {"air defence counts as armed", FLAK, inside, 1, 1},
        {"unarmed", TRUCK, inside, 1, 0},
        {"not seen", GUN, inside, 0, 0},
        {"outside the country", GUN, outside, 1, 0},
    };
    for (const Case& c : cases) {
        ResetKnownGroups();
        Group* group = makeGroup(c.unitType, 1, US, c.x, inside);
        // sideKnowledge is indexed by allegiance. A nonzero value for THEM means that side sees
        // the group.
        group->sideKnowledge[THEM] = c.seen;
        UpdateGroupKnowledge(group->id);
        EXPECT_EQ(IsGroupKnownToSide(4, group->id), c.known) << c.what;
        EXPECT_EQ(KnownGroups[4].count, c.known) << c.what;
    }
    // Borders are global, so the saved list and count are put back after the cases.
    Borders = saved;
    BorderCount = savedCount;
}

}  // namespace
