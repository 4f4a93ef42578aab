#include "sim/weaponimpact.h"

#include <climits>

#include "campaign/weapondamage.h"
#include "core/windebug.h"
#include "net/netweapon.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/runway.h"
#include "sim/craters.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/weaponhits_pending.h"
#include "sim/weapons.h"
#include "sim/world.h"

namespace {
constexpr std::uint8_t TYPE_SHRAPNEL_91 = 91;
constexpr std::int16_t KIND_AREA_TARGET = 51;  // elements an air-to-ground impact on the tile destroys
int terrainWorld() { return TerrainWorld >= 0 ? TerrainWorld : 0; }

// An air-to-ground weapon reaching the ground destroys the tile's area
// targets and may crater its airbase's runways (the area's airbase is tested
// for presence: airbase 0's runways crater too). At sea one more event names
// the area after the runway rule.
void destroyImpactArea(Weapon* weapon, bool sea) {
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    if (!row || row->weaponClass != WEAPON_CLASS_GROUND) return;
    SSTarget* area = GetTargetArea(GetTargetAreaAtTile(weapon->pos.x >> 19, weapon->pos.z >> 19));
    if (!area) return;
    for (int e = 0; e < area->elementCount; ++e) {
        const std::int32_t index = area->firstElement + e;
        if (!StaticElements || index < 0 || index >= StaticCount) break;
        Static& element = StaticElements[index];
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

int GetStaticWeaponDamage(const Weapon* weapon, ObjectId element) {
    const Static* target = GetStatic(element);
    if (!target || target->damage >= 100) return 0;
    return GetWeaponDamage(OBJECT_STATIC, target->kind, weapon->type);
}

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
    if (type == -1) return;
    const std::int32_t point[3] = {weapon->pos.x >> 8, weapon->pos.y >> 8, weapon->pos.z >> 8};
    AddCrater(point, type, ring);
}

void ClearDamagedElements() {
    // PENDING: the damaged-element list of network games comes with the
    // building damage (DamageStatic); nothing is recorded yet.
}

void CheckWeaponImpact(Weapon* weapon) {
    int kind = IMPACT_NONE;
    const bool remoteShell = (weapon->flags & WEAPON_REMOTE_FIRED) != 0;
    if (!(weapon->flags & WEAPON_DEAD)) {
        // Flares and chaff never hit anything: they end with their programme.
        if (weapon->type == WEAPON_TYPE_FLARE || weapon->type == WEAPON_TYPE_CHAFF) return;
        const IntVector& a = weapon->previousPos;
        const IntVector& b = weapon->pos;
        SetCurrentSegment(a.x >> 8, a.y >> 8, a.z >> 8, b.x >> 8, b.y >> 8, b.z >> 8);
        if (!remoteShell && CheckWeaponHitsMobiles(weapon)) {
            weapon->flags |= WEAPON_DEAD;
            kind = IMPACT_MOBILE;
        }
        if (SegmentHitsTileObjects(terrainWorld(), b.x >> 8, b.y >> 8, b.z >> 8)) {
            weapon->flags |= WEAPON_DEAD;
            if (!remoteShell) {
                kind = IMPACT_BUILDING;
                const ObjectId element = FindStaticAtPosition(b.x, b.y, b.z);
                if (element < 0) {
                    DebugTrace("Unable to find target in CheckWeaponImpact\n X:%d Y:%d", b.x >> 19, b.z >> 19);
                } else if (weapon->type >= WEAPON_TYPE_FIRST_SHRAPNEL && weapon->launcher == element) {
                    // Debris leaves the building that threw it.
                    weapon->flags &= static_cast<std::uint8_t>(~WEAPON_DEAD);
                } else if (const int damage = GetStaticWeaponDamage(weapon, element); damage > 0) {
                    RegisterHit(weapon->launcher, element, weapon->type, damage, weapon);
                }
            }
        }
        if (!(weapon->flags & WEAPON_DEAD)) {
            // The query also answers 1 for an end below the sea without a hit
            // point: that case is the sea's, below.
            constexpr std::int32_t NO_POINT = INT32_MIN;
            HitPoint[1] = NO_POINT;
            if (SegmentHitsTerrain(terrainWorld(), b.x >> 8, 0, b.z >> 8) && HitPoint[1] != NO_POINT) {
                weapon->pos = IntVector{HitPoint[0] * 256, HitPoint[1] * 256, HitPoint[2] * 256};
                weapon->flags |= WEAPON_DEAD;
                kind = IMPACT_TERRAIN;
                destroyImpactArea(weapon, false);
            }
        }
        if (!(weapon->flags & WEAPON_DEAD) && weapon->pos.y >= 0) {
            weapon->flags |= WEAPON_DEAD;
            weapon->pos.y = 0;
            kind = IMPACT_TERRAIN;
            destroyImpactArea(weapon, true);
        }
    }
    if (!(weapon->flags & WEAPON_DEAD)) return;
    if (!remoteShell) {
        // PENDING: the area blast of bombs and rockets (ApplyBlastDamage) comes
        // with the plane and ground-unit hits.
        AddWeaponCrater(weapon, kind);
    }
    if (NetGameActive && !(weapon->flags & WEAPON_NOT_ANNOUNCED)) SendNetRemoveMissile(weapon);
    DeleteWeapon(weapon);
}
