/*
 * Keeps the ground units (vehicles, SAM units, ships and trains) in fixed slots, where a unit's
 * slot is its id minus FIRST_GBASED_ID, and moves, damages, iterates and draws them.
 * AllocGBasedTable frees any earlier store. AllocGBaseds then creates every record,
 * ResetGBasedStore empties them at each mission load, and CreateGBased takes a free slot into use.
 * Each pass, UpdateGroundUnits walks the members of every active group and moves the units owned
 * here towards a destination picked by formation place or group mode. Hits find units through the
 * 3 x 3 group-zone cells around a point and test the shape's collision areas; kills end in
 * KillGBased or MarkGBasedDestroyed.
 */
#include "sim/wpgbased.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "acmi/acmi.h"
#include "ai/turretai.h"
#include "ai/turrets.h"
#include "ai/zones.h"
#include "avionics/skipdraw.h"
#include "campaign/campaign_pending.h"
#include "campaign/weapondamage.h"
#include "core/bytes.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/gbdrive.h"
#include "missions/options_pending.h"
#include "net/commain.h"
#include "net/netgb_pending.h"
#include "planner/planner_pending.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "sim/chkcol.h"
#include "sim/collev.h"
#include "sim/explosion.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/smoke.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

// Null until AllocGBaseds and again after FreeGBasedStore; every lookup goes through
// GetGBasedSlot, which maps the id to its index.
GBased* GBasedSlots[MAX_GBASED] = {};
// In campaign mode ResetGBasedStore sets this to MAX_GBASED and CreateGBased never changes it; in
// other modes it counts creations since the reset. stepUnits cycles only through the ids below
// FIRST_GBASED_ID + numGBased.
std::int16_t numGBased = 0;
std::int16_t BrowsedGBasedId = 0;
std::uint8_t groundAiThrottle = 0;
// SetWind derives WindVector from WorldWindSpeed and WorldWindDirection and sets WindSet.
Vector3 WindVector = {0.0, 0.0, 0.0};
double WorldWindSpeed = 0.0;
double WorldWindDirection = 0.0;
std::uint8_t WindSet = 0;

namespace {

std::int32_t lookupCounter = 0;  // the pool's further 32-bit counter
// Passes since groundAiThrottle was last raised.
int throttleCounter = 0;

// Area damage box around an explosion and the collision box (world units).
constexpr std::int64_t BLAST_HORIZONTAL = 52480;
// Divided by 256 these are 8-foot units: a blast reaches 205 horizontally and 41 vertically.
constexpr std::int64_t BLAST_VERTICAL = 10496;
// The collision box is 512 by 270 eight-foot units, and its test is strict (>=) where the blast
// test uses >.
constexpr std::int64_t COLLISION_HORIZONTAL = 131072;
constexpr std::int64_t COLLISION_VERTICAL = 69120;
// Damage of a gun shell (weapon class 4).
constexpr int SHELL_DAMAGE = 51;

// Shape sequences of ground units.
enum : int {
    SEQ_WAKE = 92, SEQ_NO_WAKE = 93, SEQ_MOVING = 94, SEQ_UNIT_WRECK = 95, SEQ_NO_DUST = 96, SEQ_DUST_1 = 97,
    SEQ_DUST_2 = 98, SEQ_DUST_3 = 99, SEQ_ENEMY_COLOURS = 100, SEQ_ALLIED_COLOURS = 101,
};
// FIRST_SHIP_TYPE and above are ships; this one type never shows a wake.
constexpr std::uint8_t UNWAKED_SHIP_TYPE = 52;

bool campaignMode() { return GameMode == GAME_MODE_CAMPAIGN; }

// The world-unit centre of an 8-foot unit (x 256 + 128), computed wide: the
// value may come from a file.
std::int32_t centreOfEightFeet(std::int32_t v) {
    // Example: v = 3 gives 3 * 256 + 128 = 896, the middle of the fourth 8-foot unit.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 256 + 128);
}
// Outside a network game every unit is treated as local; in one, only units whose owner equals
// this machine's localId.
bool ownedHere(std::int32_t owner) { return !NetGameActive || owner == CommsInfo.localId; }

// The subtraction is done in 64 bits, so positions far apart with opposite signs cannot overflow.
std::int64_t absDiff(std::int32_t a, std::int32_t b) { return std::llabs(static_cast<std::int64_t>(a) - b); }

void zeroCounters() {
    numGBased = 0;
    BrowsedGBasedId = 0;
    lookupCounter = 0;
}

// A cleared record: free, no shape, no group.
void clearRecord(GBased* unit) {
    *unit = GBased{};
    unit->shape = -1;
    unit->status = GBASED_FREE;
    unit->group = -1;
}

void runSequence(const GBased* unit, int sequence) { ssRunSequence(unit->shape, sequence); }

// Fills the launch values of every turret from the shape's
// "TURRET_LAUNCH_POS" block: five signed 16-bit values, read within the block.
void readLaunchPosition(GBased* unit, int turretCount) {
    // Block id 0: the label list has no such label, so no template has the block.
    const std::int16_t blockId = ssGetBlockId("TURRET_LAUNCH_POS");
    if (blockId == 0) return;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindBlock(unit->shape, blockId, &size);
    // With no block, or one shorter than ten bytes, the turrets keep the values buildTurrets gave
    // them.
    if (!block) return;
    ByteReader reader(block, size);
    std::int32_t values[5];
    for (std::int32_t& value : values) value = reader.s16le();
    if (reader.failed()) return;
    for (int i = 0; i < turretCount; ++i) {
        Turret& turret = unit->turrets[i];
        // The five values are in 8-foot units and are scaled by 256 to world units. Every turret
        // of the unit receives the same offset.
        turret.launchOffset = IntVector{values[0] * 256, values[1] * 256, values[2] * 256};
        turret.launchValue = values[3] * 256;
        // The elevation offset is subtracted in 16-bit wrap-around arithmetic.
        turret.elevation = static_cast<std::int16_t>(static_cast<std::uint16_t>(turret.elevation - values[4] * 256));
    }
}

void buildTurrets(GBased* unit, const GBVType& type) {
    // A type without turrets leaves unit->turrets null; IsGBasedEngagingAir,
    // IsGBasedTurretTargeting and KillGBased all test for that.
    if (type.turretCount == 0 || !type.turretTemplates) return;
    unit->turrets = AllocTurrets(type.turretCount);
    for (int i = 0; i < type.turretCount; ++i) {
        Turret& turret = unit->turrets[i];
        turret.target = -1;
        turret.weaponType = type.turretTemplates[i].weaponType;
        turret.turretKind = type.turretTemplates[i].turretKind;
        const TurretType* kind = GetTurretType(turret.turretKind);
        turret.rounds = kind->initRounds;
    }
    // Runs after the first loop because it adjusts the elevation that loop leaves and fills the
    // launch values.
    readLaunchPosition(unit, type.turretCount);
    for (int i = 0; i < type.turretCount; ++i) {
        const TurretType* kind = GetTurretType(unit->turrets[i].turretKind);
        // A reload time of -1 (or below) leaves no range to draw from: the
        // draw is still taken, so the sequence of draws stays the same.
        const int range = kind->reloadTime + 1;
        const int draw = Random15();
        // Example: a reload time of 9 gives range 10, so each turret starts with a random reload
        // of 0 to 9 and the turrets do not all fire on the same tick.
        unit->turrets[i].reload = static_cast<std::int16_t>(range > 0 ? draw % range : 0);
    }
    // Run only once the turret records exist.
    SetTurretShapeSequence(unit->id, 0);
}

// The 3 x 3 group-zone cells around a world position, each active group's
// live units in turn.
template <typename Visit>
void forEachLiveUnitNear(const IntVector& at, Visit visit) {
    // Bits 24-27 of x and z pick the cell of a 16 x 16 grid. Example: x = 0x05300000 gives row 5,
    // so rows 4 to 6 are searched. Cells for which GetGroupZone returns null are skipped.
    const int row = (at.x >> 24) & 15;
    const int column = (at.z >> 24) & 15;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            GroupZoneCell* cell = GetGroupZone(row + dr, column + dc);
            if (!cell) continue;
            for (Group* group = cell->head; group; group = NextZonedGroup(group)) {
                if (!group->active) continue;
                for (ObjectId id : group->members) {
                    GBased* unit = GetGBased(id);
                    if (!unit || (unit->status & GBASED_DESTROYED)) continue;
                    // A visitor that returns false ends the whole search, not just the current
                    // group.
                    if (!visit(unit)) return;
                }
            }
        }
    }
}

// The destination of a unit by its formation place and its group's mode;
// false when it has none and stays where it is.
bool unitDestination(const GBased* unit, const Group* group, IntVector& out) {
    // A slot above 0 places the unit relative to the group's first member. Without a formation, or
    // with a slot at or past GROUP_MEMBERS, the unit stays where it is.
    if (unit->formationSlot > 0) {
        if (group->formation == NO_FORMATION || unit->formationSlot >= GROUP_MEMBERS) return false;
        const GBased* leader = GetGBased(group->members[0]);
        if (!leader) {
            FatalError("Null GBased");
            return false;
        }
        const FormationPlace& place = GetGBasedFormation(group->formation)[unit->formationSlot];
        FixedMatrix m;
        SetIdentityMatrix(m);
        // The formation offsets are turned by the leader's heading, negated, so the formation
        // turns with the leader.
        RotateMatrixY(m, static_cast<Angle>(-leader->heading));
        const std::int64_t spacing = GroupSpacing(group);
        // The x and z columns of the rotation map the offset, the group spacing scales it, and the
        // product is shifted down 7 bits. The destination takes the leader's height.
        const std::int64_t x = ((place.offsetX * static_cast<std::int64_t>(m.m[0]) +
                                 place.offsetZ * static_cast<std::int64_t>(m.m[6])) * spacing) >> 7;
        const std::int64_t z = ((place.offsetX * static_cast<std::int64_t>(m.m[2]) +
                                 place.offsetZ * static_cast<std::int64_t>(m.m[8])) * spacing) >> 7;
        out = IntVector{static_cast<std::int32_t>(leader->pos.x + x), leader->pos.y,
                        static_cast<std::int32_t>(leader->pos.z + z)};
        return true;
    }
    switch (unit->mode) {
    case DRIVING:
    case ATTACKING_STATICS:
    case SAILING:
    case RETREATING:
    case DEFENDING_STATIC:
        // Waypoints are in 8-foot units and become world-unit centres. The unit keeps its own
        // height, so the move target is horizontal.
        if (!group->currentWaypoint) return false;
        out = IntVector{centreOfEightFeet(group->currentWaypoint->x), unit->pos.y,
                        centreOfEightFeet(group->currentWaypoint->z)};
        return true;
    case ATTACKING_VEHICLES:
    case MATRIX_ATTACKING_VEHICLES:
    case MATRIX_RETREATING:
        // The battle position is also in 8-foot units.
        out = IntVector{centreOfEightFeet(group->battlePos[0]), unit->pos.y, centreOfEightFeet(group->battlePos[2])};
        return true;
    case FOLLOWING_ROUTE:
        // Route points are already in world units; once the point index passes the route's count,
        // or ROUTE_POINTS, the unit holds still.
        if (group->groundPoint >= group->groundRoute.count || group->groundPoint >= ROUTE_POINTS) return false;
        out = IntVector{group->groundRoute.points[group->groundPoint][0], unit->pos.y,
                        group->groundRoute.points[group->groundPoint][1]};
        return true;
    default:  // ATTACKING_PLANES, WAITING, and the modes without a destination
        return false;
    }
}

}  // namespace

// ---- the pool ----

void AllocGBasedTable() {
    FreeGBasedStore();  // a second world load replaces the first store
    zeroCounters();
}

void AllocGBaseds() {
    for (GBased*& slot : GBasedSlots) {
        void* memory = AllocMem(sizeof(GBased));
        if (!memory) {
            FatalError("Unable to alloc gblookup in wpgbased");
            return;
        }
        // Each record is built in place, then marked free and shapeless.
        slot = new (memory) GBased{};
        clearRecord(slot);
    }
}

void ResetGBasedStore() {
    for (GBased* unit : GBasedSlots) {
        if (!unit) continue;
        // Unloaded before clearRecord overwrites the shape handle with -1.
        if (unit->shape != -1) ssUnload(unit->shape);
        // Freed here because clearRecord drops the pointer.
        FreeMem(unit->turrets);
        clearRecord(unit);
    }
    zeroCounters();
    // In campaign mode the iterators cover every slot, whether or not it has been created.
    numGBased = campaignMode() ? MAX_GBASED : 0;
}

void FreeGBasedStore() {
    for (GBased*& unit : GBasedSlots) {
        if (!unit) continue;
        FreeMem(unit->turrets);
        FreeMem(unit);
        unit = nullptr;
    }
    zeroCounters();
}

ObjectId CreateGBased(ObjectId id, int unitType, std::uint8_t allegiance, int destroyed) {
    if (id < FIRST_GBASED_ID || id > LAST_GBASED_ID) {
        FatalError("Mobile number is out of range in CreateGBased");
        return -1;
    }
    GBased* unit = GBasedSlots[id - FIRST_GBASED_ID];
    if (!unit) {
        FatalError("gb is NULL in CreateGBased");
        return -1;
    }
    // Taking a slot that is already in use is fatal, so each id can be created only once per
    // reset.
    if (!(unit->status & GBASED_FREE)) {
        FatalError("Mobile %d is already in use in CreateGBased", static_cast<int>(id));
        return -1;
    }
    const GBVType* type = GetGBVType(unitType);
    if (!type) {
        FatalError("Unknown unit type %d in CreateGBased", unitType);
        return -1;
    }
    // Outside campaign mode this widens the iteration range: after three creations the iterators
    // reach FIRST_GBASED_ID to FIRST_GBASED_ID + 2.
    if (!campaignMode()) ++numGBased;

    // Freed before the record is wiped, because the wipe loses the pointer.
    FreeMem(unit->turrets);
    *unit = GBased{};
    unit->shape = ssLoad(type->name);
    // Only this one unit type shows allied or enemy colours, chosen by the player's side.
    if (unitType == ALLEGIANCE_SHAPE_TYPE)
        runSequence(unit, IsPlayerAlly(allegiance) ? SEQ_ALLIED_COLOURS : SEQ_ENEMY_COLOURS);
    runSequence(unit, SEQ_NO_DUST);
    runSequence(unit, SEQ_MOVING);

    unit->group = -1;
    unit->target = -1;
    unit->id = id;
    // The checks run in order, so a unit with the surface-to-air role is a SAM even when its type
    // number is in the ship range.
    if (type->role == GBV_SURFACE_TO_AIR) unit->objectClass = OBJECT_SAM;
    else if (unitType >= FIRST_SHIP_TYPE) unit->objectClass = OBJECT_SHIP;
    else if (unitType == TRAIN_UNIT_TYPE) unit->objectClass = OBJECT_TRAIN;
    else unit->objectClass = OBJECT_GBASED;
    // 255 is above 0, so unitDestination takes the formation branch until the unit is given
    // another slot.
    unit->formationSlot = 255;
    unit->mode = DRIVING;
    unit->smokeNode = nullptr;
    unit->unitType = static_cast<std::uint8_t>(unitType);
    unit->allegiance = allegiance;
    unit->burnTimer = 0;

    buildTurrets(unit, *type);

    // In cooperative network games the server owns every new unit; otherwise the owner is 0.
    unit->owner = (NetGameActive && CoopGame) ? CommsInfo.serverId : 0;

    // A unit created already destroyed gets the burning wreck look and damaged collision areas,
    // with no kill announcement, score or ACMI entry.
    if (destroyed > 0) {
        unit->burnTimer = GBASED_BURN_TICKS;
        unit->status |= GBASED_DESTROYED;
        unit->speed = 0;
        runSequence(unit, SEQ_UNIT_WRECK);
        if (unit->objectClass == OBJECT_SHIP) runSequence(unit, SEQ_NO_WAKE);
        // Selects this shape's collision areas for the ssDamageCollision call that follows.
        ssSelectAreas(unit->shape);
        ssDamageCollision(100);
    }
    return id;
}

GBased* GetGBased(ObjectId id) {
    GBased* unit = GetGBasedSlot(id);
    // Free slots count as missing; GetGBasedSlot returns the record whatever its state.
    if (!unit || (unit->status & GBASED_FREE)) return nullptr;
    return unit;
}

GBased* GetGBasedSlot(ObjectId id) {
    if (id < FIRST_GBASED_ID || id > LAST_GBASED_ID) return nullptr;
    return GBasedSlots[id - FIRST_GBASED_ID];
}

std::int32_t GetGroundRange(const ObjectHeader* object, const IntVector& point) {
    if (!object) return 0;
    // Only the horizontal distance counts; height is ignored. The result is in 8-foot units,
    // truncated, and 0 for a null object.
    const double dx = (static_cast<double>(object->pos.x) - point.x) * WORLD_UNITS_TO_METRES;
    const double dz = (static_cast<double>(object->pos.z) - point.z) * WORLD_UNITS_TO_METRES;
    return truncToInt32(std::sqrt(dx * dx + dz * dz) * METRES_TO_EIGHT_FEET);
}

// ---- per-pass update ----

void UpdateGroundUnits() {
    // The throttle is raised on one pass in FrameTicks / 5 + 2. Example: with FrameTicks 10 the
    // counter runs 0, 1, 2 with the throttle at 0, then reaches 3 > 2, raises it and restarts.
    if (throttleCounter > FrameTicks / 5) {
        groundAiThrottle = 1;
        throttleCounter = 0;
    } else {
        groundAiThrottle = 0;
        ++throttleCounter;
    }
    const TurretSearchPass searches;
    for (std::int16_t g = 0; g < numGroups; ++g) {
        Group* group = GetGroup(g);
        if (!group || !group->active) continue;
        // Both the group's member count and the array size bound the walk.
        for (int i = 0; i < group->memberCount && i < GROUP_MEMBERS; ++i) {
            GBased* unit = GetGBased(group->members[i]);
            if (!unit) continue;
            // In campaign mode a member whose group field names another group is fatal, and the
            // rest of the pass is abandoned.
            if (campaignMode() && unit->group != g) {
                FatalError("inconsistant group id");
                return;
            }
            // Wrecks burn down too: the timer drops by FrameTicks each pass and stops at 0, before
            // destroyed units are skipped.
            unit->burnTimer = static_cast<std::int16_t>(unit->burnTimer > FrameTicks ? unit->burnTimer - FrameTicks : 0);
            if (unit->status & GBASED_DESTROYED) continue;
            UpdateObjectSmoke(unit->id);
            // Units owned elsewhere are not moved here; in a network game they only fire their
            // turrets.
            if (ownedHere(unit->owner)) {
                MoveGroundUnit(unit->id);
                runSequence(unit, SEQ_MOVING);
            } else if (NetGameActive) {
                FireRemoteUnitTurrets(unit);
            }
            // At night no dust is shown. In daylight the dust depends on speed: 25 gives
            // SEQ_DUST_1 and 45 gives SEQ_DUST_3. Units that raise no dust keep their last
            // sequence.
            if (GetDustTrailsOption()) {
                if (!IsDaylight()) runSequence(unit, SEQ_NO_DUST);
                else if (RaisesDust(unit)) {
                    runSequence(unit, unit->speed < 20   ? SEQ_NO_DUST
                                      : unit->speed < 30 ? SEQ_DUST_1
                                      : unit->speed < 40 ? SEQ_DUST_2
                                                         : SEQ_DUST_3);
                }
            }
            if (unit->objectClass == OBJECT_SHIP && GetShipWakesOption()) {
                // A ship shows no wake below speed 5, or when it is type 52.
                const bool still = (unit->status & (GBASED_DESTROYED | GBASED_FREE)) || unit->speed < 5 ||
                                   unit->unitType == UNWAKED_SHIP_TYPE;
                runSequence(unit, still ? SEQ_NO_WAKE : SEQ_WAKE);
            }
        }
    }
}

void MoveGroundUnit(ObjectId id) {
    GBased* unit = GetGBased(id);
    if (!unit) return;
    const Group* group = GetGroup(unit->group);
    if (!group) {
        FatalError("Null group");
        return;
    }
    IntVector destination;
    // With no destination the unit is steered to its own position.
    if (!unitDestination(unit, group, destination)) destination = unit->pos;
    MoveGroundUnit(unit, destination.x, destination.y, destination.z);
    // The owning machine sends the unit's state at most once per NET_GROUND_UPDATE_INTERVAL ms of
    // the ms clock.
    if (NetGameActive && unit->owner == CommsInfo.localId) {
        const std::int32_t now = static_cast<std::int32_t>(GetMsClock());
        if (now - unit->lastNetSend >= NET_GROUND_UPDATE_INTERVAL) {
            unit->lastNetSend = now;
            SendNetGBased(id);
        }
    }
}

// ---- hits and kills ----

namespace {
// The unit's position in 8-foot units, where its collision areas stand.
IntVector unitPoint(const GBased* unit) { return {unit->pos.x >> 8, unit->pos.y >> 8, unit->pos.z >> 8}; }
}  // namespace

int GBasedTakeHit(ObjectId attacker, ObjectId id, int damage) {
    GBased* unit = GetGBased(id);
    if (!unit || (unit->status & GBASED_DESTROYED)) return 0;
    ssSelectAreas(unit->shape);
    // Returns 0, with no effect on score or group, when ssDamageCollision returns 0 for this
    // damage.
    if (!ssDamageCollision(damage)) return 0;
    // In non-cooperative network games only the machine that owns the attacking plane scores the
    // kill and sends the event.
    if (NetGameActive && !CoopGame) {
        const Plane* plane = GetPlane(attacker);
        if (plane && plane->owner == CommsInfo.localId) {
            AddNetPlayerScore(attacker, 10);
            SetNetEventMessage(2);
            SendNetRUDUEvent(2, CommsInfo.localId, 0);
        }
    }
    AnnounceGroundKill(attacker, id);
    const Group* group = GetGroup(unit->group);
    // A unit of an active group gets the full kill with its wreck sequences; otherwise it is only
    // marked destroyed.
    if (group && group->active) KillGBased(unit);
    else MarkGBasedDestroyed(id);
    return 1;
}

void KillGBased(GBased* unit) {
    // The burn timer starts only on the first kill, so a second kill does not restart the fire.
    if (!(unit->status & GBASED_DESTROYED)) unit->burnTimer = GBASED_BURN_TICKS;
    LogACMIGroundUnitDestroyed(unit->id);
    CountAwacsGBasedLoss(unit);
    unit->speed = 0;
    unit->status |= GBASED_DESTROYED;
    // Each turret loses its TURRET_TRACKED bit.
    if (const GBVType* type = GetGBVType(unit->unitType); type && unit->turrets)
        for (int i = 0; i < type->turretCount; ++i) unit->turrets[i].turretFlags &= static_cast<std::uint8_t>(~TURRET_TRACKED);
    if (campaignMode() && unit->objectClass == OBJECT_SAM) LeaveSamSite(unit);
    // The group is repacked only after the destroyed bit is set.
    RepackGroupMembers(unit->group);
    DetachObjectSmoke(unit->id);
    runSequence(unit, SEQ_NO_DUST);
    runSequence(unit, SEQ_UNIT_WRECK);
}

void MarkGBasedDestroyed(ObjectId id) {
    GBased* unit = GetGBased(id);
    if (!unit) return;
    CountAwacsGBasedLoss(unit);
    unit->status |= GBASED_DESTROYED;
    if (campaignMode() && unit->objectClass == OBJECT_SAM) LeaveSamSite(unit);
    RepackGroupMembers(unit->group);
    // In play states 1 and 6 an AWACS marker is placed at the group's position.
    if (PlayState == 1 || PlayState == 6) {
        if (const Group* group = GetGroup(unit->group)) AddAwacsMarker(group->pos[0], group->pos[2]);
    }
}

int ExplosionDamageGroundUnits(const Weapon* weapon) {
    if (!weapon) return 0;
    int hits = 0;
    const std::uint8_t weaponType = weapon->type;
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    // The release kind (bits 0-1 of the release byte) is the debris
    // generation; a weapon released with kind 0 never hits its own launcher.
    const auto releaseKind = static_cast<std::uint8_t>(weapon->releaseFlags & 3u);
    const std::uint8_t launcherKind = releaseKind;
    forEachLiveUnitNear(weapon->pos, [&](GBased* unit) {
        // A weapon skips its own launcher unless its release kind is nonzero and its target is
        // someone other than the launcher.
        if (unit->id == weapon->launcher && !(launcherKind != 0 && weapon->target != weapon->launcher)) return true;
        // The cheap box test runs before the collision areas are checked.
        if (absDiff(unit->pos.x, weapon->pos.x) > BLAST_HORIZONTAL ||
            absDiff(unit->pos.y, weapon->pos.y) > BLAST_VERTICAL ||
            absDiff(unit->pos.z, weapon->pos.z) > BLAST_HORIZONTAL)
            return true;
        // Both the weapon point and the unit position are in 8-foot units for the area test.
        const IntVector point{weapon->pos.x >> 8, weapon->pos.y >> 8, weapon->pos.z >> 8};
        if (!PointInCollisionAreas(unit->shape, unitPoint(unit), point)) return true;
        // Gun shells do a fixed 51; every other weapon looks its damage up by the unit's class and
        // type.
        const int damage = (row && row->weaponClass == WEAPON_CLASS_SHELL)
                               ? SHELL_DAMAGE
                               : GetWeaponDamage(unit->objectClass, unit->unitType, weaponType);
        RegisterHit(weapon->launcher, unit->id, weaponType, damage, const_cast<Weapon*>(weapon));
        LogACMIGroundUnitHit(unit->id, weaponType);
        const IntVector debrisAt{unit->pos.x, unit->pos.y - 256, unit->pos.z};
        // The debris figure is 90 if the unit is destroyed after the hit and 10 otherwise. Network
        // games spawn one piece and others two.
        const int figure = (unit->status & GBASED_DESTROYED) ? 90 : 10;
        const int pieces = NetGameActive ? 1 : 2;
        for (int i = 0; i < pieces; ++i)
            SpawnPlaneDebris(debrisAt, weapon->launcher, releaseKind, unit->id, figure, -1);
        // Every unit inside the box and its areas is hit, so one explosion can count several hits.
        ++hits;
        return true;
    });
    return hits;
}

ObjectId FindGroundUnitCollision(const IntVector& point) {
    ObjectId found = -1;
    forEachLiveUnitNear(point, [&](GBased* unit) {
        if (absDiff(unit->pos.x, point.x) >= COLLISION_HORIZONTAL ||
            absDiff(unit->pos.y, point.y) >= COLLISION_VERTICAL ||
            absDiff(unit->pos.z, point.z) >= COLLISION_HORIZONTAL)
            return true;
        if (!PointInCollisionAreas(unit->shape, unitPoint(unit), IntVector{point.x >> 8, point.y >> 8, point.z >> 8}))
            return true;
        // The first unit whose areas hold the point ends the search; its place in the cell order
        // decides between overlapping units.
        found = unit->id;
        return false;
    });
    return found;
}

// ---- incoming missiles ----

void SetGBasedIncomingMissile(ObjectId id, Weapon* weapon) {
    GBased* unit = GetGBased(id);
    if (!unit || !weapon || unit->incomingMissile == weapon) return;
    // The distance is the larger of the two horizontal axis distances.
    const auto axisDistance = [unit](const Weapon* w) {
        const std::int64_t dx = absDiff(w->pos.x, unit->pos.x);
        const std::int64_t dz = absDiff(w->pos.z, unit->pos.z);
        return dx > dz ? dx : dz;
    };
    // A nearer tracked missile is kept. Example: the old one at dx 100, dz 300 (distance 300)
    // beats a new one at 500. At an equal distance the new missile replaces it.
    if (unit->incomingMissile && axisDistance(unit->incomingMissile) < axisDistance(weapon)) return;
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    // Only guided weapons are recorded; weapons with no seeker and shells are ignored.
    if (row && row->seeker != SEEKER_NONE && row->seeker != SEEKER_SHELL) unit->incomingMissile = weapon;
}

void ClearGBasedIncomingMissile(ObjectId id, Weapon* weapon) {
    GBased* unit = GetGBased(id);
    // Clears only when the same weapon is still recorded, so a newer missile stays.
    if (unit && unit->incomingMissile == weapon) unit->incomingMissile = nullptr;
}

// ---- iteration ----

namespace {

// Units that exist but belong to no group are skipped by the iterators.
bool cyclable(ObjectId id) {
    const GBased* unit = GetGBased(id);
    return unit && unit->group != -1;
}

ObjectId stepUnits(ObjectId start, int direction) {
    // start is clamped into range and the steps wrap. Example: with numGBased 3, stepping forward
    // from FIRST_GBASED_ID + 2 goes to FIRST_GBASED_ID. start itself is returned if it is the only
    // unit that qualifies.
    if (numGBased <= 0) return -1;
    const ObjectId last = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased - 1);
    if (start < FIRST_GBASED_ID) start = FIRST_GBASED_ID;
    if (start > last) start = last;
    ObjectId id = start;
    do {
        if (direction > 0) id = id >= last ? FIRST_GBASED_ID : static_cast<ObjectId>(id + 1);
        else id = id <= FIRST_GBASED_ID ? last : static_cast<ObjectId>(id - 1);
        if (cyclable(id)) return id;
    } while (id != start);
    return -1;
}

}  // namespace

ObjectId GetNextGBased(ObjectId start) { return stepUnits(start, +1); }
ObjectId GetPrevGBased(ObjectId start) { return stepUnits(start, -1); }

GBased* NextGBasedEngagingAir(ObjectId start) {
    if (start == -1) return nullptr;
    // Ends after one full cycle: at start, or, when start itself no longer
    // qualifies for the cycle, at the first unit the cycle returned.
    ObjectId first = -1;
    ObjectId id = start;
    // The step count caps the walk at MAX_GBASED + 1 calls.
    for (int steps = 0; steps <= MAX_GBASED; ++steps) {
        id = GetNextGBased(id);
        if (id == -1) return nullptr;
        GBased* unit = GetGBased(id);
        if (IsGBasedEngagingAir(unit)) return unit;
        if (id == start || id == first) return nullptr;
        if (first == -1) first = id;
    }
    return nullptr;
}

int IsGBasedEngagingAir(const GBased* unit) {
    if (!unit || !unit->turrets) return 0;
    const GBVType* type = GetGBVType(unit->unitType);
    if (!type) return 0;
    for (int i = 0; i < type->turretCount; ++i)
        if (unit->turrets[i].target >= 0 && unit->turrets[i].target < MAX_PLANES) return 1;
    return 0;
}

int IsGBasedTurretTargeting(ObjectId id, ObjectId object) {
    const GBased* unit = GetGBased(id);
    if (!unit || !unit->turrets) return 0;
    const GBVType* type = GetGBVType(unit->unitType);
    if (!type) return 0;
    for (int i = 0; i < type->turretCount; ++i)
        if (unit->turrets[i].target == object) return 1;
    return 0;
}

int RaisesDust(const GBased* unit) {
    switch (unit->objectClass) {
    case OBJECT_GBASED:
    case OBJECT_SAM:
    // The allegiance-colour unit type never raises dust, even as a SAM or a ship.
    case OBJECT_SHIP: return unit->unitType != ALLEGIANCE_SHAPE_TYPE ? 1 : 0;
    case OBJECT_TRAIN: return 1;
    default: return 0;
    }
}

// ---- drawing ----

void DrawGroundUnits(std::int32_t viewX, std::int32_t viewY, std::int32_t viewZ) {
    for (std::int16_t g = 0; g < numGroups; ++g) {
        const Group* group = GetGroup(g);
        if (!group || !group->active) continue;
        for (ObjectId id : group->members) {
            GBased* unit = GetGBased(id);
            if (!unit) continue;
            // Distances are in 8-foot units: ships draw within 16384 of the viewer and other units
            // within 4096.
            const std::int32_t dx = std::abs((unit->pos.x >> 8) - (viewX >> 8));
            const std::int32_t dz = std::abs((unit->pos.z >> 8) - (viewZ >> 8));
            if (unit->unitType >= FIRST_SHIP_TYPE) {
                if (dx >= 16384 || dz >= 16384) continue;
                // Ships are set to height 0 and also need the viewer within 16384 vertically.
                unit->pos.y = 0;
                if (std::abs(viewY >> 8) >= 16384) continue;
                ssSetAngles(unit->shape, static_cast<std::int16_t>(unit->pitch), static_cast<std::int16_t>(unit->heading),
                            static_cast<std::int16_t>(unit->roll));
                if (!IsHeightVisible(unit->pos.y)) continue;
            } else {
                if (dx >= 4096 || dz >= 4096) continue;
                // Land units take their height from the terrain every time they are drawn, stored
                // as the negative of the ground height.
                unit->pos.y = -GetGroundHeightFine(0, unit->pos.x, unit->pos.z);
                if (std::abs((unit->pos.y >> 8) - (viewY >> 8)) >= 4096) continue;
                if (!IsHeightVisible(unit->pos.y) || SkipObjectDraw(unit->id)) continue;
                Angle direction = 0, gradient = 0;
                if (const Angle* slope = GetTerrainSlope(IntVector{unit->pos.x >> 8, 0, unit->pos.z >> 8})) {
                    gradient = slope[0];
                    direction = slope[1];
                }
                FixedMatrix m;
                SetIdentityMatrix(m);
                // Turning to the slope's direction, tilting by its gradient and turning back gives
                // the tilted ground plane; the heading is then added. Where no slope is returned,
                // pitch and roll come out zero.
                RotateMatrixY(m, direction);
                RotateMatrixX(m, gradient);
                RotateMatrixY(m, static_cast<Angle>(-direction));
                RotateMatrixY(m, unit->heading);
                unit->pitch = GetMatrixPitch(m);
                unit->roll = GetMatrixRoll(m);
                ssSetAngles(unit->shape, static_cast<std::int16_t>(unit->pitch), static_cast<std::int16_t>(unit->heading),
                            static_cast<std::int16_t>(unit->roll));
            }
            ssDraw(unit->shape, unit->pos.x, unit->pos.y, unit->pos.z);
        }
    }
}

// ---- wind ----

void SetWind() {
    WindSet = 1;
    // The direction is in radians. Example: speed 10 at direction 0 gives (10, 0, 0).
    WindVector = Vector3{WorldWindSpeed * std::cos(WorldWindDirection), WorldWindSpeed * std::sin(WorldWindDirection), 0.0};
}
