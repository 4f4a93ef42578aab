/*
 * Settles the fights of flights flown abstractly, with random rolls in place of the flight model.
 * ProcessAbstractEngagements runs three passes on one flight, in order. The first is ground fire
 * from enemy anti-air groups in the flight's zone cell. The second is air combat against the
 * flight it dogfights, and the third is a strike roll by each member on its group or static
 * target. Hits go to RegisterHit, and every shot spends stores through UseOneStore. Where the
 * player's flight is involved, SkipUnderThreat is set, and the ground-fire and air-combat passes
 * then stop without rolling.
 */
#include "ai/strike.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/sensors.h"
#include "ai/groundattack.h"
#include "ai/wptasks.h"
#include "ai/zones.h"
#include "campaign/campaign_pending.h"
#include "campaign/weapondamage.h"
#include "core/fixmath.h"
#include "flight/planetype.h"
#include "net/netstore.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/timeskip.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Turns table ranges into metres: reach = cross section x range x this. For example, 0.5 x 40 x
// 1854 gives 37080 m.
constexpr double NAUTICAL_MILE_METRES = 1854.0;
// A member firing the cannon calls UseOneStore this many times, while a missile shot spends one
// store.
constexpr int GUN_BURST = 25;
// The player's flight in a mode above this one stops a time skip instead.
constexpr std::uint8_t PLAYER_SKIP_STOP_MODE = 8;

bool isPlayers(const Flight* flight) { return flight && flight->id == PlayerFlightId; }

// Counts the member slots whose id still resolves to a plane, so empty or destroyed slots are
// skipped.
int liveMembers(const Flight* flight) {
    int n = 0;
    for (ObjectId member : flight->members)
        if (GetPlane(member)) ++n;
    return n;
}

// The first live member in slot order, which need not be slot 0; nullptr when the flight has none.
const Plane* leaderOf(const Flight* flight) {
    for (ObjectId member : flight->members)
        if (const Plane* plane = GetPlane(member)) return plane;
    return nullptr;
}

// A straight-line distance between the flights' positions, compared below with reaches in metres.
double flightDistance(const Flight* a, const Flight* b) {
    const double dx = a->pos[0] - b->pos[0], dy = a->pos[1] - b->pos[1], dz = a->pos[2] - b->pos[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A random live member of the flight; -1 when it has none.
ObjectId randomMember(const Flight* flight) {
    // Collects the live members first so that the roll picks only among planes that exist.
    ObjectId live[FLIGHT_MEMBERS];
    int n = 0;
    for (ObjectId member : flight->members)
        if (GetPlane(member)) live[n++] = member;
    return n ? live[Random15() % n] : -1;
}

// A random station of the plane holding an air-to-air missile; -1 none.
int chooseMissileStation(const Plane& plane) {
    // Gathers every qualifying station so that one is picked at random, not always the first.
    int stations[PLANE_STATIONS];
    int n = 0;
    // The loop stops short of GUN_STATION, so the gun is never picked here; RollAirCombat falls
    // back to it separately.
    for (int s = 0; s < GUN_STATION; ++s) {
        const WeaponStation& station = plane.stations[s];
        const WeaponType* row = GetWeaponTypeRow(station.weaponType);
        // A station qualifies only with rounds left, a non-cannon type, a known type row and the
        // air weapon class.
        if (station.count > 0 && station.weaponType != WEAPON_TYPE_CANNON && row && row->weaponClass == WEAPON_CLASS_AIR)
            stations[n++] = s;
    }
    return n ? stations[Random15() % n] : -1;
}

}  // namespace

// Walks the stations in order and takes one round from the first match only. Weapon type 0 means
// no weapon and is refused. It returns 1 when a store was taken.
int UseOneStore(ObjectId id, std::uint8_t weaponType) {
    Plane* plane = GetPlane(id);
    if (!plane || weaponType == 0) return 0;
    for (int s = 0; s < PLANE_STATIONS; ++s) {
        WeaponStation& station = plane->stations[s];
        if (station.weaponType != weaponType || station.count <= 0) continue;
        --station.count;
        // The station index is sent, so other machines remove the store from the same station.
        if (NetGameActive) SendNetRemoveStore(id, s);
        return 1;
    }
    return 0;
}

// One side's round against the other: each live member of A may fire once, and up to
// AIR_COMBAT_HITS hits are written into `hits`.
int RollAirCombat(const Flight* a, const Flight* b, AirCombatHit hits[AIR_COMBAT_HITS]) {
    const Plane* leader = leaderOf(a);
    // There is no round without a leader or its type row, or when B has already lost every member.
    if (!leader || !leader->typeRow || liveMembers(b) == 0) return 0;
    // The whole flight uses its leader's type row for reach, so one reach test covers all members.
    const double reach = leader->typeRow->radarCrossSection * leader->typeRow->radarRange * NAUTICAL_MILE_METRES;
    if (flightDistance(a, b) > reach) return 0;
    int recorded = 0;
    int shot = 0;
    for (ObjectId member : a->members) {
        const Plane* plane = GetPlane(member);
        if (!plane) continue;
        // A missile station is preferred; failing that, the gun is used if it still has rounds;
        // otherwise the member does not fire.
        std::uint8_t weapon = 0;
        const int station = chooseMissileStation(*plane);
        if (station >= 0)
            weapon = plane->stations[station].weaponType;
        else if (plane->stations[GUN_STATION].weaponType == WEAPON_TYPE_CANNON && plane->stations[GUN_STATION].count > 0)
            weapon = WEAPON_TYPE_CANNON;
        if (weapon == 0) continue;
        // The matchup roll on the two plane types; a member that fails it neither fires nor spends
        // stores.
        if (!ResolveAirCombat(a->planeType, b->planeType)) continue;
        // A shot counts even when the hit roll below misses, which is what lets B answer in
        // ProcessAbstractAirCombat.
        shot = 1;
        const WeaponType* row = GetWeaponTypeRow(weapon);
        // The roll takes values 0 to 99, so a hitPercent of 60 hits on 60 of the 100 values. Hits
        // beyond AIR_COMBAT_HITS are dropped, but their stores are still spent.
        if (row && Random15() % 100 < row->hitPercent && recorded < AIR_COMBAT_HITS) {
            int damage = GetWeaponDamage(OBJECT_PLANE, b->planeType, weapon);
            // A missile whose damage is above 99 is cut to 80 unless the roll is 0 out of 10, so
            // it destroys outright only one time in ten. Cannon damage is left as it is.
            if (damage > 99 && weapon != WEAPON_TYPE_CANNON && Random15() % 10 != 0) damage = 80;
            hits[recorded++] = AirCombatHit{member, randomMember(b), weapon, static_cast<std::int16_t>(damage)};
        }
        // Stores are spent whether the shot hit or missed.
        const int uses = weapon == WEAPON_TYPE_CANNON ? GUN_BURST : 1;
        for (int i = 0; i < uses; ++i) UseOneStore(member, weapon);
    }
    return shot;
}

// Walks the groups chained in the flight's zone cell and lets each enemy anti-air group look for a
// turret in reach. Only a campaign game rolls the exchange itself.
void ProcessGroundFireOnFlight(Flight* flight) {
    const Plane* leader = leaderOf(flight);
    if (!leader) return;
    const GroupZoneCell* cell = GetGroupZone(flight->zoneCell[0], flight->zoneCell[1]);
    for (Group* group = cell ? cell->head : nullptr; group; group = NextZonedGroup(group)) {
        // Only SAM groups or groups with anti-air are considered, and a group busy attacking
        // vehicles is left alone.
        if ((group->kind != OBJECT_SAM && !GroupHasAntiAir(group->id)) || group->mode == ATTACKING_VEHICLES) continue;
        if (!AreEnemies(group->allegiance, flight->allegiance)) continue;
        if (isPlayers(flight) && flight->mode > PLAYER_SKIP_STOP_MODE) {
            SkipUnderThreat = 1;
            return;
        }
        // Groups marked active are left out of the dice.
        if (group->active) continue;
        GBased* shooter = nullptr;
        // Takes the first unit whose first turret has rounds and is within reach. The walk stops
        // at the first member with no unit or no turrets.
        for (ObjectId member : group->members) {
            GBased* unit = GetGBased(member);
            if (!unit || !unit->turrets) break;
            const GBVType* type = GetGBVType(unit->unitType);
            // Reach = detect range x the leader's RCS x metres per nautical mile. A unit with no
            // type row gets reach 0 and never shoots.
            const double reach = (type ? type->detectRange : 0) * GetPlaneRCS(leader->id) * NAUTICAL_MILE_METRES;
            // The flight's pos[0], pos[1] and pos[2] are paired with the unit's z, x and y, each
            // scaled by WORLD_UNITS_TO_METRES.
            const double dz = flight->pos[0] - unit->pos.z * WORLD_UNITS_TO_METRES;
            const double dx = flight->pos[1] - unit->pos.x * WORLD_UNITS_TO_METRES;
            const double dy = flight->pos[2] - unit->pos.y * WORLD_UNITS_TO_METRES;
            if (unit->turrets[0].rounds > 0 && std::sqrt(dx * dx + dy * dy + dz * dz) <= reach) {
                shooter = unit;
                break;
            }
        }
        if (!shooter) {
            // When no unit can shoot, a SAM group that was attacking planes drops to WAITING. Any
            // other group returns to its prevMode.
            SetGroupMode(group->id, group->kind == OBJECT_SAM && group->mode == ATTACKING_PLANES ? static_cast<decltype(group->prevMode)>(WAITING) : group->prevMode);
            continue;
        }
        SetGroupMode(group->id, ATTACKING_PLANES);
        if (isPlayers(flight)) {
            SkipUnderThreat = 1;
            return;
        }
        if (GameMode == GAME_MODE_CAMPAIGN) GroundFireExchange(flight, shooter);
    }
}

// Rolls one exchange between a dogfighting flight and its target flight, then registers both
// sides' hits together.
void ProcessAbstractAirCombat(Flight* a) {
    if (a->mode != AI_DOGFIGHTING || a->targetKind != TARGET_FLIGHT) return;
    Flight* b = GetFlightSlot(a->targetId);
    // A missing target, or one in mode 0, ends the pass.
    if (!b || b->mode == 0) return;
    if (isPlayers(a) || isPlayers(b)) {
        SkipUnderThreat = 1;
        return;
    }
    // An active target is fought outside the dice. A only lets go of it once it has no live
    // members.
    if (b->active) {
        if (liveMembers(b) == 0) {
            a->targetId = -1;
            a->targetKind = TARGET_NONE;
        }
        return;
    }
    if (liveMembers(b) == 0) return;
    // The rows start with shooter and victim at -1, so any row left unfilled is skipped when the
    // hits are registered.
    AirCombatHit hits[2][AIR_COMBAT_HITS];
    // B answers only if A got a shot and B's type can fight in the air. Both rounds are rolled
    // before any hit is registered, so each side fires with the members it had at the start.
    if (RollAirCombat(a, b, hits[0]) && IsAirCombatCapable(b->planeType)) {
        // When B could not get a shot, it records A as its attacker and evades. When B did fire,
        // it turns on A, unless it is already dogfighting.
        if (!RollAirCombat(b, a, hits[1])) {
            b->attackerFlight = a->id;
            SetFlightRecordMode(b->id, AI_EVADING_INTERCEPT);
        } else if (b->mode != AI_DOGFIGHTING) {
            b->targetKind = TARGET_FLIGHT;
            b->targetId = a->id;
            SetFlightRecordMode(b->id, AI_DOGFIGHTING);
        }
    }
    for (const auto& round : hits)
        for (const AirCombatHit& hit : round)
            if (hit.shooter != -1 && hit.victim != -1) RegisterHit(hit.shooter, hit.victim, hit.weapon, hit.damage, nullptr);
    // The side left with no live member frees the other to cruise.
    if (liveMembers(b) == 0) SetFlightRecordMode(a->id, AI_CRUISING);
    if (liveMembers(a) == 0) SetFlightRecordMode(b->id, AI_CRUISING);
}

// Lets each live member of a striking or vehicle-attacking flight roll one weapon on its target.
void ProcessStrikeAttack(Flight* flight) {
    const bool striking = flight->mode == AI_STRIKING;
    const bool attacking = flight->mode == AI_ATTACKING_VEHICLES && flight->targetId != -1;
    if (!striking && !attacking) return;
    // Unlike the other passes, the player's flight still rolls its strike after SkipUnderThreat is
    // set.
    if (isPlayers(flight)) SkipUnderThreat = 1;
    const bool ordered = (flight->flags & FLIGHT_ATTACKING) != 0;
    // Without the attack flag, the strike waits for the current waypoint's subroute point to be a
    // no-task or strike action. An out-of-range waypoint, task or point lets it go on.
    if (!ordered && flight->currentWaypoint < FLIGHT_WAYPOINTS) {
        const std::uint8_t task = flight->waypoints[flight->currentWaypoint].task;
        const WaypointSubrouteSet* set = task < SUBROUTE_TASKS ? SubrouteTaskTable[task] : nullptr;
        const Subroute* route = set ? set->wingman[0] : nullptr;
        if (route && flight->subroutePoint < route->pointCount) {
            const std::uint8_t action = route->points[flight->subroutePoint].action;
            if (action != SPT_NO_TASK && action != SPT_STRIKE_NOW && action != SPT_STRIKE_THEN_TURN) return;
        }
    }
    // Only groups and static elements are strike targets; a flight or
    // airbase number never indexes the groups.
    if (flight->targetKind != TARGET_GROUP && flight->targetKind != TARGET_STATIC) return;
    bool attacked = false;
    // The group is looked up once and shared by every member; each member rolls its own random
    // unit.
    Group* group = flight->targetKind == TARGET_GROUP ? GetGroup(flight->targetId) : nullptr;
    for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
        const ObjectId member = flight->members[m];
        if (!GetPlane(member)) continue;
        ObjectId target = -1;
        std::uint8_t targetClass = 0;
        int targetType = 0;
        if (flight->targetKind == TARGET_STATIC) {
            // A static target is chosen per member from memberTargets[m]. One already at damage
            // 100 or more is skipped.
            const Static* element = GetStatic(flight->memberTargets[m]);
            if (!element || element->damage >= 100) continue;
            target = flight->memberTargets[m];
            targetClass = OBJECT_STATIC;
            targetType = element->kind;
        } else {
            if (!group || group->memberCount <= 0) continue;
            // The index is bounded by the smaller of memberCount and GROUP_MEMBERS, so a count
            // above the array size stays in range.
            const GBased* unit = GetGBased(group->members[Random15() % std::min<int>(group->memberCount, GROUP_MEMBERS)]);
            if (!unit) continue;
            target = unit->id;
            targetClass = unit->objectClass;
            targetType = unit->unitType;
        }
        const std::uint8_t weapon = ChooseGroundWeapon(member);
        // A member with no chosen weapon, or no station holding it, is skipped and does not count
        // as having attacked.
        if (weapon == 0 || FindStationWithWeapon(member, weapon) >= NO_STATION) continue;
        const WeaponType* row = GetWeaponTypeRow(weapon);
        if (row && Random15() % 100 < row->hitPercent)
            RegisterHit(member, target, weapon, GetWeaponDamage(targetClass, targetType, weapon), nullptr);
        // The store is spent whether the roll hit or missed.
        UseOneStore(member, weapon);
        attacked = true;
    }
    // An ordered group attack ends in cruising in any of these cases: the group is gone or empty,
    // no member attacked, or the flight has no ground weapons left. Static targets are never ended
    // here.
    if (flight->targetKind == TARGET_GROUP && ordered) {
        if (!group || group->memberCount <= 0 || !attacked || !FlightHasGroundWeapons(flight->id))
            SetFlightRecordMode(flight->id, AI_CRUISING);
    }
}

void ProcessAbstractEngagements(Flight* flight) {
    if (!flight) return;
    ProcessGroundFireOnFlight(flight);
    ProcessAbstractAirCombat(flight);
    ProcessStrikeAttack(flight);
}
