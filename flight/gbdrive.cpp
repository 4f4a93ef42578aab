/*
 * Moves the ground units of this machine one frame at a time. MoveGroundUnit stores a destination.
 * SteerGroundUnit turns the unit and leaves its heading error in GroundHeadingError, and
 * DriveGroundUnit reads that error to scale the frame's speed change before moving the unit along
 * its pitch and heading. Leaders take their acceleration and speed limits from the group's mode,
 * mission and target, while formation members chase their slot by the leader's heading and speed.
 * Each speed keeps a remainder below one unit between frames in speedFraction.
 */
#include "flight/gbdrive.h"

#include <algorithm>
#include <cstdlib>

#include "ai/turretai.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/newmiss.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

// Written at the end of every SteerGroundUnit and read by the DriveGroundUnit that follows, so for
// one unit steering must run before driving, as MoveGroundUnit does.
std::int16_t GroundHeadingError = 0;

namespace {

constexpr std::int16_t SCUD_MISSION_ROLE = 26;    // GB_SCUD: the launchers never move
constexpr std::int16_t CONVOY_MISSION_ROLE = 27;  // GB_CONVOY: groups drive nose to tail
// Each axis of a destination offset is held to this, so products with 15-bit sines and cosines,
// and the sum of two squared axes, stay well within 64 bits.
constexpr std::int64_t AXIS_LIMIT = 0x800000;
constexpr int LAUNCHER_DOWN_SEQUENCE = 75;
// The gun weapons ("CANNON", "SABOT", "SHELL"): their units close in by stages.
constexpr std::uint8_t SABOT_WEAPON = 77;
constexpr std::uint8_t SHELL_WEAPON = 78;

std::int32_t limitAxis(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, -AXIS_LIMIT, AXIS_LIMIT)); }

// Differences to the destination, each held to +-0x800000.
std::int32_t destinationDx(const GBased& unit) {
    return limitAxis(static_cast<std::int64_t>(unit.destination.x) - unit.pos.x);
}
std::int32_t destinationDz(const GBased& unit) {
    return limitAxis(static_cast<std::int64_t>(unit.destination.z) - unit.pos.z);
}

// Keeps the low 16 bits as a signed angle, so the shorter way round wins: a = 0x0100 and b =
// 0xFF00 give 0x0200 rather than nearly a full turn.
std::int16_t angleDifference(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

const Group* groupOf(const GBased& unit) { return GetGroup(unit.group); }
// The group's leader; the unit itself when the group has none.
GBased* leaderOf(GBased* unit, const Group* group) {
    // members[0] is the leader; a missing group, or a leader id that no longer resolves, falls
    // back to the unit itself, so the result is never null for a non-null unit.
    GBased* leader = group ? GetGBased(group->members[0]) : nullptr;
    return leader ? leader : unit;
}

bool isShip(const GBased& unit) { return unit.objectClass == OBJECT_SHIP; }

bool isGunWeapon(std::uint8_t type) {
    // Only these three weapon types get the staged approach in chooseAttackSpeed; every other
    // weapon closes until in range and then brakes.
    return type == WEAPON_TYPE_CANNON || type == SABOT_WEAPON || type == SHELL_WEAPON;
}

// Accelerations are counted in 1/6400 of a speed unit, so that the shares
// of the top speed (S x ticks / 100 to speed up or slow, / 50 to brake) and a
// member's along / 64 are exact: at one tick a frame S / 100 is below one
// unit for every vehicle, and a truncated step would never change a speed.
// The unit keeps what a frame's change leaves below a whole unit.
constexpr std::int64_t ACCELERATION_SCALE = 6400;
// One frame's full acceleration in 1/6400 units: with S = 300 and one tick a frame it is 300 x 64
// = 19,200, which DriveGroundUnit turns into about 3 speed units at zero heading error; braking
// uses twice this.
std::int64_t speedUp(std::int64_t S) { return S * FrameTicks * (ACCELERATION_SCALE / 100); }

// The acceleration and limits one frame's drive chose.
struct SpeedChoice {
    // DriveGroundUnit scales a by the cosine of half the heading error before adding it; lo and hi
    // then bound the new speed, with lo starting at 0 and hi set to the type's top speed by the
    // caller.
    std::int64_t a = 0;  // 1/6400 speed units
    std::int64_t lo = 0, hi = 0;
    bool keep = false;  // leave the speed as it is
};

// Where an attacking leader's target stands: the static element, the target
// group's leader, else its destination.
IntVector attackPoint(const GBased& unit, const Group& group) {
    // A vanished static is fatal; the destination is returned only if FatalError comes back.
    if (group.battleTargetKind == BATTLE_STATIC) {
        const Static* element = GetStatic(group.battleTarget);
        if (!element) {
            FatalError("Null static");
            return unit.destination;
        }
        return element->pos;
    }
    // A group target whose group or leader no longer resolves falls through to the destination.
    if (group.battleTargetKind == BATTLE_GROUP) {
        const Group* target = GetGroup(group.battleTarget);
        if (const GBased* leader = target ? GetGBased(target->members[0]) : nullptr) return leader->pos;
    }
    return unit.destination;
}

void chooseAttackSpeed(GBased& unit, const Group& group, std::int64_t S, SpeedChoice& c) {
    const std::int64_t up = speedUp(S), slow = -speedUp(S), brake = -2 * speedUp(S);
    const GBVType* type = GetGBVType(unit.unitType);
    // Without a type, a turret count or turrets the unit drops back to DRIVING and keeps its speed
    // for this frame, still clamped to 0 through S.
    if (!type || type->turretCount == 0 || !unit.turrets) {
        unit.mode = DRIVING;
        c.a = 0;
        return;
    }
    const GBased* leader = GetGBased(group.members[0]);
    // A ship-led group closes only on a group whose leader is a ship; any other target gives a =
    // -speed x 6400, which at zero heading error takes the speed to 0 in one frame.
    if (leader && isShip(*leader)) {
        const Group* target = group.battleTargetKind == BATTLE_GROUP ? GetGroup(group.battleTarget) : nullptr;
        const GBased* targetLeader = target ? GetGBased(target->members[0]) : nullptr;
        if (!targetLeader || !isShip(*targetLeader)) {
            c.a = -std::int64_t{unit.speed} * ACCELERATION_SCALE;
            return;
        }
    }
    // Long-range attacks wait on the waypoint's time: with a time set (hour above 0), a
    // GameTimeDiff result below 50 brakes hard and a larger one slows to a floor of S/4; with no
    // time set the speed is held.
    if (const GroupWaypoint* w = group.currentWaypoint; w && w->task == GB_LONG_RANGE_ATTACK) {
        if (w->time.hour > 0) {
            const double t = GameTimeDiff(&GameClock, &w->time);
            if (static_cast<std::int64_t>(t) < 50) {
                c.a = brake;
            } else {
                c.a = slow;
                c.lo = S / 4;
            }
        } else {
            c.a = 0;
        }
        return;
    }
    const std::uint8_t weapon = unit.turrets[0].weaponType;
    // Weapon range in world units is the table's maxRange times 256; within tests each axis on its
    // own, so the zone is a square box around the target, not a circle.
    const std::int64_t W = static_cast<std::int64_t>(WeaponTypeTable[weapon].maxRange) * 256;
    const IntVector at = attackPoint(unit, group);
    const std::int64_t ax = std::llabs(static_cast<std::int64_t>(at.x) - unit.pos.x);
    const std::int64_t az = std::llabs(static_cast<std::int64_t>(at.z) - unit.pos.z);
    const auto within = [ax, az](std::int64_t r) { return ax < r && az < r; };
    // Non-gun weapons brake once inside range and otherwise close at up to 0.8 S.
    if (!isGunWeapon(weapon)) {
        if (within(W)) c.a = brake;
        else {
            c.a = up;
            c.hi = 4 * S / 5;
        }
        return;
    }
    // Guns close by stages, with a higher floor speed farther out and a lower one when the group
    // has a line of fire: with W = 10,240 a target 3,000 units off on both axes is inside W/2 but
    // not W/5, so the floor is S/4 with line of fire and S/2 without.
    const bool seen = group.lineOfFire != 0;
    if (within(W / 5)) {
        c.a = slow;
        c.lo = seen ? 0 : S / 4;
    } else if (within(W / 2)) {
        c.a = slow;
        c.lo = seen ? S / 4 : S / 2;
    } else if (within(3 * W / 4)) {
        c.a = slow;
        c.lo = S / 2;
    } else {
        c.a = up;
        c.hi = 4 * S / 5;
    }
}

void chooseLeaderSpeed(GBased& unit, const Group& group, std::int64_t S, SpeedChoice& c) {
    const std::int64_t up = speedUp(S), slow = -speedUp(S), brake = -2 * speedUp(S);
    // Waiting and plane-attacking leaders brake; the other listed modes choose their speed and
    // return, and every unlisted mode falls to the convoy or destination rules below.
    switch (unit.mode) {
    case ATTACKING_PLANES:
    case WAITING: c.a = brake; return;
    case ATTACKING_STATICS:
    case ATTACKING_VEHICLES:
    case MATRIX_ATTACKING_VEHICLES: chooseAttackSpeed(unit, group, S, c); return;
    case SAILING: {
        const std::int32_t d = GetGroundRange(&unit, unit.destination);
        // Sailing ships run at up to 0.8 S from 128 units out, slow with a floor of S/2 from 64 to
        // 127, and brake inside 64.
        if (d >= 128) {
            c.a = up;
            c.hi = 4 * S / 5;
        } else if (d >= 64) {
            c.a = slow;
            c.lo = S / 2;
        } else {
            c.a = brake;
        }
        return;
    }
    case MATRIX_RETREATING:
        c.a = up;
        c.hi = 4 * S / 5;
        return;
    default: break;
    }
    const Mission* mission = group.mission >= 0 ? GetMission(group.mission) : nullptr;
    // In a convoy the group in slot 0 sets the pace at up to 0.6 S; each later group keeps a gap
    // to the leader of the group one slot ahead.
    if (mission && mission->role == CONVOY_MISSION_ROLE) {
        if (group.missionSlot == 0) {
            c.a = up;
            c.hi = 3 * S / 5;
            return;
        }
        const int ahead = group.missionSlot - 1;
        const Group* before = ahead < MISSION_MEMBERS ? GetGroup(mission->members[ahead]) : nullptr;
        const GBased* A = before ? GetGBased(before->members[0]) : nullptr;
        if (!A) {
            // With no unit ahead, keep leaves speed and fraction untouched, not even clamped to
            // the limits.
            c.keep = true;
            return;
        }
        const std::int32_t d = GetGroundRange(A, unit.pos);
        // With the unit ahead at speed 40 and a gap of 15, a distance of 30 lets the speed rise to
        // 50, a distance of 10 lets it fall only to 32, and exactly 15 caps it at 40.
        const std::int32_t gap = isShip(unit) ? 60 : unit.objectClass == OBJECT_TRAIN ? 20 : 15;
        const std::int64_t speedA = A->speed;
        if (d > gap) {
            c.a = up;
            c.hi = speedA * 5 / 4;
        } else if (d < gap) {
            c.a = slow;
            c.lo = speedA * 4 / 5;
        } else {
            c.a = up;
            c.hi = speedA;
        }
        return;
    }
    // Any other leader drives at up to 0.75 S until within 8 units of its destination, then slows
    // with no floor.
    if (GetGroundRange(&unit, unit.destination) >= 8) {
        c.a = up;
        c.hi = 3 * S / 4;
    } else {
        c.a = slow;
    }
}

}  // namespace

void SteerGroundUnit(GBased* unit) {
    Group* group = GetGroup(unit->group);
    const GBased* L = leaderOf(unit, group);
    const std::int32_t dx = destinationDx(*unit), dz = destinationDz(*unit);
    const bool leader = unit->formationSlot == 0;
    const bool onRoute = leader && group && unit->mode == FOLLOWING_ROUTE;
    std::int16_t error = 0;
    Angle h = unit->heading;
    // Standing exactly on the destination advances a routed leader to its next ground point, but
    // only from a point above 0 and below the route's count; heading and error stay as they are
    // this frame.
    if (dx != 0 || dz != 0) {
        h = BinaryAtan2(dx, dz);
        error = angleDifference(h, unit->heading);
    } else if (onRoute && group->groundPoint > 0 && group->groundPoint < group->groundRoute.count) {
        ++group->groundPoint;
    }
    if (!leader) {
        // A member within 4,096 units (ships) or about 1,448 units (others) of its slot takes the
        // leader's heading, bent by a small angle for the offset across that heading, measured
        // against a forward distance of 0x800000.
        const std::int64_t R = isShip(*unit) ? 0x1000000 : 0x200000;
        if (std::int64_t{dx} * dx + std::int64_t{dz} * dz < R) {
            const std::int64_t lateral =
                (std::int64_t{dx} * cosineOf(L->heading) - std::int64_t{dz} * sineOf(L->heading)) >> 15;
            const Angle slot = BinaryAtan2(limitAxis(lateral), static_cast<std::int32_t>(AXIS_LIMIT));
            error = angleDifference(static_cast<std::uint32_t>(slot) + L->heading, unit->heading);
        }
    }
    // Once a routed leader points within 0x500 of its destination, it aims at the leg's heading
    // mirrored about that bearing, 2h - leg, so it swings back onto the leg line: with leg 0x1000
    // and bearing 0x1100 the aim is 0x1200.
    if (onRoute && std::abs(int{error}) < 0x500) {
        const int k = group->groundPoint;
        if (k > 0 && k < group->groundRoute.count && k < ROUTE_POINTS) {
            const std::int64_t legDx = std::int64_t{group->groundRoute.points[k][0]} - group->groundRoute.points[k - 1][0];
            const std::int64_t legDz = std::int64_t{group->groundRoute.points[k][1]} - group->groundRoute.points[k - 1][1];
            if (legDx == 0 && legDz == 0) {
                error = 0;
            } else {
                // The leg offsets are shifted down 8 bits to fit BinaryAtan2's 32-bit inputs; a
                // zero-length leg clears the error instead.
                const Angle leg = BinaryAtan2(static_cast<std::int32_t>(std::clamp<std::int64_t>(legDx >> 8, INT32_MIN, INT32_MAX)),
                                              static_cast<std::int32_t>(std::clamp<std::int64_t>(legDz >> 8, INT32_MIN, INT32_MAX)));
                error = angleDifference(2u * h - leg, unit->heading);
            }
        }
    }
    const GBVType* type = GetGBVType(unit->unitType);
    const std::int32_t handling = type ? type->handling : 0;
    // A waiting unit gets no turn rate.
    if (unit->mode == WAITING) error = 0;
    // handling is the turn rate at full error: an error of 0x4000 with handling 300 gives 150 a
    // tick.
    unit->turnRate = static_cast<std::int16_t>(std::int32_t{error} * handling / 0x7fff);
    // A stopped unit keeps its heading.
    if (unit->speed != 0)
        unit->heading = static_cast<Angle>(unit->heading + static_cast<std::uint32_t>(unit->turnRate * FrameTicks));
    // When the unit is the leader, L is the unit itself, so the group takes the heading just set.
    if (group) group->heading = L->heading;
    GroundHeadingError = error;
}

void DriveGroundUnit(GBased* unit) {
    const Group* group = groupOf(*unit);
    const GBVType* type = GetGBVType(unit->unitType);
    const std::int64_t S = type ? type->maxSpeed : 0;
    SpeedChoice c;
    c.hi = S;
    if (unit->formationSlot != 0) {
        const GBased* L = leaderOf(unit, group);
        // A waiting member brakes and may not speed up.
        if (unit->mode == WAITING) {
            c.a = -2 * speedUp(S);
            c.hi = unit->speed;
        } else {
            const std::int64_t dx = destinationDx(*unit), dz = destinationDz(*unit);
            // along is the destination offset projected on the leader's heading: a slot 640 units
            // ahead gives a = 64,000, 10 speed units a frame at zero error, and a slot behind
            // gives a negative a; the floor is the leader's speed less 2, held within 0 and 1.5 S.
            const std::int64_t along = limitAxis((dx * sineOf(L->heading) + dz * cosineOf(L->heading)) >> 15);
            c.a = along * (ACCELERATION_SCALE / 64);
            c.hi = 3 * S / 2;
            c.lo = std::clamp<std::int64_t>(std::int64_t{L->speed} - 2, 0, std::max<std::int64_t>(c.hi, 0));
        }
    } else if (group) {
        chooseLeaderSpeed(*unit, *group, S, c);
    }
    if (!c.keep) {
        // A unit that must turn hard changes speed less: the cosine of half
        // its heading error (1.15), 0 for an about-face.
        const int halfError = std::abs(int{GroundHeadingError}) / 2;
        constexpr std::int64_t WHOLE = ACCELERATION_SCALE * 32768;
        const std::int64_t total = unit->speedFraction + std::int64_t{cosineOf(static_cast<Angle>(halfError))} * c.a;
        // The remainder of earlier frames rides in speedFraction; division truncates toward zero,
        // so a slowing unit carries a negative fraction.
        std::int64_t speed = std::int64_t{unit->speed} + total / WHOLE;
        std::int64_t fraction = total % WHOLE;
        // Hitting either limit drops the fraction, so no stale remainder pushes past the limit
        // next frame.
        if (speed < c.lo) {
            speed = c.lo;
            fraction = 0;
        } else if (speed > c.hi) {
            speed = c.hi;
            fraction = 0;
        }
        unit->speed = static_cast<std::int32_t>(std::clamp<std::int64_t>(speed, INT32_MIN, INT32_MAX));
        unit->speedFraction = static_cast<std::int32_t>(fraction);
    }
    // A plane-attacking unit that still moves runs LAUNCHER_DOWN_SEQUENCE on each such frame.
    if (unit->mode == ATTACKING_PLANES && unit->speed != 0) ssRunSequence(unit->shape, LAUNCHER_DOWN_SEQUENCE);
    const Angle angles[2] = {unit->pitch, unit->heading};
    // The distance moved is speed times FrameTicks along pitch and heading.
    MoveAlongAnglesFine(unit->pos, angles,
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{unit->speed} * FrameTicks,
                                                                            INT32_MIN, INT32_MAX)));
}

void MoveGroundUnit(GBased* unit, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (!unit) return;
    unit->destination = IntVector{x, y, z};
    const Group* group = groupOf(*unit);
    const Mission* mission = group && group->mission >= 0 ? GetMission(group->mission) : nullptr;
    // SCUD-mission groups skip steering and driving, so their speed and heading stay as they are;
    // their turrets still run.
    if (!mission || mission->role != SCUD_MISSION_ROLE) {
        SteerGroundUnit(unit);
        DriveGroundUnit(unit);
    }
    const GBVType* type = GetGBVType(unit->unitType);
    if (!type || !unit->turrets) return;
    for (int i = 0; i < type->turretCount; ++i) {
        // The firing flag is cleared before UpdateTurret, so any flag left set this frame was set
        // by that call; the unit's target becomes that of the last turret that has one.
        unit->turrets[i].turretFlags &= static_cast<std::uint8_t>(~TURRET_FIRING);
        UpdateTurret(unit->id, i);
        if (unit->turrets[i].target != -1) unit->target = unit->turrets[i].target;
    }
}

void FireRemoteUnitTurrets(GBased* unit) {
    const GBVType* type = unit ? GetGBVType(unit->unitType) : nullptr;
    if (!type || !unit->turrets) return;
    // Rotation goes heading, then pitch, then roll; the shift by 15 treats matrix entries as fixed
    // point with 1.0 as 32768 when the launch offset is turned and added to the position.
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, unit->heading);
    RotateMatrixX(m, unit->pitch);
    RotateMatrixZ(m, unit->roll);
    for (int i = 0; i < type->turretCount; ++i) {
        Turret& turret = unit->turrets[i];
        if (!(turret.turretFlags & TURRET_FIRING)) continue;
        const std::int64_t v[3] = {turret.launchOffset.x, turret.launchOffset.y, turret.launchOffset.z};
        std::int64_t out[3] = {unit->pos.x, unit->pos.y, unit->pos.z};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) out[r] += (std::int64_t{m.m[3 * r + k]} * v[k]) >> 15;
        const auto cut = [](std::int64_t value) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        };
        turret.position = IntVector{cut(out[0]), cut(out[1]), cut(out[2])};
        CreateWeapon(turret.position.x, turret.position.y, turret.position.z, turret.pitch, turret.heading, 0, 0,
                     turret.weaponType, -1, unit->id, 0);
        // Clearing the flag makes each flagged shot fire once.
        turret.turretFlags &= static_cast<std::uint8_t>(~TURRET_FIRING);
    }
}

namespace {
template <typename Step>
void forEachMember(Group* group, Step step) {
    // Member ids that no longer resolve are skipped.
    for (ObjectId id : group->members)
        if (GBased* unit = GetGBased(id)) step(unit);
}
}  // namespace

void GroupLightsOn(Group* group) {
    forEachMember(group, [](GBased* unit) {
        ssRunSequence(unit->shape, 102);
        ssRunSequence(unit->shape, 96);
    });
    group->lightsOn = 1;
}

void GroupLightsOff(Group* group) {
    forEachMember(group, [](GBased* unit) { ssRunSequence(unit->shape, 103); });
    group->lightsOn = 0;
}

void UpdateGroupLights(Group* group) {
    // The lightsOn flag makes the sequences run only when day turns to night or back, not on every
    // call.
    if (IsDaylight()) {
        if (group->lightsOn) GroupLightsOff(group);
    } else if (!group->lightsOn) {
        GroupLightsOn(group);
    }
}
