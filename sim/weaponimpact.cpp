/*
 * Resolves each weapon's end of flight. CheckWeaponImpact tests the segment from the weapon's
 * previous to its current position against mobiles, tile buildings, terrain and the sea, in that
 * order, and records which kind ended it. A weapon that dies and was fired here then deals area
 * blast to the planes and ground units in the 3x3 zone cells around it and leaves a crater; after
 * that comes the network removal message and the deletion. DamageStatic adds a hit to a building
 * element, spawns debris when the damage crosses a quarter, and logs the destruction. Network hits
 * are listed in the shared DamagedElements until ClearDamagedElements.
 */
#include "sim/weaponimpact.h"

#include <climits>
#include <cstdlib>

#include "acmi/acmi.h"
#include "ai/radio.h"
#include "ai/zones.h"
#include "campaign/planelife_pending.h"
#include "campaign/weapondamage.h"
#include "core/windebug.h"
#include "net/commain.h"
#include "net/netweapon.h"
#include "planner/planner_pending.h"
#include "sim/cg_targ.h"
#include "sim/chkcol.h"
#include "sim/collev.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/explosion.h"
#include "sim/groups.h"
#include "sim/planetarget.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Elements DamageStatic hit during a network game, in order and with repeats. Hits beyond
// MAX_DAMAGED_ELEMENTS are dropped until the next ClearDamagedElements.
ObjectId DamagedElements[MAX_DAMAGED_ELEMENTS];
std::int32_t DamagedElementCount = 0;

namespace {
constexpr std::uint8_t TYPE_SHRAPNEL_91 = 91;
constexpr std::int16_t KIND_AREA_TARGET = 51;  // elements an air-to-ground impact on the tile destroys
// A negative TerrainWorld falls back to world 0 for every collision query here.
int terrainWorld() { return TerrainWorld >= 0 ? TerrainWorld : 0; }

// An air-to-ground weapon reaching the ground destroys the tile's area
// targets and may crater its airbase's runways (the area's airbase is tested
// for presence: airbase 0's runways crater too). At sea one more event names
// the area after the runway rule.
void destroyImpactArea(Weapon* weapon, bool sea) {
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    // Only ground-class weapon types wreck the area. Missiles and cannon hitting the ground stop
    // here.
    if (!row || row->weaponClass != WEAPON_CLASS_GROUND) return;
    // World coordinates become tiles with >> 19, so the area looked up is the one under the impact
    // point.
    SSTarget* area = GetTargetArea(GetTargetAreaAtTile(weapon->pos.x >> 19, weapon->pos.z >> 19));
    if (!area) return;
    for (int e = 0; e < area->elementCount; ++e) {
        const std::int32_t index = area->firstElement + e;
        // Indices only grow, so the first one outside the static table ends the loop for all the
        // elements after it.
        if (!StaticElements || index < 0 || index >= StaticCount) break;
        Static& element = StaticElements[index];
        // Elements already at 100 are skipped, so each area target gives only one collision event.
        if (element.kind != KIND_AREA_TARGET || element.damage >= 100) continue;
        RecordCollisionEvent(weapon->launcher, element.id, weapon->type, 1, OBJECT_STATIC, 1);
        element.damage = 100;
    }
    if (area->airbase >= 0) {
        WeaponHitsRunway(weapon, area->airbase);
        if (sea) RecordCollisionEvent(weapon->launcher, area->index, weapon->type, 1, OBJECT_STATIC, 1);
    }
}
}  // namespace

// The damage table's value for this weapon type against the element's kind. It returns 0 for an
// unknown element or one already at 100, so wrecked buildings register no further hits.
int GetStaticWeaponDamage(const Weapon* weapon, ObjectId element) {
    const Static* target = GetStatic(element);
    if (!target || target->damage >= 100) return 0;
    return GetWeaponDamage(OBJECT_STATIC, target->kind, weapon->type);
}

// Type 91 is tested first, so it never craters, even inside the shrapnel range. Types 77 and 78,
// the sabot and shell programmes, get the shell ring, and any other type gets the bomb ring.
int WeaponCraterRing(std::uint8_t type) {
    if (type == TYPE_SHRAPNEL_91) return 0;
    if (type == WEAPON_TYPE_CANNON || type >= WEAPON_TYPE_FIRST_SHRAPNEL) return RING_CANNON;
    if (type == 77 || type == 78) return RING_SHELL;
    return RING_BOMB;
}

void AddWeaponCrater(Weapon* weapon, int impactKind) {
    const int ring = WeaponCraterRing(weapon->type);
    if (ring == 0) return;
    const int type = ChooseImpactCrater(weapon, ring, impactKind);
    // -1 from the chooser means no crater fits this impact.
    if (type == -1) return;
    // Crater points are in terrain units, world >> 8. For example, x 51200 gives 200.
    const std::int32_t point[3] = {weapon->pos.x >> 8, weapon->pos.y >> 8, weapon->pos.z >> 8};
    AddCrater(point, type, ring);
}

void ClearDamagedElements() { DamagedElementCount = 0; }

// Per-axis blast reach in world units. Type 43, with 800, reaches about 3 terrain units. 0 means
// no area damage, and ApplyBlastDamage returns at once.
std::int32_t WeaponBlastRadius(std::uint8_t type) {
    switch (type) {
    case 29: case 36: case 37: case 38: return 6400;
    case 46: case 79: return 3200;
    case 43: return 800;
    default: return 0;
    }
}

namespace {

// Strictly within r on each axis; 64-bit differences (a peer's weapon may lie anywhere).
bool withinBlast(const IntVector& a, const IntVector& b, std::int64_t r) {
    // A box test rather than a sphere, so a corner up to about 1.7 r away still counts.
    return std::llabs(std::int64_t{a.x} - b.x) < r && std::llabs(std::int64_t{a.y} - b.y) < r &&
           std::llabs(std::int64_t{a.z} - b.z) < r;
}

// Offline, every object is simulated here. Online, only the objects this machine owns are.
bool simulatedHere(const ObjectHeader& object) { return !NetGameActive || object.owner == CommsInfo.localId; }

void blastDebris(const ObjectHeader& victim, const Weapon& weapon, int figure) {
    // Debris starts 256 world units above the victim, since y falls with height as the sea test (y
    // >= 0) shows.
    const IntVector at{victim.pos.x, victim.pos.y - 256, victim.pos.z};
    // Network games spawn one piece per victim, single-player games two.
    const int pieces = NetGameActive ? 1 : 2;
    for (int i = 0; i < pieces; ++i)
        SpawnPlaneDebris(at, weapon.launcher, static_cast<std::uint8_t>(weapon.releaseFlags & 3), victim.id, figure, -1);
}

void blastPlanes(Weapon* weapon, std::int64_t r, int row, int column) {
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            // A null cell, which may come from the edge of the grid, is skipped.
            const FlightZoneCell* cell = GetFlightZone(row + dr, column + dc);
            for (const Flight* flight = cell ? cell->head : nullptr; flight; flight = NextZonedFlight(flight)) {
                if (!flight->active) continue;
                for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i) {
                    Plane* plane = GetPlane(flight->members[i]);
                    // Dead, free and remotely placed planes take no blast.
                    if (!plane || (plane->status & (PLANE_DEAD | PLANE_FREE)) || (plane->flags & PLANE_FLAG_REMOTE_PLACED))
                        continue;
                    if (!withinBlast(plane->pos, weapon->pos, r)) continue;
                    // The owner applies the hit. A plane owned elsewhere gets a network message
                    // instead.
                    if (simulatedHere(*plane)) HitPlaneWithWeapon(plane, weapon);
                    else SendNetHitByMissile(plane->id, weapon);
                    LogACMIPlaneHit(plane->id, weapon->type);
                    // Debris is spawned only for planes still alive after the hit.
                    if (!(plane->status & PLANE_DEAD)) blastDebris(*plane, *weapon, 1);
                }
            }
        }
    }
}

void blastGroundUnits(Weapon* weapon, std::int64_t r, int row, int column) {
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            GroupZoneCell* cell = GetGroupZone(row + dr, column + dc);
            for (Group* group = cell ? cell->head : nullptr; group; group = NextZonedGroup(group)) {
                if (!group->active) continue;
                for (ObjectId id : group->members) {
                    GBased* unit = GetGBased(id);
                    // Member ids that resolve to nothing, and units already destroyed or free, are
                    // skipped.
                    if (!unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE))) continue;
                    if (!withinBlast(unit->pos, weapon->pos, r)) continue;
                    const int damage = GetWeaponDamage(unit->objectClass, unit->unitType, weapon->type);
                    RegisterHit(weapon->launcher, unit->id, weapon->type, damage, weapon);
                    LogACMIGroundUnitHit(unit->id, weapon->type);
                    // Figure 90 when this hit destroyed the unit, 10 when it survived.
                    blastDebris(*unit, *weapon, (unit->status & GBASED_DESTROYED) ? 90 : 10);
                }
            }
        }
    }
}

}  // namespace

void ApplyBlastDamage(Weapon* weapon) {
    const std::int64_t r = WeaponBlastRadius(weapon->type);
    if (r == 0) return;
    // Bits 24-27 of x and z pick the 16x16 zone grid cell. For example, x 0x05300000 gives row 5.
    const int row = (weapon->pos.x >> 24) & 15;
    const int column = (weapon->pos.z >> 24) & 15;
    blastPlanes(weapon, r, row, column);
    blastGroundUnits(weapon, r, row, column);
}

namespace {

// 1 when the damage from old to sum passes one of the quarters 25, 50, 75, 100.
bool crossesQuarter(int old, int sum) {
    // Old 20 to sum 60 crosses 25, so true. Old 30 to sum 45 crosses none, so false.
    for (int q = 25; q <= 100; q += 25)
        if (old < q && sum >= q) return true;
    return false;
}

void buildingDebris(const Static& element, ObjectId shooter, const Weapon* weapon, bool destroyed) {
    // With no weapon, one piece of generation 2 rises from 1600 world units above the element.
    if (!weapon) {
        const IntVector at{element.pos.x, element.pos.y - 1600, element.pos.z};
        SpawnPlaneDebris(at, shooter, 2, element.id, 90, -1);
        return;
    }
    // The debris generation is the low two bits of the weapon's release flags.
    const std::uint8_t generation = static_cast<std::uint8_t>(weapon->releaseFlags & 3);
    if (NetGameActive || weapon->type == WEAPON_TYPE_MINI_BOMB) {
        // Bomblets and network games show only the destruction, once.
        if (destroyed) SpawnPlaneDebris(weapon->previousPos, weapon->launcher, generation, element.id, 90, -1);
        return;
    }
    // Offline, ordinary weapons throw two pieces at every crossed quarter, destroyed or not.
    for (int i = 0; i < 2; ++i)
        SpawnPlaneDebris(weapon->previousPos, weapon->launcher, generation, element.id, 90, -1);
}

void radioBuildingHit(ObjectId shooter, bool destroyed, int result) {
    const Plane* plane = GetPlane(shooter);
    // Only a living shooter plane simulated here makes the call.
    if (!plane || (plane->status & PLANE_DEAD) || !simulatedHere(*plane)) return;
    int kind = 0;
    // A destruction picks either message with even odds. Lesser damage (result up to 98) calls
    // only when Random15 returns 0.
    if (destroyed) kind = Random15() % 2 == 0 ? 160 : 151;
    else if (result <= 98 && Random15() == 0) kind = 150;
    if (kind == 0) return;
    SendRadioMessage(kind, PackMessageData(4, OBJECT_PLANE, plane->id, OBJECT_FLIGHT, plane->flight),
                     PackAvMessageData(0));
}

}  // namespace

int DamageStatic(std::int16_t shooter, std::int16_t element, int damage, Weapon* weapon) {
    Static* target = GetStatic(element);
    if (!target) return 0;
    // Negative hits count as 0. Positive ones are not capped before the sum, but the stored damage
    // is.
    if (damage < 0) damage = 0;
    int result = 0;
    bool destroyed = false;
    // The vertical probe through the element finds its shape's damage area;
    // without it the element's damage stays as it is.
    const std::int32_t x = target->pos.x >> 8, z = target->pos.z >> 8;
    // A vertical segment from y -8000 to 1 at the element's terrain x and z, so the tile probe
    // meets the element's shape from above.
    SetCurrentSegment(x, -8000, z, x, 1, z);
    if (SegmentHitsTileObjects(terrainWorld(), x, 0, z)) {
        // The shape's damage result becomes the return value and decides the radio call.
        result = ssDamageCollision(damage);
        const int old = target->damage;
        const int sum = old + damage;
        // Only the step past 99 counts as a destruction. For example, old 95 plus 10 gives sum
        // 105, which is destroyed and stored as 100. A later hit starts from old 100 and is never
        // destroyed again.
        destroyed = old <= 99 && sum >= 100;
        if (crossesQuarter(old, sum)) buildingDebris(*target, shooter, weapon, destroyed);
        if (destroyed) {
            MarkAwacsBuildingDestroyed(element);
            LogBuildingDestroyed(element);
            // PENDING: the network building score (the local player's assigned
            // targets, AddNetBuildingScore, its banner and RUDU event) comes with
            // the multiplayer rules; nothing is scored yet.
        }
        // Capped at 100 so the uint8 field keeps the sum.
        target->damage = static_cast<std::uint8_t>(sum > 100 ? 100 : sum);
    }
    // The element is listed whether or not the probe found its shape.
    if (NetGameActive && DamagedElementCount < MAX_DAMAGED_ELEMENTS) DamagedElements[DamagedElementCount++] = element;
    // In play states 1 and 6 the element is marked on the AWACS map on every hit.
    if (PlayState == 1 || PlayState == 6) AddAwacsMarker(target->pos.x >> 8, target->pos.z >> 8);
    if (result != 0) radioBuildingHit(shooter, destroyed, result);
    return result;
}

void CheckWeaponImpact(Weapon* weapon) {
    int kind = IMPACT_NONE;
    // A remotely fired shell still collides and dies here, but its damage, blast and crater are
    // left to its owner.
    const bool remoteShell = (weapon->flags & WEAPON_REMOTE_FIRED) != 0;
    if (!(weapon->flags & WEAPON_DEAD)) {
        // Flares and chaff never hit anything: they end with their programme.
        if (weapon->type == WEAPON_TYPE_FLARE || weapon->type == WEAPON_TYPE_CHAFF) return;
        const IntVector& a = weapon->previousPos;
        const IntVector& b = weapon->pos;
        // Both precisions: the planes' collision areas are tested in world
        // units, the ground units and the terrain in 8-foot units.
        SetCurrentSegmentFine(a.x, a.y, a.z, b.x, b.y, b.z);
        // Mobiles are tested first. A mobile hit does not skip the building test, which may set
        // the kind to IMPACT_BUILDING.
        if (!remoteShell && CheckWeaponHitsMobiles(weapon)) {
            weapon->flags |= WEAPON_DEAD;
            kind = IMPACT_MOBILE;
        }
        if (SegmentHitsTileObjects(terrainWorld(), b.x >> 8, b.y >> 8, b.z >> 8)) {
            weapon->flags |= WEAPON_DEAD;
            if (!remoteShell) {
                kind = IMPACT_BUILDING;
                const ObjectId element = FindStaticAtPosition(b.x, b.y, b.z);
                // An unfound element still kills the weapon, and the message gives the impact's
                // tile coordinates.
                if (element < 0) {
                    DebugTrace("Unable to find target in CheckWeaponImpact\n X:%d Y:%d", b.x >> 19, b.z >> 19);
                } else if (weapon->type >= WEAPON_TYPE_FIRST_SHRAPNEL && weapon->launcher == element) {
                    // Debris leaves the building that threw it.
                    weapon->flags &= static_cast<std::uint8_t>(~WEAPON_DEAD);
                } else if (const int damage = GetStaticWeaponDamage(weapon, element); damage > 0) {
                    // Only positive damage registers, so wrecked elements (damage 0) are passed
                    // over.
                    RegisterHit(weapon->launcher, element, weapon->type, damage, weapon);
                }
            }
        }
        if (!(weapon->flags & WEAPON_DEAD)) {
            // The query also answers 1 for an end below the sea without a hit
            // point: that case is the sea's, below.
            constexpr std::int32_t NO_POINT = INT32_MIN;
            // The sentinel keeps a hit point left by an earlier query from being used.
            HitPoint[1] = NO_POINT;
            if (SegmentHitsTerrain(terrainWorld(), b.x >> 8, 0, b.z >> 8) && HitPoint[1] != NO_POINT) {
                // The hit point is in terrain units, and multiplying by 256 moves the weapon back
                // to world units on the surface, where the blast and crater go.
                weapon->pos = IntVector{HitPoint[0] * 256, HitPoint[1] * 256, HitPoint[2] * 256};
                weapon->flags |= WEAPON_DEAD;
                kind = IMPACT_TERRAIN;
                destroyImpactArea(weapon, false);
            }
        }
        // y at 0 or below sea level counts as a sea impact, and the weapon is put on the surface.
        if (!(weapon->flags & WEAPON_DEAD) && weapon->pos.y >= 0) {
            weapon->flags |= WEAPON_DEAD;
            weapon->pos.y = 0;
            kind = IMPACT_TERRAIN;
            destroyImpactArea(weapon, true);
        }
    }
    // Live weapons fly on. Only dead ones reach the blast, crater and deletion.
    if (!(weapon->flags & WEAPON_DEAD)) return;
    if (!remoteShell) {
        ApplyBlastDamage(weapon);
        AddWeaponCrater(weapon, kind);
    }
    if (NetGameActive && !(weapon->flags & WEAPON_NOT_ANNOUNCED)) SendNetRemoveMissile(weapon);
    // Deletion comes last because every step above still reads the weapon.
    DeleteWeapon(weapon);
}
