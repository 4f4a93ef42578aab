/*
 * Runs the per-mode ground combat rules for groups and keeps each side's list of known enemy
 * groups. RunGroupRules checks a group, stores in two globals whether it carries anti-air or
 * ground-attack turrets, and then calls its mode's row of GroupRuleTable until a rule returns
 * nonzero. Fights between groups go through continueFight, which ends them, aims the group and
 * re-forms it. When neither group is active, continueFight settles losses by chance in
 * AbstractFightExchange, on a countdown that all groups share. The known-group lists are fixed
 * node pools threaded onto free and used lists, which the first ResetKnownGroups or AddKnownGroup
 * builds.
 */
#include "sim/groundrules.h"

#include <array>
#include <cstdlib>

#include "ai/turrets.h"
#include "ai/zones.h"
#include "campaign/battle_pending.h"
#include "campaign/weapondamage.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/vecmath.h"
#include "flight/gbdrive.h"
#include "missions/readmdl.h"
#include "planner/visibility_pending.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/mainloop.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

// Every non-empty row ends with RuleStop, which returns 1, so the scan in RunGroupRules stops
// there at the latest; row 0 is all null and runs nothing. Order matters: in WAITING,
// RuleLongRangeFire can hold the step until its waypoint time before any enemy is sought.
GroupRule GroupRuleTable[GROUP_RULE_ROWS][MAX_GROUP_RULES] = {
    {},
    {RuleSeekEnemyGroup, RuleJoinAlliedFight, RuleStop},                                       // DRIVING
    {RuleContinueFight, RuleStop},                                                             // INTERCEPTING
    {RuleSeekEnemyGroup, RuleStop},                                                            // SEARCHING
    {RuleStop},                                                                                // SEEKING_PLANES
    {RuleLongRangeFire, RuleStop},                                                             // ATTACKING_PLANES
    {RuleLongRangeFire, RuleContinueFight, RuleStop},                                          // ATTACKING_STATICS
    {RuleContinueFight, RuleStop},                                                             // ATTACKING_VEHICLES
    {RuleSeekEnemyGroup, RuleJoinAlliedFight, RuleStop},                                       // SAILING
    {RuleStop},                                                                                // DOCKING
    {RuleLongRangeFire, RuleSeekEnemyGroup, RuleContinueFight, RuleJoinAlliedFight, RuleStop}, // WAITING
    {RuleSeekEnemyGroup, RuleSeekAircraft, RuleStop},                                          // FOLLOWING_ROUTE
    {RuleRetreat, RuleStop},                                                                   // RETREATING
    {RuleStop},                                                                                // SURRENDERING
    {RuleContinueAbstractFight, RuleStop},  // MATRIX_ATTACKING_VEHICLES
    {RuleStop},                             // MATRIX_RETREATING
    {RuleDefendStatic, RuleStop},           // DEFENDING_STATIC
};

std::uint8_t RuleGroupAntiAir = 0;
std::uint8_t RuleGroupGroundAttack = 0;
std::int16_t AbstractFightCountdown = 0;
KnownGroupList KnownGroups[MAX_SIDES];

// Entry [band][column] is band + column + 1.
const std::uint8_t AbstractKillChance[5][5] = {
    {1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}, {4, 5, 6, 7, 8}, {5, 6, 7, 8, 9},
};

// Indexed by element kind in AssignGroupStaticTarget, which only takes an element whose importance
// beats the best so far, starting from 0, so a kind rated 0 is never chosen by importance.
const std::uint8_t StaticTargetImportance[STATIC_TARGET_KINDS] = {
    0,  100, 80, 80, 60, 20, 30, 70, 90, 90,  // 0-9
    90, 90,  30, 20, 20, 50, 40, 30, 40, 60,  // 10-19
    90, 80,  60, 20, 40, 40, 30, 10, 20, 60,  // 20-29
    80, 30,  40, 20, 40, 60, 40, 40, 30, 60,  // 30-39
    10, 10,  30, 10, 80, 40, 20, 10, 90, 60,  // 40-49
    65, 62,  10, 20, 10, 80, 20, 50, 50, 70,  // 50-59
    70, 70,  10, 10, 10, 10, 10, 10, 10, 10,  // 60-69
    10, 10,  10, 10, 10, 10, 10, 10, 10, 10,  // 70-79
    10, 10,  20,                              // 80-82
};

namespace {

// Caps the enemies or allies gathered in one rule call; any further groups in the zone cells are
// ignored.
constexpr int MAX_RULE_CANDIDATES = 100;
// The map edge in 8-foot units, 400 tiles wide, used to clamp the range square in GroupInRange.
constexpr std::int32_t MAP_EIGHT_FEET = 400 * TILE_EIGHT_FEET;
// The turret kind that RuleLongRangeFire fires; it is also one of the ground-attack kinds.
constexpr std::uint8_t LONG_RANGE_TURRET = 3;

// Turret kinds that engage aircraft (0, 4-7) and that fire at the ground (1-3).
bool isAntiAirKind(int kind) { return kind == 0 || (kind >= 4 && kind <= 7); }
bool isGroundAttackKind(int kind) { return kind >= 1 && kind <= 3; }

// The turret kind of a mounted turret, through its weapon type.
int turretCategory(const Turret& turret) {
    // An unknown turret type gives -1, which matches neither kind test.
    const TurretType* type = GetTurretType(GetTurretTypeFromWeaponType(turret.weaponType));
    return type ? type->kind : -1;
}

// Returns 1 as soon as any listed member has a turret whose kind passes the test; missing units,
// units without turrets and unknown unit types are skipped, and the member scan never goes past
// GROUP_MEMBERS even when memberCount is larger.
template <typename Test>
int groupHasTurret(std::int16_t id, Test test) {
    const Group* group = GetGroup(id);
    if (!group) return 0;
    for (int i = 0; i < group->memberCount && i < GROUP_MEMBERS; ++i) {
        const GBased* unit = GetGBased(group->members[i]);
        if (!unit || !unit->turrets) continue;
        const GBVType* type = GetGBVType(unit->unitType);
        if (!type) continue;
        for (int t = 0; t < type->turretCount; ++t)
            if (test(turretCategory(unit->turrets[t]))) return 1;
    }
    return 0;
}

// members[0] is the leader; a missing one is reported through FatalError and null is returned to
// callers that check for it.
GBased* leaderOf(const Group* group) {
    GBased* leader = GetGBased(group->members[0]);
    if (!leader) FatalError("Null GBased");
    return leader;
}

bool isNight() { return !IsDaylight(); }

// A flight-model coordinate (metres) in 8-foot units.
std::int32_t eightFeet(double metres) { return truncToInt32(metres * METRES_TO_EIGHT_FEET); }

// Points the battle position at the enemy group, swapping the flight model's metre axes into world
// order (metre index 1 to x, index 0 to z); the height entry keeps its old value.
void aimAtGroup(Group* group, const Group* enemy) {
    group->battlePos[0] = eightFeet(enemy->posMetres[1]);
    group->battlePos[2] = eightFeet(enemy->posMetres[0]);
}

// The formation is chosen anew while the leader drives faster than a tenth of
// its type's top speed.
void renewFormationWhenMoving(Group* group, const GBased* leader) {
    // Example: with maxSpeed 60 the formation is replaced only above speed 6; a unit of unknown
    // type never re-forms.
    const GBVType* type = GetGBVType(leader->unitType);
    if (type && leader->speed > type->maxSpeed / 10) PlaceGroupInFormation(group->id);
}

// Sets the enemy group as the fight target and switches to ATTACKING_VEHICLES, whose row keeps the
// fight going through RuleContinueFight.
void engageGroup(Group* group, const Group* enemy) {
    group->battleTarget = enemy->id;
    group->battleTargetKind = BATTLE_GROUP;
    SetGroupMode(group->id, ATTACKING_VEHICLES);
}

// When a fight ends on an ATTACK or DEPLOY waypoint, the target area at its
// square is taken up again and the mode to return to follows the waypoint.
void restoreAttackWaypoint(Group* group) {
    GroupWaypoint* w = group->currentWaypoint;
    if (!w || (w->task != GB_ATTACK && w->task != GB_DEPLOY)) return;
    // Waypoint coordinates are in 8-foot units and the square is the tile that holds them; on
    // success the waypoint moves onto the chosen element, using the offsets that
    // AssignGroupStaticTarget returns.
    const std::int32_t squareX = w->x / TILE_EIGHT_FEET, squareZ = w->z / TILE_EIGHT_FEET;
    std::int32_t offsetX = 0, offsetZ = 0;
    if (AssignGroupStaticTarget(group->id, squareX, squareZ, &offsetX, &offsetZ)) {
        w->x = MapGridToWorld(squareX, offsetX);
        w->z = MapGridToWorld(squareZ, offsetZ);
    }
    // Set even when no element was chosen, so the group goes back to attacking statics after an
    // ATTACK waypoint and to driving after a DEPLOY one.
    group->prevMode = w->task == GB_ATTACK ? ATTACKING_STATICS : DRIVING;
}

// The group's fight is over: back to the mode it had before.
void endFight(Group* group) {
    ClearGroupBattle(group->id);
    SetGroupMode(group->id, group->prevMode);
    // Lights were switched off when the group engaged at night, so they come back on here.
    if (isNight()) GroupLightsOn(group);
}

// An allegiance in none of the mission's sides has no side to know anything;
// asking the side tables about it would be fatal.
bool hasSide(std::uint8_t allegiance) {
    // A side hook or ALLEGIANCE_NONE counts as having a side without any table lookup; SideCount
    // is clamped into 0..MAX_SIDES before SideMembership is indexed.
    if (SideHooks.allegianceSide || allegiance == ALLEGIANCE_NONE) return true;
    if (allegiance >= NUM_ALLEGIANCES) return false;
    const int count = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    for (int side = 0; side < count; ++side)
        if (SideMembership[side][allegiance]) return true;
    return false;
}

// Keeps the group's current fight going. It returns 1 while the fight goes on and the step is
// taken, and 0 when the fight ends or the leader is a SAM, so that later rules of the row can run.
// Each target kind refreshes the battle position the group drives and aims at.
int continueFight(Group* group) {
    const GBased* leader = leaderOf(group);
    if (!leader || leader->objectClass == OBJECT_SAM) return 0;
    Group* enemy = group->battleTargetKind == BATTLE_GROUP ? GetGroup(group->battleTarget) : nullptr;
    // No target, or a group target whose record is gone: the fight is dropped, and only a group in
    // a fighting or retreating mode returns to its previous mode, taking up an ATTACK or DEPLOY
    // waypoint first.
    if (group->battleTarget == -1 || group->battleTargetKind == BATTLE_NONE ||
        (group->battleTargetKind == BATTLE_GROUP && !enemy)) {
        ClearGroupBattle(group->id);
        const std::uint8_t mode = group->mode;
        if (mode == ATTACKING_VEHICLES || mode == RETREATING || mode == MATRIX_ATTACKING_VEHICLES ||
            mode == MATRIX_RETREATING) {
            restoreAttackWaypoint(group);
            SetGroupMode(group->id, group->prevMode);
        }
        if (isNight()) GroupLightsOn(group);
        return 0;
    }
    switch (group->battleTargetKind) {
    case BATTLE_GROUP: {
        // Range 2 keeps the fight alive; range 1 is close enough to exchange fire.
        if (!GroupInRange(group, enemy, 2)) {
            endFight(group);
            return 0;
        }
        aimAtGroup(group, enemy);
        renewFormationWhenMoving(group, leader);
        if (GroupInRange(group, enemy, 1)) {
            // Groups of more than three members on both sides, led by an OBJECT_GBASED unit, are
            // also handed to JoinBattle.
            if (group->memberCount > 3 && enemy->memberCount > 3 && leader->objectClass == OBJECT_GBASED)
                JoinBattle(group->id, enemy->id);
            // When either side is active, its turrets do the fighting; only two abstract groups
            // use the chance exchange, which fires once each time the shared countdown reaches
            // zero.
            if (group->active || enemy->active) return 1;
            if (AbstractFightCountdown == 0) AbstractFightExchange(group, enemy);
            else --AbstractFightCountdown;
        }
        return 1;
    }
    case BATTLE_STATIC: {
        const Static* element = GetStatic(group->battleTarget);
        if (!element) {
            FatalError("Null Static");
            return 0;
        }
        // Above 94 damage the element counts as destroyed. The waypoint becomes GB_GOTO so the
        // element is not attacked again, the group moves on to the next waypoint or waits, and
        // then re-forms.
        if (element->damage > 94) {
            ClearGroupBattle(group->id);
            if (group->currentWaypoint) group->currentWaypoint->task = GB_GOTO;
            SetGroupMode(group->id, group->prevMode);
            if (group->currentWaypoint && group->currentWaypoint->next) AdvanceGroupWaypoint(group);
            else SetGroupMode(group->id, WAITING);
            PlaceGroupInFormation(group->id);
            return 1;
        }
        // Static positions carry 8 fractional bits; dividing by 256 gives 8-foot units, like the
        // other battle positions.
        group->battlePos[0] = element->pos.x / 256;
        group->battlePos[1] = element->pos.y / 256;
        group->battlePos[2] = element->pos.z / 256;
        return 1;
    }
    case BATTLE_FLIGHT: {
        const Flight* flight = GetFlightSlot(group->battleTarget);
        if (!flight || flight->mode == 0) {
            FatalError("Null flight");
            return 0;
        }
        // Tile distance to the flight, with the same axis swap as aimAtGroup. A squared distance
        // of up to 8 keeps the fight: 2 tiles by 2 (8) stays in range, while 3 by 0 (9) ends it.
        const std::int64_t dx = eightFeet(flight->pos[1]) / TILE_EIGHT_FEET - group->pos[0] / TILE_EIGHT_FEET;
        const std::int64_t dz = eightFeet(flight->pos[0]) / TILE_EIGHT_FEET - group->pos[2] / TILE_EIGHT_FEET;
        if (dx * dx + dz * dz <= 8) {
            group->battlePos[0] = eightFeet(flight->pos[1]);
            group->battlePos[1] = eightFeet(flight->pos[2]);
            group->battlePos[2] = eightFeet(flight->pos[0]);
            return 1;
        }
        ClearGroupBattle(group->id);
        SetGroupMode(group->id, group->prevMode);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

// ---- the rules ----

void RunGroupRules(std::int16_t id) {
    // The id must name a filled slot below both numGroups and MAX_GROUPS; otherwise FatalError
    // reports it and the function returns.
    if (id < 0 || id >= numGroups || id >= MAX_GROUPS || !GroupSlots[id]) {
        FatalError("Null group %d", static_cast<int>(id));
        return;
    }
    Group* group = GroupSlots[id];
    if (group->memberCount <= 0) {
        FatalError("Empty group %d", static_cast<int>(id));
        return;
    }
    // Computed once per run, so every rule in the row reads the same flags without rescanning
    // turrets.
    RuleGroupAntiAir = static_cast<std::uint8_t>(GroupHasAntiAir(id));
    RuleGroupGroundAttack = static_cast<std::uint8_t>(GroupHasGroundAttack(id));
    if (group->mode >= GROUP_RULE_ROWS) {
        FatalError("Rules for %d mode failed", static_cast<int>(group->mode));
        return;
    }
    // Rules run in row order; a null entry or the first rule that returns nonzero ends the step.
    for (GroupRule rule : GroupRuleTable[group->mode]) {
        if (!rule) break;
        if (rule(group)) break;
    }
}

// Engages the first enemy group found in the 3 x 3 zone cells around this group that lies within
// range 2 and can itself fire at the ground. This group must have ground-attack turrets.
int RuleSeekEnemyGroup(Group* group) {
    if (!RuleGroupGroundAttack) return 0;
    const GBased* leader = leaderOf(group);
    if (!leader) return 0;
    std::array<Group*, MAX_RULE_CANDIDATES> candidates{};
    int count = 0;
    for (int row = group->zoneX - 1; row <= group->zoneX + 1; ++row)
        for (int column = group->zoneZ - 1; column <= group->zoneZ + 1; ++column) {
            const GroupZoneCell* cell = GetGroupZone(row, column);
            for (Group* other = cell ? cell->head : nullptr; other && count < MAX_RULE_CANDIDATES;
                 other = NextZonedGroup(other)) {
                // Active and abstract groups never pair up here; ships only consider ships, while
                // other kinds consider every kind.
                if (other == group || other->memberCount <= 0 || other->active != group->active) continue;
                if (group->kind == OBJECT_SHIP && other->kind != OBJECT_SHIP) continue;
                if (AreEnemies(group->allegiance, other->allegiance)) candidates[count++] = other;
            }
        }
    for (int i = 0; i < count; ++i) {
        Group* enemy = candidates[i];
        if (!GroupInRange(group, enemy, 2) || !GroupHasGroundAttack(enemy->id)) continue;
        engageGroup(group, enemy);
        // At night the group goes dark while it fights; endFight and the lost-target path in
        // continueFight turn the lights back on.
        if (isNight()) GroupLightsOff(group);
        aimAtGroup(group, enemy);
        renewFormationWhenMoving(group, leader);
        return 1;
    }
    return 0;
}

// Never takes the step, so the rules after it in its row always run.
int RuleSeekAircraft(Group*) { return 0; }

// Searches only the group's own zone cell, for allied groups already fighting a group. The allies
// are tried in random order, and the first one within range 2 that does not outnumber its enemy
// gets help: this group attacks that enemy.
int RuleJoinAlliedFight(Group* group) {
    const GroupZoneCell* cell = GetGroupZone(group->zoneX, group->zoneZ);
    if (!cell) {
        FatalError("Zone failed");
        return 0;
    }
    std::array<Group*, MAX_RULE_CANDIDATES> allies{};
    int count = 0;
    for (Group* other = cell->head; other && count < MAX_RULE_CANDIDATES; other = NextZonedGroup(other))
        if (other != group && other->memberCount > 0 && other->battleTargetKind == BATTLE_GROUP &&
            AreAllied(group->allegiance, other->allegiance))
            allies[count++] = other;
    // AllocRaa gives a shuffled index order, so no ally is always helped first; the block is freed
    // below on every path.
    std::int16_t* order = AllocRaa(count);
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const Group* ally = allies[order[i]];
        const Group* enemy = GetGroup(ally->battleTarget);
        // Example: an ally of 4 against 6 is joined; an ally of 7 against 6 is skipped.
        if (!enemy || !GroupInRange(group, ally, 2) || ally->memberCount > enemy->memberCount) continue;
        engageGroup(group, enemy);
        aimAtGroup(group, enemy);
        PlaceGroupInFormation(group->id);
        result = 1;
        break;
    }
    FreeMem(order);
    return result;
}

int RuleContinueFight(Group* group) {
    // Without ground-attack turrets the fight is not continued, and later rules run.
    if (!RuleGroupGroundAttack) return 0;
    return continueFight(group);
}

int RuleContinueAbstractFight(Group* group) {
    // Only abstract groups settle fights this way; an active group gets 0.
    if (group->active) return 0;
    return continueFight(group);
}

// A timed barrage by an abstract group: the first member whose first turret is long-range and
// still has rounds fires once at a random element of the target area on the group's long-range
// waypoint.
int RuleLongRangeFire(Group* group) {
    if (group->active) return 0;
    GBased* firer = nullptr;
    for (int i = 0; i < group->memberCount && i < GROUP_MEMBERS && !firer; ++i) {
        GBased* unit = GetGBased(group->members[i]);
        const GBVType* type = unit ? GetGBVType(unit->unitType) : nullptr;
        if (!type || type->turretCount == 0 || !unit->turrets) continue;
        if (turretCategory(unit->turrets[0]) == LONG_RANGE_TURRET && unit->turrets[0].rounds > 0) firer = unit;
    }
    if (!firer) return 0;
    const GroupWaypoint* w = group->currentWaypoint;
    // A single WAIT waypoint in front is looked past; a waypoint hour of 0 or less means no time
    // is set.
    if (w && w->task == GB_WAIT) w = w->next;
    if (!w || w->task != GB_LONG_RANGE_ATTACK || w->time.hour <= 0) return 0;
    // While GameTimeDiff of the clock and the waypoint time is zero or more, the rule takes the
    // step and nothing fires.
    if (GameTimeDiff(&GameClock, &w->time) >= 0) return 1;
    Turret& turret = firer->turrets[0];
    // All rounds are spent at once, before the target checks, so the barrage happens only once
    // whether or not it hits.
    turret.rounds = 0;
    if (group->battleTarget == -1 || group->battleTargetKind == BATTLE_NONE) return 0;
    const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(w->x / TILE_EIGHT_FEET, w->z / TILE_EIGHT_FEET));
    // A tile without an area, or an area without elements, has nothing to hit.
    if (!area || area->elementCount == 0) return 0;
    const int pick = Random15() % area->elementCount;
    const Static* element = GetStatic(static_cast<ObjectId>(FIRST_STATIC_ID + area->firstElement + pick));
    if (!element) return 0;
    const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
    // An element with damage 100 or more is not hit again. The hit roll succeeds when a draw
    // modulo 100 is below the weapon's hitPercent: 30 hits on 30 of 100 draws. An unknown weapon
    // never hits.
    if (element->damage < 100 && Random15() % 100 < (weapon ? weapon->hitPercent : 0))
        RegisterHit(firer->id, element->id, turret.weaponType,
                    GetWeaponDamage(OBJECT_STATIC, element->kind, turret.weaponType), nullptr);
    // Returns 0 even after firing, so the rest of the row still runs.
    return 0;
}

int RuleRetreat(Group* group) {
    // Unconditional, so the RuleStop after it in the row is never reached.
    SetGroupMode(group->id, RETREATING);
    PlaceGroupInFormation(group->id);
    return 1;
}

int RuleDefendStatic(Group* group) {
    // A group defending a static must carry a static target kind; anything else is reported
    // through FatalError.
    if (group->battleTargetKind != BATTLE_STATIC) {
        FatalError("Target not static");
        return 0;
    }
    // The target here is an area number, not an element.
    const SSTarget* area = GetTargetArea(group->battleTarget);
    if (!area) return 0;
    // Once the battle position is on the area's tile nothing changes. Otherwise it moves onto the
    // area's highest-priority element, with a tie going to the later element because of >=, and
    // the height entry is left alone.
    if (group->battlePos[0] / TILE_EIGHT_FEET == area->tileX && group->battlePos[2] / TILE_EIGHT_FEET == area->tileZ)
        return 1;
    const Static* best = nullptr;
    for (int i = 0; i < area->elementCount; ++i) {
        const Static* element = GetStatic(static_cast<ObjectId>(FIRST_STATIC_ID + area->firstElement + i));
        if (element && (!best || element->priority >= best->priority)) best = element;
    }
    if (!best) return 0;
    group->battlePos[0] = best->pos.x / 256;
    group->battlePos[2] = best->pos.z / 256;
    return 1;
}

// Ends every row, so nothing after the last real rule runs.
int RuleStop(Group*) { return 1; }

// Settles one exchange: the nearer the groups and the larger this group's lead in members, the
// likelier it is that one enemy unit is freed.
void AbstractFightExchange(Group* group, Group* enemy) {
    if (!GetGBased(group->members[0]) || !GetGBased(enemy->members[0])) {
        FatalError("Null lead GBased group %d",
                   static_cast<int>(GetGBased(group->members[0]) ? enemy->id : group->id));
        return;
    }
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(eightFeet(group->posMetres[1])) -
                                       eightFeet(enemy->posMetres[1]));
    const std::int64_t dz = std::llabs(static_cast<std::int64_t>(eightFeet(group->posMetres[0])) -
                                       eightFeet(enemy->posMetres[0]));
    // band counts the limits that exceed both distances: dx 700 and dz 300 pass 2048, 1536 and
    // 1024 but not 512, giving band 3.
    int band = 0;
    for (std::int64_t limit : {2048, 1536, 1024, 512})
        if (limit > dx && limit > dz) ++band;
    // column starts at 2 and moves one step at a lead of more than 2 and another at more than 4: a
    // lead of 5 gives 4, a lead of -3 gives 1.
    int column = 2;
    const int lead = group->memberCount - enemy->memberCount;
    if (lead > 2) ++column;
    if (lead > 4) ++column;
    if (lead < -2) --column;
    if (lead < -4) --column;
    // A kill happens when the table entry is at least a draw modulo 10. Band 3, column 4 gives 8,
    // which kills on draws 0-8 (9 in 10); band 0, column 0 gives 1, which kills on draws 0-1.
    if (AbstractKillChance[band][column] >= Random15() % 10 && enemy->memberCount > 0) {
        GBased* victim = GetGBased(enemy->members[Random15() % enemy->memberCount]);
        if (!victim) {
            FatalError("Null gbased");
            return;
        }
        // The victim is flagged GBASED_FREE and the enemy's member list is repacked. If the
        // repacked enemy has no members, both fights are cleared, this group goes back to DRIVING
        // and every side forgets the enemy.
        victim->status = static_cast<std::uint8_t>(victim->status | GBASED_FREE);
        RepackGroupMembers(enemy->id);
        if (enemy->memberCount == 0) {
            if (enemy->battleTarget != -1) ClearGroupBattle(enemy->id);
            ClearGroupBattle(group->id);
            SetGroupMode(group->id, DRIVING);
            ForgetKnownGroup(enemy->id);
        }
    }
    // Restarted whether or not a unit fell, which delays the next exchange of every abstract
    // fight.
    AbstractFightCountdown = static_cast<std::int16_t>(40 + Random15() % 20);
}

// ---- queries and services ----

int GroupHasAntiAir(std::int16_t group) { return groupHasTurret(group, isAntiAirKind); }
int GroupHasGroundAttack(std::int16_t group) { return groupHasTurret(group, isGroundAttackKind); }

// The square reaches "before" tiles on each side of the group's tile: range 1 at tile 5 covers
// tiles 4-6, and a ship at range 1 covers 3-7. Along x the low edge counts, along z the high edge.
int GroupInRange(const Group* group, const Group* other, int range) {
    if (range < 1 || range > 3) {
        FatalError("Range not set");
        return 0;
    }
    // Clamping keeps the edges within 0..MAP_EIGHT_FEET, so a group at the map border still gets a
    // valid square.
    const auto clamp = [](std::int64_t v) { return v < 0 ? 0 : v > MAP_EIGHT_FEET ? MAP_EIGHT_FEET : v; };
    const int before = group->kind == OBJECT_SHIP ? 2 * range : range;
    const std::int64_t tileX = group->pos[0] / TILE_EIGHT_FEET, tileZ = group->pos[2] / TILE_EIGHT_FEET;
    const std::int64_t lowX = clamp((tileX - before) * TILE_EIGHT_FEET);
    const std::int64_t highX = clamp((tileX + before + 1) * TILE_EIGHT_FEET);
    const std::int64_t lowZ = clamp((tileZ - before) * TILE_EIGHT_FEET);
    const std::int64_t highZ = clamp((tileZ + before + 1) * TILE_EIGHT_FEET);
    const std::int64_t x = other->pos[0], z = other->pos[2];
    return (x >= lowX && x < highX && z > lowZ && z <= highZ) ? 1 : 0;
}

void ClearGroupBattle(std::int16_t id) {
    // Unknown ids are ignored without any report, unlike in RunGroupRules.
    if (id < 0 || id >= numGroups || id >= MAX_GROUPS || !GroupSlots[id]) return;
    Group* group = GroupSlots[id];
    group->battlePos[0] = group->battlePos[1] = group->battlePos[2] = 0;
    group->battleTarget = -1;
    group->battleTargetKind = BATTLE_NONE;
    group->lineOfFire = 0;
    // Every member slot is visited rather than only the first memberCount, so units in later slots
    // also lose their turret targets.
    for (ObjectId member : group->members) {
        GBased* unit = GetGBased(member);
        const GBVType* type = unit ? GetGBVType(unit->unitType) : nullptr;
        if (!type || !unit->turrets) continue;
        for (int t = 0; t < type->turretCount; ++t) unit->turrets[t].target = -1;
    }
}

int CheckLineOfFire(std::int16_t id) {
    const Group* group = GetGroup(id);
    if (!group || group->battleTarget == -1 || group->battleTargetKind == BATTLE_NONE) return 0;
    IntVector target{};
    if (group->battleTargetKind == BATTLE_GROUP) {
        const Group* enemy = GetGroup(group->battleTarget);
        const GBased* enemyLeader = enemy ? GetGBased(enemy->members[0]) : nullptr;
        if (!enemyLeader) {
            FatalError("Null Gbased");
            return 0;
        }
        target = enemyLeader->pos;
    } else if (group->battleTargetKind == BATTLE_STATIC) {
        const Static* element = GetStatic(group->battleTarget);
        if (!element) {
            FatalError("Null static %d", static_cast<int>(group->battleTarget));
            return 0;
        }
        target = element->pos;
    } else {
        return 255;
    }
    const GBased* leader = leaderOf(group);
    if (!leader) return 0;
    // Both ends 4 units (8-foot) above the ground they stand on; y is down.
    SetCurrentSegment(leader->pos.x >> 8, (leader->pos.y >> 8) - 4, leader->pos.z >> 8, target.x >> 8,
                      (target.y >> 8) - 4, target.z >> 8);
    return IsLineOfSightBlocked() ? 0 : 1;
}

// Among elements of building kinds with under 15 damage, picks the one of highest importance, the
// first found on ties; elements of other kinds, or more damaged ones, are passed over.
int AssignGroupStaticTarget(std::int16_t id, std::int32_t squareX, std::int32_t squareZ, std::int32_t* offsetX,
                            std::int32_t* offsetZ) {
    Group* group = GetGroup(id);
    const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(squareX, squareZ));
    if (!group || !area || area->elementCount == 0) return 0;
    const auto elementAt = [area](int i) {
        return GetStatic(static_cast<ObjectId>(FIRST_STATIC_ID + area->firstElement + i));
    };
    const Static* chosen = nullptr;
    int chosenImportance = 0;
    for (int i = 0; i < area->elementCount; ++i) {
        const Static* element = elementAt(i);
        if (!element || element->kind < 0 || element->kind > ELEMENT_KIND_LAST_BUILDING) continue;
        const int importance = StaticTargetImportance[element->kind];
        if (element->damage < 15 && importance > chosenImportance) {
            chosen = element;
            chosenImportance = importance;
        }
    }
    // Falls back to the area's first element, even if it is damaged or not a building.
    if (!chosen) chosen = elementAt(0);
    if (!chosen) return 0;
    group->battleTargetKind = BATTLE_STATIC;
    group->battleTarget = chosen->id;
    // The inverse of the mission files' grid conversion (square x 2048 + 1024 + offset).
    if (offsetX)
        *offsetX = static_cast<std::int32_t>((chosen->pos.x >> 8) -
                                             (static_cast<std::int64_t>(squareX) * TILE_EIGHT_FEET + 1024));
    // The same conversion for z: an element 100 units past the square's centre gives 100, and one
    // short of the centre gives a negative offset.
    if (offsetZ)
        *offsetZ = static_cast<std::int32_t>((chosen->pos.z >> 8) -
                                             (static_cast<std::int64_t>(squareZ) * TILE_EIGHT_FEET + 1024));
    return 1;
}

// Only armed groups with a side are considered. The scan stops at the first unallied border with a
// side that does not yet know the group. That side learns of the group if its tile lies inside the
// border and it is visible to the border's allegiance; later borders are not checked in the same
// call.
void UpdateGroupKnowledge(std::int16_t id) {
    const Group* group = GetGroup(id);
    if (!group || (!GroupHasAntiAir(id) && !GroupHasGroundAttack(id))) return;
    if (!hasSide(group->allegiance)) return;
    for (int i = 0; Borders && i < BorderCount; ++i) {
        const Border& border = Borders[i];
        if (!hasSide(border.allegiance) || AreAllied(group->allegiance, border.allegiance)) continue;
        const int side = GetAllegianceSide(border.allegiance);
        if (IsGroupKnownToSide(side, id)) continue;
        // Border tiles count z from the far end of the world, so tileZ is flipped: tile 0 becomes
        // BORDER_WORLD_HEIGHT - 1.
        const std::int32_t tileX = group->pos[0] / TILE_EIGHT_FEET, tileZ = group->pos[2] / TILE_EIGHT_FEET;
        if (IsInsideBorder(tileX, BORDER_WORLD_HEIGHT - 1 - tileZ, &border) &&
            GetGroupVisibility(id, border.allegiance) != 0)
            AddKnownGroup(side, id);
        return;
    }
}

// Starts from the identity order and swaps n random pairs; each swap keeps every index present
// exactly once.
std::int16_t* AllocRaa(int n) {
    if (n < 0) {
        FatalError("Raa size < 0");
        return nullptr;
    }
    // For n of 0 nothing is allocated; callers loop zero times and never index the result.
    if (n == 0) return nullptr;
    auto* order = static_cast<std::int16_t*>(AllocMem(sizeof(std::int16_t) * static_cast<std::size_t>(n)));
    if (!order) {
        FatalError("Raa alloc failed");
        return nullptr;
    }
    for (int i = 0; i < n; ++i) order[i] = static_cast<std::int16_t>(i);
    for (int i = 0; i < n; ++i) {
        const int a = Random15() % n;
        const int b = Random15() % n;
        const std::int16_t t = order[a];
        order[a] = order[b];
        order[b] = t;
    }
    return order;
}

// ---- known groups ----

namespace {
bool knownGroupsReady = false;  // the free lists are built by the first reset
}  // namespace

void ResetGroundRules() { AbstractFightCountdown = 0; }

// Nodes are pushed in reverse so that the free list hands out nodes[0] first; setting the ready
// flag stops AddKnownGroup from rebuilding the pools.
void ResetKnownGroups() {
    knownGroupsReady = true;
    for (KnownGroupList& list : KnownGroups) {
        list.head = nullptr;
        list.free = nullptr;
        list.count = 0;
        for (int i = KNOWN_GROUPS_PER_SIDE - 1; i >= 0; --i) {
            KnownGroupNode& node = list.nodes[i];
            node.group = -1;
            node.links.prev = nullptr;
            node.links.next = list.free;
            list.free = &node.links;
        }
    }
}

namespace {

// A linear search of the side's used list; casting a ListNode back to a KnownGroupNode relies on
// links being its first member. Sides out of range give null.
KnownGroupNode* findKnown(int side, std::int16_t group) {
    if (side < 0 || side >= MAX_SIDES) return nullptr;
    for (ListNode* n = KnownGroups[side].head; n; n = n->next) {
        auto* node = reinterpret_cast<KnownGroupNode*>(n);
        if (node->group == group) return node;
    }
    return nullptr;
}

}  // namespace

int AddKnownGroup(int side, std::int16_t group) {
    // A side used before any mission reset builds all the pools first.
    if (!knownGroupsReady) ResetKnownGroups();
    if (side < 0 || side >= MAX_SIDES || findKnown(side, group)) return 0;
    KnownGroupList& list = KnownGroups[side];
    if (!list.free) return 0;
    // Takes a node from the free list and pushes it at the head, so the newest known group comes
    // first.
    ListNode* n = list.free;
    list.free = n->next;
    reinterpret_cast<KnownGroupNode*>(n)->group = group;
    n->prev = nullptr;
    n->next = list.head;
    if (list.head) list.head->prev = n;
    list.head = n;
    ++list.count;
    return 1;
}

int IsGroupKnownToSide(int side, std::int16_t group) { return findKnown(side, group) ? 1 : 0; }

void RemoveKnownGroup(int side, std::int16_t group) {
    if (side < 0 || side >= MAX_SIDES) return;
    KnownGroupNode* node = findKnown(side, group);
    if (!node) return;
    KnownGroupList& list = KnownGroups[side];
    ListNode* n = &node->links;
    // Unlinks the node from the doubly linked used list, moving the head when the node was first,
    // then returns it to the free list with its group cleared.
    if (n->prev) n->prev->next = n->next;
    else list.head = n->next;
    if (n->next) n->next->prev = n->prev;
    node->group = -1;
    n->prev = nullptr;
    n->next = list.free;
    list.free = n;
    --list.count;
}

void ForgetKnownGroup(std::int16_t group) {
    for (int side = 0; side < MAX_SIDES; ++side) RemoveKnownGroup(side, group);
}
