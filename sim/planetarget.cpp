/*
 * Chooses air and ground targets for AI planes and decides which planes a weapon strikes and how
 * much damage each takes. Each picker writes the choice into the plane's airTarget or groundTarget
 * and returns 1 on success or 0 when nothing fits. Nearby flights and groups are found through 16
 * by 16 zone grids: flights are placed by world position and groups by position in metres. A
 * weapon check runs CheckWeaponHitsMobiles, then CheckWeaponHitsPlanes over the 3 by 3 cells
 * around the weapon. Each struck plane goes to HitPlaneWithWeapon, and from there to RegisterHit,
 * on the machine that owns it; planes owned elsewhere get a network message instead.
 */
#include "sim/planetarget.h"

#include <cmath>
#include <cstdlib>

#include "acmi/acmi.h"
#include "ai/sensors.h"
#include "ai/radio.h"
#include "ai/zones.h"
#include "avionics/views.h"
#include "campaign/weapondamage.h"
#include "flight/aircombat.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/netweapon.h"
#include "net/planelife_pending.h"
#include "render/framepal.h"
#include "render/camshake_pending.h"
#include "sim/chkcol.h"
#include "sim/collev.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// 1 m divided by 8 ft (2.4384 m) gives 0.41010 units per metre.
constexpr double METRES_TO_EIGHT_FEET = 0.4101049868766;
// Squared metres, so only planes nearer than about 178.9 km can be chosen.
constexpr double AIR_TARGET_BEST_START = 3.2e10;     // m2
// About 6,325 km squared, so in practice the 50 km per-axis box is the only limit.
constexpr double AIR_DEFENCE_BEST_START = 4e13;      // m2
constexpr double AIR_DEFENCE_SEARCH_RANGE = 50000.0;  // m
// 0x2900 is 10496 units; this coarse box on each axis is tested before the shape test.
constexpr std::int32_t PLANE_HIT_REACH = 0x2900;      // world units on each axis
constexpr std::int16_t PASS_THROUGH_AREA = 100;       // wing tips and the like

// Offline, every plane counts as local; in a network game, only the planes this machine owns.
bool isLocal(const Plane& plane) { return !NetGameActive || plane.owner == CommsInfo.localId; }
bool isLive(const Plane* plane) { return plane && !(plane->status & (PLANE_DEAD | PLANE_FREE)); }

// The flight zone cell of a world position: x and z shifted right by 24, low 4 bits.
int zoneOfWorld(std::int32_t v) { return (v >> 24) & 15; }
// The group zone cell of a position in metres.
int zoneOfMetres(double metres) { return (truncToInt32(metres * METRES_TO_EIGHT_FEET) >> 16) & 15; }

// The flight's allegiance wins; the plane's own is used only when the flight slot is missing.
std::uint8_t flightAllegiance(const Plane& plane) {
    const Flight* flight = GetFlightSlot(plane.flight);
    return flight ? flight->allegiance : plane.allegiance;
}

bool hasIncoming(ObjectId id) {
    const ObjectHeader* header = GetMobile(id);
    return header && header->incomingMissile;
}

bool isAirDefenceRole(const GBased& unit) {
    const std::uint8_t role = GetGBVTypeRole(unit.unitType);
    return role == GBV_SURFACE_TO_AIR || role == GBV_ALL_ROLES;
}

bool isStandingUnit(const GBased* unit) { return unit && !(unit->status & (GBASED_DESTROYED | GBASED_FREE)); }

}  // namespace

bool IsGroundTargetValid(ObjectId, ObjectId gbasedId) { return isStandingUnit(GetGBased(gbasedId)); }

// Tries four sources in order: the current target, the element leader's target, the nearest
// visible enemy in the plane's own flight zone cell (that cell only), and PickNearestContact.
int PickAirTarget(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return 0;
    // A hostile target that no missile is already heading for is kept as it is.
    if (IsHostilePlane(id, plane->airTarget) && !hasIncoming(plane->airTarget)) return 1;

    const Plane* mate = GetPlane(plane->elementLeader);
    if (isLive(mate) && IsHostilePlane(id, mate->airTarget) && !hasIncoming(mate->airTarget)) {
        plane->airTarget = mate->airTarget;
        plane->airCombatState = 0;
        return 1;
    }

    const std::uint8_t ours = flightAllegiance(*plane);
    double best = AIR_TARGET_BEST_START;
    bool found = false;
    const FlightZoneCell* cell = GetFlightZone(zoneOfWorld(plane->pos.x), zoneOfWorld(plane->pos.z));
    for (const Flight* flight = cell ? cell->head : nullptr; flight; flight = NextZonedFlight(flight)) {
        if (!flight->active || !AreEnemies(flight->allegiance, ours)) continue;
        // A plane type outside the table gives a view range of 0.
        const double range = flight->planeType < PLANE_TYPE_COUNT ? PlaneTypeTable[flight->planeType].visualRange : 0.0;
        for (ObjectId member : flight->members) {
            const Plane* other = GetPlane(member);
            if (!other || !IsHostilePlane(id, member) || other->incomingMissile) continue;
            const double dn = other->fmPosition.x - plane->fmPosition.x;
            const double de = other->fmPosition.y - plane->fmPosition.y;
            const double d = dn * dn + de * de;
            // best only shrinks, so the nearest plane within the envelope wins, and the first of
            // equal distances stays. The distance uses fmPosition's x and y only.
            if (d < best && IsInViewEnvelope(id, other->fmPosition, range)) {
                plane->airTarget = member;
                best = d;
                found = true;
            }
        }
    }
    if (found) return 1;
    if (PickNearestContact(id)) return 1;
    // Every source failed, but a hostile current target still counts even with a missile already
    // on it.
    return IsHostilePlane(id, plane->airTarget);
}

// Refuses the plane's own flight. Three passes run: first, a member that no flight mate targets;
// next, the element leader's target; last, any candidate, even one already shared. For example,
// with members A, B and C and a mate on A, B is chosen.
int PickTargetInFlight(ObjectId id, std::int16_t flightId, int check) {
    Plane* plane = GetPlane(id);
    const Flight* flight = GetFlightSlot(flightId);
    if (!plane || !flight || flightId == plane->flight) return 0;
    const Flight* own = GetFlightSlot(plane->flight);
    // With the check, only a plane the sensors hold: DetectPlane's "not seen"
    // is as much a refusal as "not a candidate".
    auto candidate = [&](ObjectId member) {
        if (!GetPlane(member) || !IsHostilePlane(id, member)) return false;
        if (!check) return true;
        const int detection = DetectPlane(id, member);
        return detection == DETECT_RADAR || detection == DETECT_EMISSIONS;
    };
    auto takenByMate = [&](ObjectId member) {
        if (!own) return false;
        for (ObjectId mate : own->members) {
            if (mate == id) continue;
            const Plane* other = GetPlane(mate);
            if (other && other->airTarget == member) return true;
        }
        return false;
    };
    // The FLIGHT_MEMBERS bound keeps a bad memberCount inside the array.
    for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i) {
        const ObjectId member = flight->members[i];
        if (!candidate(member)) continue;
        if (takenByMate(member)) {
            // Clearing the target here means a search that ends in failure leaves airTarget at -1.
            plane->airTarget = -1;
            continue;
        }
        plane->airTarget = member;
        return 1;
    }
    if (const Plane* mate = GetPlane(plane->elementLeader)) {
        if (GetPlane(mate->airTarget) && IsHostilePlane(id, mate->airTarget)) {
            plane->airTarget = mate->airTarget;
            return 1;
        }
    }
    for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i) {
        if (!candidate(flight->members[i])) continue;
        plane->airTarget = flight->members[i];
        return 1;
    }
    return 0;
}

// Any flight that is neither of role FROLE_WW nor given a group target gets 0, and its
// groundTarget is left unchanged.
int PickGroundTarget(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    const Flight* flight = GetFlightSlot(plane->flight);
    if (!flight) return 0;
    if (flight->role == FROLE_WW) return PickAirDefenceTarget(id);
    if (flight->targetKind == TARGET_GROUP && flight->targetId != -1) return PickGroupTarget(id, flight->targetId);
    return 0;
}

int PickAirDefenceTarget(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return 0;
    // Only the enemy's air defences: a site of our own side engaging an
    // enemy overhead is no target.
    plane->groundTarget = FindNearestAirDefence(flightAllegiance(*plane), plane->fmPosition.x, plane->fmPosition.y,
                                                AIR_DEFENCE_SEARCH_RANGE);
    // -1 means no enemy air defence site was found in reach.
    return plane->groundTarget != -1;
}

// An open unit is one still standing with no missile incoming. Air defence units win over others,
// and units a flight mate has are skipped. If every open unit is taken, the first open unit is
// used anyway.
int PickGroupTarget(ObjectId id, std::int16_t groupId) {
    Plane* plane = GetPlane(id);
    if (!plane || groupId == -1) return 0;
    const Group* group = GetGroup(groupId);
    if (!group) return 0;
    const Flight* own = GetFlightSlot(plane->flight);
    auto takenByMate = [&](ObjectId unit) {
        if (!own) return false;
        for (ObjectId mate : own->members) {
            if (mate == id) continue;
            const Plane* other = GetPlane(mate);
            if (other && other->groundTarget == unit) return true;
        }
        return false;
    };
    auto open = [](ObjectId unit) {
        const GBased* record = GetGBased(unit);
        return isStandingUnit(record) && !record->incomingMissile;
    };
    ObjectId chosen = -1;
    for (ObjectId unit : group->members) {
        // open() has already checked that the record exists, so the isAirDefenceRole lookups below
        // can dereference it.
        if (!open(unit) || takenByMate(unit)) continue;
        if (chosen == -1) {
            chosen = unit;
            // With members truck T1, SAM S1 taken by a mate and SAM S2 open: T1 is chosen first,
            // then S2 replaces it.
            if (isAirDefenceRole(*GetGBased(unit))) break;
            continue;
        }
        // A truck was chosen first: the first later air defence replaces it.
        if (isAirDefenceRole(*GetGBased(unit))) {
            chosen = unit;
            break;
        }
    }
    if (chosen == -1) {
        for (ObjectId unit : group->members) {
            if (open(unit)) {
                chosen = unit;
                break;
            }
        }
    }
    // On failure, groundTarget keeps its old value.
    if (chosen == -1) return 0;
    plane->groundTarget = chosen;
    return 1;
}

// Searches the 3 by 3 group cells around the position: the row comes from east and the column from
// north. Groups are compared by their own position, not by unit position.
ObjectId FindNearestAirDefence(std::uint8_t allegiance, double north, double east, double range) {
    const int row = zoneOfMetres(east);
    const int column = zoneOfMetres(north);
    double best = AIR_DEFENCE_BEST_START;
    ObjectId result = -1;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            const GroupZoneCell* cell = GetGroupZone(r, c);
            for (const Group* group = cell ? cell->head : nullptr; group; group = NextZonedGroup(group)) {
                if (!group->active || !AreEnemies(allegiance, group->allegiance)) continue;
                const double dn = group->posMetres[0] - north;
                const double de = group->posMetres[1] - east;
                // A square per-axis cut comes before the squared distance.
                if (std::fabs(dn) >= range || std::fabs(de) >= range) continue;
                const double d = dn * dn + de * de;
                // best is checked once per group, so every qualifying member of a nearer group
                // overwrites result, and its last one stays.
                if (d >= best) continue;
                for (ObjectId member : group->members) {
                    const GBased* unit = GetGBased(member);
                    // A wreck's turrets may still name the plane they last aimed at.
                    if (!isStandingUnit(unit) || unit->incomingMissile || !isAirDefenceRole(*unit) ||
                        !IsGBasedEngagingAir(unit))
                        continue;
                    result = member;
                    best = d;
                }
            }
        }
    }
    return result;
}

// Uses only the position's own cell and does not check the active flag. Each group is judged, and
// returned, by its first member's id.
ObjectId FindEnemyAirDefenceGroup(std::uint8_t allegiance, double north, double east, double range) {
    double best = AIR_DEFENCE_BEST_START;
    ObjectId result = -1;
    const GroupZoneCell* cell = GetGroupZone(zoneOfMetres(east), zoneOfMetres(north));
    for (const Group* group = cell ? cell->head : nullptr; group; group = NextZonedGroup(group)) {
        if (group->memberCount < 1 || !AreEnemies(allegiance, group->allegiance)) continue;
        const GBased* first = GetGBased(group->members[0]);
        if (!first || !isAirDefenceRole(*first)) continue;
        const double dn = group->posMetres[0] - north;
        const double de = group->posMetres[1] - east;
        if (std::fabs(dn) >= range || std::fabs(de) >= range) continue;
        const double d = dn * dn + de * de;
        if (d >= best) continue;
        best = d;
        result = group->members[0];
    }
    return result;
}

// Only the flight's lead plane (wing position 0) can commit the whole flight: flight mode 10 with
// radars and devices on.
void EngageAsFlight(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || plane->flight < 0 || GetWingPosition(*plane) != 0) return;
    SetFlightMode(plane->flight, 10);
    SwitchFlightRadarOn(plane->flight);
    SwitchFlightDeviceOn(plane->flight);
}

// Inclusive ranges: type 10 is in, type 15 is out.
int IsAntiAirMissileType(std::uint8_t type) { return (type >= 4 && type <= 14) || (type >= 58 && type <= 68); }

// Types 91 and 92 strike nothing. A ground unit's cannon shell tests only planes and skips the
// ground-unit explosion damage.
int CheckWeaponHitsMobiles(Weapon* weapon) {
    if (!weapon || weapon->type == 91 || weapon->type == 92) return 0;
    if (weapon->type == WEAPON_TYPE_CANNON && GetObjectClass(weapon->launcher) == OBJECT_GBASED)
        return CheckWeaponHitsPlanes(weapon);
    const int units = ExplosionDamageGroundUnits(weapon);
    return units + CheckWeaponHitsPlanes(weapon);
}

namespace {

bool segmentMissesPlane(const Plane& plane) {
    return !SegmentHitsAreasFine(plane.shape, plane.pos.x, plane.pos.y, plane.pos.z);
}

// The weapon passes through the plane's area 100 (a wing tip), except an
// anti-air missile whose launching plane's own areas the step also crosses.
bool passesThrough(const Weapon& weapon) {
    if (ssGetAreaNumber() != PASS_THROUGH_AREA) return false;
    // Anything but an anti-air missile always passes through area 100.
    if (!IsAntiAirMissileType(weapon.type)) return true;
    const Plane* launcher = GetPlane(weapon.launcher);
    return launcher && !segmentMissesPlane(*launcher);
}

void spawnHitDebris(const Plane& plane, const Weapon& weapon) {
    // Debris starts 256 units below the plane's position.
    const IntVector at{plane.pos.x, plane.pos.y - 256, plane.pos.z};
    SpawnPlaneDebris(at, weapon.launcher, static_cast<std::uint8_t>(weapon.releaseFlags & 3), plane.id, 1, -1);
}

}  // namespace

// One weapon can strike several planes in one step; the count is returned. Dead and remotely
// placed planes are skipped.
int CheckWeaponHitsPlanes(Weapon* weapon) {
    if (!weapon) return 0;
    int hits = 0;
    const int row = zoneOfWorld(weapon->pos.x);
    const int column = zoneOfWorld(weapon->pos.z);
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            const FlightZoneCell* cell = GetFlightZone(r, c);
            for (const Flight* flight = cell ? cell->head : nullptr; flight; flight = NextZonedFlight(flight)) {
                if (!flight->active) continue;
                for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i) {
                    Plane* plane = GetPlane(flight->members[i]);
                    if (!plane || (plane->status & PLANE_DEAD) || (plane->flags & PLANE_FLAG_REMOTE_PLACED)) continue;
                    // The launching plane is exempt when the low two release bits are 0 or the
                    // weapon targets the launcher itself.
                    if (plane->id == weapon->launcher && ((weapon->releaseFlags & 3) == 0 || weapon->target == weapon->launcher))
                        continue;
                    if (std::abs(plane->pos.x - weapon->pos.x) > PLANE_HIT_REACH ||
                        std::abs(plane->pos.y - weapon->pos.y) > PLANE_HIT_REACH ||
                        std::abs(plane->pos.z - weapon->pos.z) > PLANE_HIT_REACH)
                        continue;
                    // Short-circuit order matters: passesThrough runs only after the fine shape
                    // test has reported a hit.
                    if (segmentMissesPlane(*plane) || passesThrough(*weapon)) continue;
                    ++hits;
                    // About one in 100 of the player's cannon hits brings radio call 165.
                    if (weapon->launcher == PlayerPlaneId && weapon->type == WEAPON_TYPE_CANNON && Random15() % 100 == 0)
                        SendRadioMessage(165, PackMessageData(4, OBJECT_PLANE, PlayerPlaneId, OBJECT_FLIGHT, PlayerFlightId),
                                         PackAvMessageData(0));
                    // A plane owned by another machine takes its damage there, by the hit message.
                    if (isLocal(*plane))
                        HitPlaneWithWeapon(plane, weapon);
                    else
                        SendNetHitByMissile(plane->id, weapon);
                    CameraRecord& camera = CameraRecords[CurrentCamera];
                    // A camera following this weapon in view 28 or 29 turns to the struck plane in
                    // view 71.
                    if (camera.Subject == weapon && (camera.ViewNumber == 28 || camera.ViewNumber == 29)) {
                        camera.Target = plane;
                        SetView(71);
                    }
                    LogACMIPlaneHit(plane->id, weapon->type);
                    // Debris is spawned only for a plane that survives the hit, and spawned twice
                    // offline.
                    if (!(plane->status & PLANE_DEAD)) {
                        spawnHitDebris(*plane, *weapon);
                        if (!NetGameActive) spawnHitDebris(*plane, *weapon);
                    }
                }
            }
        }
    }
    return hits;
}

// A heavy-class weapon does 100 damage; any other takes its damage from the table. Some hits
// return before RegisterHit: an unlucky ground-unit shell, or any hit on an invulnerable player.
void HitPlaneWithWeapon(Plane* plane, Weapon* weapon) {
    if (!plane || !weapon) return;
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    int damage = (row && row->weaponClass == WEAPON_CLASS_HEAVY) ? 100 : GetWeaponDamage(OBJECT_PLANE, plane->type, weapon->type);
    const bool shell = weapon->type == WEAPON_TYPE_CANNON;
    if (shell) {
        // A cannon shell's damage doubles in a network game, so 60 becomes 120.
        if (NetGameActive) damage *= 2;
        if (GetObjectClass(weapon->launcher) == OBJECT_GBASED) {
            const GBased* unit = GetGBasedSlot(weapon->launcher);
            const bool heavyGun = unit && (unit->unitType == 14 || unit->unitType == 27 ||
                                           GetObjectSubclass(weapon->launcher) == OBJECT_SHIP);
            // A shell from unit type 14 or 27, or from a ship, lands one time in 2; a shell from
            // any other ground unit lands one time in 6.
            if (Random15() % (heavyGun ? 2 : 6) != 0) return;
        }
    }
    // The viewed aircraft's hit flashes the picture: a missile's fully.
    if (CameraRecords[CurrentCamera & 1].Subject == plane) SetHitFlash(shell ? 40 : 100);
    if (plane->id == PlayerPlaneId) {
        SetCameraShake(shell ? 40 : 100);
        // The hit flash and camera shake still happen for an invulnerable player; only the damage
        // is skipped.
        if (GameOptions[OPTION_INVULNERABLE]) return;
    }
    if (damage >= 100 && !shell) {
        // Full-damage missile or bomb hits drop to 80 with a chance of chance in 10: 60% for type
        // 4, 30% for types 6 and 7, and 50% for the rest.
        const int chance = weapon->type == 4 ? 6 : (weapon->type == 6 || weapon->type == 7) ? 3 : 5;
        if (Random15() % 10 < chance) damage = 80;
    }
    RegisterHit(weapon->launcher, plane->id, weapon->type, damage, weapon);
}
