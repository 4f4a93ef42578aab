#include "ai/turretai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/sensors.h"
#include "ai/placeplane.h"
#include "ai/radio.h"
#include "ai/turrets.h"
#include "campaign/weapondamage.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "net/netturret.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/betty.h"

namespace {

constexpr Angle MAIN_TURN_STEP = 910;          // about 5 degrees per update
constexpr int TRAVERSE_SEQUENCE = 3;           // 3-74: the main turret's traverse in 72 steps
constexpr int LAUNCHER_LOW = 75, LAUNCHER_MIDDLE = 76, LAUNCHER_HIGH = 77;
constexpr int MUZZLE_FLASH = 78, LAUNCHER_EMPTY = 79, FIRST_ROUNDS_SEQUENCE = 80;
constexpr double NAUTICAL_MILE_METRES = 1854.0;
constexpr double FARTHEST_AIR_TARGET_METRES = 92700.0;
constexpr double SHELL_SECONDS_PER_METRE = 0.0011086474501108647;  // 902 m/s
constexpr int RADIO_GROUND_LOCK = 274;
constexpr std::int32_t SIGHT_RAISE = 10;       // 8-foot units above the muzzle

std::int16_t addTicks(std::int16_t value, int ticks) {
    return static_cast<std::int16_t>(std::clamp(int{value} + ticks, -32768, 32767));
}

std::int32_t cut(std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

const GBVType* typeOf(const GBased& unit) { return GetGBVType(unit.unitType); }
int mountCount(const GBased& unit) {
    const GBVType* type = typeOf(unit);
    return type && unit.turrets ? type->turretCount : 0;
}

// Rotates v by heading, then pitch, then roll (1.15 fixed point).
IntVector rotated(Angle heading, Angle pitch, Angle roll, std::int64_t x, std::int64_t y, std::int64_t z) {
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, heading);
    RotateMatrixX(m, pitch);
    RotateMatrixZ(m, roll);
    const std::int64_t v[3] = {x, y, z};
    std::int64_t out[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r] += (std::int64_t{m.m[3 * r + k]} * v[k]) >> 15;
    return IntVector{cut(out[0]), cut(out[1]), cut(out[2])};
}

void placeMuzzle(const GBased& unit, Turret& turret) {
    const IntVector mount = rotated(unit.heading, unit.pitch, unit.roll, turret.launchOffset.x, turret.launchOffset.y,
                                    turret.launchOffset.z);
    const IntVector barrel = rotated(turret.heading, unit.pitch, unit.roll, 0, 0, turret.launchValue);
    turret.position = IntVector{cut(std::int64_t{unit.pos.x} + mount.x + barrel.x),
                                cut(std::int64_t{unit.pos.y} + mount.y + barrel.y),
                                cut(std::int64_t{unit.pos.z} + mount.z + barrel.z)};
}

// The traverse relative to the hull is taken unsigned: 0-0xFFFF gives 3-74.
void showTraverse(const GBased& unit, const Turret& turret) {
    const unsigned relative = static_cast<std::uint16_t>(turret.heading - unit.heading);
    ssRunSequence(unit.shape, TRAVERSE_SEQUENCE + static_cast<int>(relative * 72u / 65536u));
}

Angle restHeading(const GBased& unit) {
    const Group* group = GetGroup(unit.group);
    Angle offset = 0;
    if (group) {
        const FormationPlace* places = GetGBasedFormation(group->formation);
        if (places && unit.formationSlot < GROUP_MEMBERS) offset = static_cast<Angle>(places[unit.formationSlot].turretOffset);
    }
    return static_cast<Angle>(unit.heading + offset);
}

bool isLiveGBased(ObjectId id) {
    const GBased* unit = GetGBased(id);
    return unit && !(unit->status & GBASED_DESTROYED);
}

bool isDeadPlane(const Plane* plane) { return !plane || (plane->status & PLANE_DEAD); }

// A plane or ground-unit target the mount may still engage: alive, within
// the weapon's range and (but for a cannon) without a missile already coming.
bool targetStillValid(const GBased& unit, const Turret& turret) {
    const ObjectHeader* header = nullptr;
    if (turret.target >= 0 && turret.target < 4000) {
        const Plane* plane = GetPlane(turret.target);
        if (isDeadPlane(plane)) return false;
        if (plane->incomingMissile && turret.weaponType != WEAPON_TYPE_CANNON) return false;
        header = plane;
    } else {
        if (!isLiveGBased(turret.target)) return false;
        header = GetGBased(turret.target);
    }
    const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
    return weapon && GetGroundRange(&unit, header->pos) < weapon->maxRange;
}

bool anyMountTargets(const GBased& unit) {
    for (int i = 0; i < mountCount(unit); ++i)
        if (unit.turrets[i].target != -1) return true;
    return false;
}

void returnToStandingMode(const GBased& unit) {
    if (const Group* group = GetGroup(unit.group)) SetGroupMode(group->id, group->prevMode);
}

// The member of the group's target group in U's place, else the first live one.
ObjectId groundTargetFromGroup(const GBased& unit) {
    const Group* group = GetGroup(unit.group);
    if (!group || group->battleTargetKind != BATTLE_GROUP) return -1;
    const Group* target = GetGroup(group->battleTarget);
    if (!target) return -1;
    if (unit.formationSlot < GROUP_MEMBERS && isLiveGBased(target->members[unit.formationSlot]))
        return target->members[unit.formationSlot];
    for (ObjectId member : target->members)
        if (isLiveGBased(member)) return member;
    return -1;
}

bool takeGroundTarget(GBased& unit, Turret& turret) {
    turret.target = groundTargetFromGroup(unit);
    if (mountCount(unit) > 0) unit.turrets[0].heading = restHeading(unit);
    return turret.target != -1;
}

bool groupMainTargets(const GBased& unit, ObjectId plane) {
    const Group* group = GetGroup(unit.group);
    if (!group) return false;
    for (ObjectId member : group->members) {
        const GBased* other = GetGBased(member);
        if (!other || other == &unit || mountCount(*other) == 0) continue;
        if (other->turrets[0].target == plane) return true;
    }
    return false;
}

bool otherMountTargets(const GBased& unit, int index, ObjectId plane) {
    for (int i = 0; i < mountCount(unit); ++i)
        if (i != index && unit.turrets[i].target == plane) return true;
    return false;
}

// The flights the air search looks at: every flight slot in use whose
// flight is active, with its position and the box its members' positions
// span, grouped by the base cross-section of its leader's type (a flight's
// box about a unit is the unit's detection figure x that x 2 x 1854 m). Each
// group is sorted by east position, so a search reads only the slab of each
// group's box about the unit instead of every flight of the world. Built once
// per ground-unit pass (TurretSearchPass), else at each search; the members'
// state (dead, a missile coming) is read live.
struct IndexedFlight {
    double east, north;
    // The members' east and north extremes, metres as the search computes
    // them; min above max for a flight without members.
    double minEast, maxEast, minNorth, maxNorth;
    std::int16_t id;
    std::uint8_t allegiance;
    // Members not dead: the draws a gun's search makes for the flight. No
    // plane dies while the ground units run (their shots are weapons in
    // flight), so it holds for the pass.
    std::uint8_t living;
};
struct BoxClass {
    double baseRcs;
    std::vector<IndexedFlight> byEast;
};
struct AirIndexState {
    std::vector<BoxClass> classes;
    double spread = 0.0;  // the farthest a member is from its flight's position, metres
    // AreEnemies of (unit, flight) allegiances, asked once per index.
    std::vector<std::int8_t> enemies = std::vector<std::int8_t>(256 * 256, -1);
    std::vector<std::uint16_t> asked;  // the pairs whose answer is kept
};
AirIndexState AirIndex;
bool AirIndexHeld = false;
std::vector<const IndexedFlight*> SlabFlights;  // a search's flights
struct NearFlight {
    double nearest;  // the nearest its members can be, metres
    const IndexedFlight* flight;
};
std::vector<NearFlight> NearFlights;  // a search's flights in the order taken
bool fartherFirst(const NearFlight& a, const NearFlight& b) { return a.nearest > b.nearest; }

void buildAirIndex() {
    for (BoxClass& c : AirIndex.classes) c.byEast.clear();
    for (std::uint16_t pair : AirIndex.asked) AirIndex.enemies[pair] = -1;
    AirIndex.asked.clear();
    AirIndex.spread = 0.0;
    for (std::int16_t f = 0; f < numflights; ++f) {
        const Flight* flight = GetFlightSlot(f);
        if (!flight || flight->mode == 0 || !flight->active) continue;
        const Plane* leader = nullptr;
        IndexedFlight entry{flight->pos[1], flight->pos[0], HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, f, flight->allegiance,
                            0};
        for (ObjectId member : flight->members) {
            const Plane* plane = GetPlane(member);
            if (!plane) continue;
            if (!leader) leader = plane;
            if (!isDeadPlane(plane)) ++entry.living;
            const double east = plane->pos.x * WORLD_UNITS_TO_METRES, north = plane->pos.z * WORLD_UNITS_TO_METRES;
            entry.minEast = std::min(entry.minEast, east);
            entry.maxEast = std::max(entry.maxEast, east);
            entry.minNorth = std::min(entry.minNorth, north);
            entry.maxNorth = std::max(entry.maxNorth, north);
            AirIndex.spread = std::max({AirIndex.spread, std::fabs(east - entry.east), std::fabs(north - entry.north)});
        }
        const double baseRcs = leader && leader->typeRow ? leader->typeRow->radarCrossSection : 0.0;
        auto& classes = AirIndex.classes;
        auto c = std::find_if(classes.begin(), classes.end(), [&](const BoxClass& k) { return k.baseRcs == baseRcs; });
        if (c == classes.end()) c = classes.insert(classes.end(), BoxClass{baseRcs, {}});
        c->byEast.push_back(entry);
    }
    for (BoxClass& c : AirIndex.classes)
        std::sort(c.byEast.begin(), c.byEast.end(),
                  [](const IndexedFlight& a, const IndexedFlight& b) { return a.east < b.east; });
}

bool enemies(std::uint8_t unit, std::uint8_t flight) {
    const std::uint16_t pair = static_cast<std::uint16_t>(unit << 8 | flight);
    std::int8_t& answer = AirIndex.enemies[pair];
    if (answer < 0) {
        answer = AreEnemies(unit, flight) ? 1 : 0;
        AirIndex.asked.push_back(pair);
    }
    return answer != 0;
}

// The nearest any member of the flight can be from the unit, horizontally:
// no member's range, as the search computes it, is below it.
double nearestMember(const IndexedFlight& e, double ux, double uz) {
    if (e.minEast > e.maxEast) return HUGE_VAL;
    const double dx = ux < e.minEast ? e.minEast - ux : ux > e.maxEast ? e.maxEast - ux : 0.0;
    const double dz = uz < e.minNorth ? e.minNorth - uz : uz > e.maxNorth ? e.maxNorth - uz : 0.0;
    return std::sqrt(dx * dx + dz * dz);
}

// The enemy flights whose box (the detection figure times their factor) holds
// the unit. A search that throws no dice needs only those that may hold a
// plane within the farthest air target (any order); a gun's search gets them
// all in slot order, as a scan of every slot meets them, for its draws.
const std::vector<const IndexedFlight*>& flightsInBox(const GBased& unit, double detect, double ux, double uz,
                                                      bool inSlotOrder) {
    if (!AirIndexHeld) buildAirIndex();
    SlabFlights.clear();
    for (const BoxClass& c : AirIndex.classes) {
        const double box = detect * c.baseRcs * 2.0 * NAUTICAL_MILE_METRES;
        double half = std::fabs(box);
        if (!inSlotOrder) half = std::min(half, FARTHEST_AIR_TARGET_METRES + AirIndex.spread);
        // The slab is taken a metre wide; the exact tests follow.
        auto at = std::lower_bound(c.byEast.begin(), c.byEast.end(), ux - half - 1.0,
                                   [](const IndexedFlight& e, double east) { return e.east < east; });
        for (; at != c.byEast.end() && at->east <= ux + half + 1.0; ++at) {
            if (std::fabs(at->east - ux) > box || std::fabs(at->north - uz) > box) continue;
            if (!enemies(unit.allegiance, at->allegiance)) continue;
            SlabFlights.push_back(&*at);
        }
    }
    if (inSlotOrder)
        std::sort(SlabFlights.begin(), SlabFlights.end(),
                  [](const IndexedFlight* a, const IndexedFlight* b) { return a->id < b->id; });
    return SlabFlights;
}

// The nearest enemy plane in reach of the unit's detection; radio 274 to it.
// Of planes at the same range the one a scan of the slots meets last wins.
bool airSearch(GBased& unit, int index) {
    Turret& turret = unit.turrets[index];
    const GBVType* type = typeOf(unit);
    const double detect = type ? type->detectRange : 0;
    const double ux = unit.pos.x * WORLD_UNITS_TO_METRES, uz = unit.pos.z * WORLD_UNITS_TO_METRES;
    const bool gun = turret.turretKind == TURRET_CANNON;
    double best = FARTHEST_AIR_TARGET_METRES;
    ObjectId chosen = -1;
    int chosenOrder = -1;  // flight slot x 4 + member place of the choice
    const std::vector<const IndexedFlight*>& flights = flightsInBox(unit, detect, ux, uz, gun);
    // A mount that throws no dice takes the flights nearest first: the best
    // range falls at once, and the flights left beyond it are passed over.
    NearFlights.clear();
    if (!gun) {
        for (const IndexedFlight* e : flights) {
            const double nearest = nearestMember(*e, ux, uz);
            if (nearest <= best) NearFlights.push_back({nearest, e});
        }
        // A heap: only the flights taken before the best passes them are ordered.
        std::make_heap(NearFlights.begin(), NearFlights.end(), fartherFirst);
    } else {
        for (const IndexedFlight* e : flights) NearFlights.push_back({nearestMember(*e, ux, uz), e});
    }
    for (std::size_t i = 0; i < NearFlights.size(); ++i) {
        NearFlight near = NearFlights[i];
        if (!gun) {
            std::pop_heap(NearFlights.begin(), NearFlights.end() - static_cast<std::ptrdiff_t>(i), fartherFirst);
            near = NearFlights[NearFlights.size() - 1 - i];
        }
        const IndexedFlight* e = near.flight;
        const Flight* flight = GetFlightSlot(e->id);
        if (!flight) continue;
        // No member can be nearer than the best so far: a gun still makes
        // its draws (one for each member not dead), any other mount is done.
        const bool beyond = near.nearest > best;
        if (beyond && !gun) break;
        if (beyond) {
            for (int k = 0; k < e->living; ++k) Random15();
            continue;
        }
        for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
            const ObjectId member = flight->members[m];
            const Plane* plane = GetPlane(member);
            if (isDeadPlane(plane)) continue;
            if (plane->incomingMissile && !gun) continue;
            // The cannon's draw is made for every candidate, as before any
            // test; the tests then go from the cheapest (the range against
            // the nearest so far) to the dearest, none of them changing
            // anything, so their order does not change the choice.
            const bool checkGroup = !gun || (Random15() & 1) == 0;
            const double dx = plane->pos.x * WORLD_UNITS_TO_METRES - ux, dz = plane->pos.z * WORLD_UNITS_TO_METRES - uz;
            const double range = std::sqrt(dx * dx + dz * dz);
            const int order = e->id * FLIGHT_MEMBERS + m;
            if (range > best || (range == best && order < chosenOrder)) continue;
            if (range > detect * GetPlaneRCS(member) * NAUTICAL_MILE_METRES) continue;
            if (checkGroup && groupMainTargets(unit, member)) continue;
            if (otherMountTargets(unit, index, member)) continue;
            best = range;
            chosen = member;
            chosenOrder = order;
        }
    }
    if (chosen == -1) return false;
    turret.target = chosen;
    SendRadioMessage(RADIO_GROUND_LOCK, PackMessageData(5, OBJECT_GBASED, unit.id, OBJECT_PLANE, chosen, unit.id),
                     PackAvMessageData(0));
    return true;
}

// A guided-rocket battery waits for its long-range attack point's time.
bool chooseRocketTarget(GBased& unit, Turret& turret) {
    Group* group = GetGroup(unit.group);
    if (!group || turret.target != -1) return turret.target != -1;
    GroupWaypoint* point = group->currentWaypoint;
    if (point && point->task != GB_LONG_RANGE_ATTACK) point = point->next;
    if (!point || point->task != GB_LONG_RANGE_ATTACK || point->time.hour <= 0) return false;
    if (IsGameTimeReached(&point->time)) {
        SetGroupMode(group->id, ATTACKING_STATICS);
        if (group->battleTargetKind == BATTLE_STATIC && GetStatic(group->battleTarget)) {
            turret.target = group->battleTarget;
        } else {
            const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(point->x >> 11, point->z >> 11));
            if (area && area->elementCount > 0) {
                turret.target = static_cast<ObjectId>(6500 + area->firstElement + Random15() % area->elementCount);
                group->battleTarget = turret.target;
                group->battleTargetKind = BATTLE_STATIC;
            }
        }
        unit.speed = 0;
    } else {
        const double toGo = GameTimeDiff(&GameClock, &point->time);
        ssRunSequence(unit.shape, toGo >= 40.0 ? LAUNCHER_LOW : toGo >= 20.0 ? LAUNCHER_MIDDLE : LAUNCHER_HIGH);
    }
    group->arrived = 1;
    return turret.target != -1;
}

// The aim point of the mount in the unit's mode; false: no shot this update.
bool aimPoint(GBased& unit, int index, IntVector& aim, bool& airTarget) {
    Turret& turret = unit.turrets[index];
    const Group* group = GetGroup(unit.group);
    airTarget = false;
    switch (unit.mode) {
    case ATTACKING_PLANES: {
        if (!targetStillValid(unit, turret)) {
            if (unit.objectClass == OBJECT_SAM || index == 0) return false;
            if (unit.turrets[0].target == -1) {
                turret.target = -1;
                returnToStandingMode(unit);
            }
            return false;
        }
        const ObjectHeader* target = GetMobile(turret.target);
        aim = target->pos;
        if (turret.target < 4000) {
            airTarget = true;
            if (turret.weaponType == WEAPON_TYPE_CANNON) {
                const double dx = (target->pos.x - static_cast<double>(unit.pos.x)) * WORLD_UNITS_TO_METRES;
                const double dz = (target->pos.z - static_cast<double>(unit.pos.z)) * WORLD_UNITS_TO_METRES;
                Vector3 at{target->pos.z * WORLD_UNITS_TO_METRES, target->pos.x * WORLD_UNITS_TO_METRES,
                           target->pos.y * WORLD_UNITS_TO_METRES};
                PredictPlanePosition(turret.target, std::sqrt(dx * dx + dz * dz) * SHELL_SECONDS_PER_METRE, at);
                const double east = at.y + (Random15() % 13 - 6);
                const double north = at.x + (Random15() % 13 - 6);
                const double down = at.z - (Random15() % 13 + 6);
                aim = IntVector{truncToInt32(east * METRES_TO_WORLD_UNITS), truncToInt32(down * METRES_TO_WORLD_UNITS),
                                truncToInt32(north * METRES_TO_WORLD_UNITS)};
            }
        }
        return !(unit.objectClass == OBJECT_SAM && unit.speed != 0);
    }
    case ATTACKING_STATICS: {
        if (!group || !group->arrived) return false;
        Static* element = GetStatic(turret.target);
        if (!element) {
            turret.target = -1;
            return false;
        }
        aim = element->pos;
        if (turret.turretKind == TURRET_GUIDED_ROCKET) {
            const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
            if (element->damage < 100 && weapon && Random15() % 100 < weapon->hitPercent)
                RegisterHit(unit.id, turret.target, turret.weaponType,
                            GetWeaponDamage(OBJECT_STATIC, element->kind, turret.weaponType), nullptr);
            return true;
        }
        const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
        return weapon && GetGroundRange(&unit, element->pos) < weapon->maxRange;
    }
    case ATTACKING_VEHICLES:
    case RETREATING:
    case MATRIX_ATTACKING_VEHICLES:
    case MATRIX_RETREATING:
        if (!group || !group->arrived) return false;
        if (!targetStillValid(unit, turret)) {
            if (index == 0) turret.heading = restHeading(unit);
            turret.target = -1;
            return false;
        }
        aim = GetMobile(turret.target)->pos;
        airTarget = turret.target < 4000;
        return true;
    default:
        if (index == 0) turret.heading = restHeading(unit);
        return false;
    }
}

// The main turret turns at most 910 a step and is ready once aligned; other
// mounts snap to the heading one update in four.
bool turnTo(Turret& turret, int index, Angle heading) {
    const std::int16_t error = static_cast<std::int16_t>(static_cast<Angle>(heading - turret.heading));
    if (index == 0) {
        if (std::abs(int{error}) > MAIN_TURN_STEP) {
            turret.heading = static_cast<Angle>(turret.heading + (error > 0 ? MAIN_TURN_STEP : -MAIN_TURN_STEP));
            return false;
        }
        turret.heading = heading;
        return true;
    }
    if (Random15() % 4 != 0) return false;
    turret.heading = heading;
    return true;
}

void raise(GBased& unit, Turret& turret, int index, Angle pitch) {
    if (index != 0) {
        turret.pitch = pitch;
        return;
    }
    int sequence;
    if (turret.weaponType == 61 || turret.weaponType == 63) {
        turret.pitch = 0xE4A8;
        sequence = LAUNCHER_MIDDLE;
    } else if (turret.turretKind == TURRET_SA6) {
        turret.pitch = 0xE000;
        sequence = LAUNCHER_MIDDLE;
    } else if (turret.turretKind == TURRET_GUIDED_ROCKET) {
        turret.pitch = 0xD000;
        sequence = LAUNCHER_HIGH;
    } else if (turret.turretKind == TURRET_SA11) {
        turret.pitch = 0xC000;
        sequence = LAUNCHER_HIGH;
    } else {
        turret.pitch = turret.weaponType == 77 ? static_cast<Angle>(pitch - 256) : pitch;
        const std::int16_t signedPitch = static_cast<std::int16_t>(turret.pitch);
        sequence = signedPitch < -12000 ? LAUNCHER_HIGH : signedPitch < -4000 ? LAUNCHER_MIDDLE : LAUNCHER_LOW;
    }
    ssRunSequence(unit.shape, sequence);
}

bool sightBlocked(const Turret& turret, const IntVector& aim) {
    SetCurrentSegment(turret.position.x >> 8, (turret.position.y >> 8) - SIGHT_RAISE, turret.position.z >> 8, aim.x >> 8,
                      aim.y >> 8, aim.z >> 8);
    return IsLineOfSightBlocked() != 0;
}

void fire(GBased& unit, int index, ObjectId weaponTarget) {
    Turret& turret = unit.turrets[index];
    placeMuzzle(unit, turret);
    if (index == 0) {
        showTraverse(unit, turret);
        if (turret.turretKind == TURRET_CANNON || turret.turretKind == TURRET_SHELL)
            ssRunSequence(unit.shape, MUZZLE_FLASH);
    }
    CreateWeapon(turret.position.x, turret.position.y, turret.position.z, turret.pitch, turret.heading, 0, 0,
                 turret.weaponType, weaponTarget, unit.id, 0);
    if (turret.weaponType == WEAPON_TYPE_CANNON)
        turret.turretFlags |= TURRET_FIRING;
    else if (turret.target == PlayerPlaneId)
        SayBettyWarning(7, 131);
    if (NetGameActive) SendNetTurret(unit.id, index);
    if (turret.turretKind != TURRET_CANNON) --turret.rounds;
    if (turret.turretKind >= TURRET_SAM) turret.target = -1;
    if (turret.turretKind >= TURRET_GUIDED_ROCKET) SetTurretShapeSequence(unit.id, 0);
    turret.reload = 0;
}

}  // namespace

TurretSearchPass::TurretSearchPass() {
    buildAirIndex();
    AirIndexHeld = true;
}

TurretSearchPass::~TurretSearchPass() { AirIndexHeld = false; }

int ChooseTurretTarget(GBased* unit, int index) {
    if (!unit || index < 0 || index >= mountCount(*unit)) return 0;
    Turret& turret = unit->turrets[index];
    switch (turret.turretKind) {
    case TURRET_SHELL:
    case TURRET_UNGUIDED_ROCKET:
        if (unit->mode == ATTACKING_STATICS) return 1;
        return takeGroundTarget(*unit, turret) ? 1 : 0;
    case TURRET_GUIDED_ROCKET:
        return chooseRocketTarget(*unit, turret) ? 1 : 0;
    case TURRET_CANNON:
    case TURRET_SAM:
    case TURRET_SA6:
    case TURRET_SA11:
    case TURRET_SA17: {
        const TurretType* kind = GetTurretType(turret.turretKind);
        turret.search = addTicks(turret.search, FrameTicks);
        if (turret.search < kind->searchDelay) return turret.target != -1;
        turret.search = 0;
        if (airSearch(*unit, index)) {
            SetGroupMode(unit->group, ATTACKING_PLANES);
            return 1;
        }
        if (unit->objectClass == OBJECT_SAM || turret.turretKind != TURRET_CANNON) {
            if (!anyMountTargets(*unit)) returnToStandingMode(*unit);
            return 0;
        }
        if (index == 0 || unit->objectClass == OBJECT_SHIP || unit->turrets[0].rounds == 0) {
            if (takeGroundTarget(*unit, turret)) {
                SetGroupMode(unit->group, ATTACKING_VEHICLES);
                return 1;
            }
        }
        return 0;
    }
    default:
        FatalError("Add %s to ChooseTurretTarget", GetWeaponTypeName(turret.weaponType));
        return 0;
    }
}

void UpdateTurret(ObjectId id, int index) {
    GBased* unit = GetGBased(id);
    if (!unit || (unit->status & GBASED_DESTROYED) || index < 0 || index >= mountCount(*unit)) return;
    Turret& turret = unit->turrets[index];
    placeMuzzle(*unit, turret);
    if (index == 0) showTraverse(*unit, turret);
    if (turret.rounds <= 0) {
        turret.target = -1;
        return;
    }
    const TurretType* kind = GetTurretType(turret.turretKind);
    if (turret.reload < kind->reloadTime) {
        turret.reload = addTicks(turret.reload, FrameTicks);
        return;
    }
    if (turret.target >= 4000 && turret.target < 6500 && !isLiveGBased(turret.target)) turret.target = -1;
    if (turret.target == -1) {
        if (!ChooseTurretTarget(unit, index)) return;
        if (unit->mode != ATTACKING_STATICS)
            turret.aimDelay = static_cast<std::int16_t>(std::min(int{kind->sightToFiringDelay} * 50, 32767));
    }
    if (turret.aimDelay > 0) {
        turret.aimDelay = addTicks(turret.aimDelay, -FrameTicks);
        return;
    }
    IntVector aim{};
    bool airTarget = false;
    if (!aimPoint(*unit, index, aim, airTarget)) return;
    Angle angles[2];
    GetDirectionAngles(angles, aim, turret.position);
    if (!turnTo(turret, index, angles[1])) return;
    raise(*unit, turret, index, angles[0]);
    if (unit->mode == ATTACKING_STATICS && turret.turretKind == TURRET_GUIDED_ROCKET) return;
    if (airTarget && sightBlocked(turret, aim)) return;
    ObjectId weaponTarget = turret.target;
    const GBVType* type = typeOf(*unit);
    if (turret.turretKind == TURRET_CANNON) {
        weaponTarget = -1;
    } else if (turret.turretKind == TURRET_SHELL) {
        if (type && type->role == GBV_SURFACE_TO_SURFACE && Random15() % 4 != 0) weaponTarget = -1;
    } else if (airTarget && type && type->role == GBV_SURFACE_TO_AIR) {
        const Plane* plane = GetPlane(turret.target);
        if (plane && plane->incomingMissile) return;
    }
    fire(*unit, index, weaponTarget);
}

void SetTurretShapeSequence(ObjectId id, int index) {
    const GBased* unit = GetGBased(id);
    if (!unit || index < 0 || index >= mountCount(*unit)) return;
    const Turret& turret = unit->turrets[index];
    if (turret.turretKind < TURRET_UNGUIDED_ROCKET || turret.turretKind > TURRET_SA17) return;
    if (turret.rounds <= 0) {
        ssRunSequence(unit->shape, LAUNCHER_EMPTY);
        ssRunSequence(unit->shape, LAUNCHER_LOW);
    } else if (turret.rounds <= 9) {
        ssRunSequence(unit->shape, FIRST_ROUNDS_SEQUENCE + turret.rounds - 1);
    }
}
