/*
 * Flies the ground-attack modes of the plane loaded in GeneralFlight: searching along the route
 * for enemy ground groups, striking the flight's assigned target at its sub-route points, and
 * attacking vehicles in a diverge, run-in and extend cycle. ChooseGroundWeapon scans the stations
 * for a store suited to the target and flags planes that hold none. AttackRun is the shared
 * release step: by weapon family it steers, aims, and decides from range, sight, predicted impact
 * or heading whether to fire. StrikeTarget calls SetStrikeAimGeometry before AttackRun, which
 * fills the target elevation rate that AimAtGroundPoint reads.
 */
#include "ai/groundattack.h"

#include <cmath>
#include <initializer_list>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/formation.h"
#include "ai/intercept.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "ai/steering.h"
#include "ai/wptasks.h"
#include "ai/zones.h"
#include "avionics/target.h"
#include "core/gametime.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr int LAST_GUN_TYPE = 3;          // weapon types 0-3: none and the guns
constexpr int AIR_WEAPONS = 1;             // the weapon class of air-to-air weapons
constexpr double NO_GROUP_YET = 4e13;     // m2: the starting bound of the search
constexpr std::int16_t RUNWAY_ELEMENT = 51;
constexpr std::uint8_t DURANDAL = 42;
constexpr std::uint8_t GBU_REFERENCE_BOMB = 38;   // the impact a guided bomb is dropped by
constexpr std::uint8_t MK20 = 46;
// MK20_PREDICTOR and RBK500_PREDICTOR are used only as impact-prediction types for the MK20 and
// RBK500 release checks.
constexpr std::uint8_t MK20_PREDICTOR = 47;
constexpr std::uint8_t RBK500 = 48;
constexpr std::uint8_t RBK500_PREDICTOR = 49;
constexpr double GRAVITY = 9.81;
constexpr double DIVE_BOX_HEIGHT = 152.4;  // m above the ground
constexpr double GUN_RANGE = 8000.0;       // m
constexpr double AIM_TURN_LIMIT = 0.17453292;
constexpr double RELEASE_HEADING_LIMIT = 0.17453292;
constexpr double SEARCH_RADIUS = 50000.0;  // m
constexpr double ATTACK_RADIUS = 15000.0;  // m
constexpr double MOVING_UNIT_SPEED = 1.0;  // world units a tick
// Plane types that strafe with the gun when no store suits the target.
constexpr std::uint8_t GUN_STRIKE_TYPES[] = {17, 21, 25};
// A "WW" flight's run-in weapons, in order of preference.
constexpr std::uint8_t WW_WEAPONS[] = {26, 15, 45, 46};

bool isOneOf(std::uint8_t type, std::initializer_list<std::uint8_t> list) {
    for (std::uint8_t t : list)
        if (t == type) return true;
    return false;
}

bool isGunOrPod(std::uint8_t t) { return (t >= 1 && t <= 3) || (t >= 43 && t <= 45); }
bool isAntiShip(std::uint8_t t) { return isOneOf(t, {17, 22, 27}); }
bool isGuidedBomb(std::uint8_t t) { return isOneOf(t, {28, 29, 34, 35}); }
bool isUnguidedBomb(std::uint8_t t) { return t >= 36 && t <= 41; }

// Seeker types 1-3 are matched by target: one list for static elements, anti-ship types for ships,
// another list for SAM sites, and another for other units. Element is tested first, so unit is
// read only when no element was given. Any other seeker accepts the free-fall types 36-48 except
// DURANDAL and MK20_PREDICTOR.
bool suitsTarget(std::uint8_t type, const WeaponType& row, const GBased* unit, const Static* element) {
    if (row.seeker >= 1 && row.seeker <= 3) {
        if (element) return isOneOf(type, {19, 28, 29, 34, 35});
        if (unit->objectClass == OBJECT_SHIP) return isAntiShip(type);
        if (unit->objectClass == OBJECT_SAM) return isOneOf(type, {20, 24, 26});
        return isOneOf(type, {15, 21, 25});
    }
    // A Durandal is picked for runway elements before this test runs.
    return type >= 36 && type <= 48 && type != DURANDAL && type != MK20_PREDICTOR;
}

double bearingTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return std::atan2(point.y - s.position.y, point.x - s.position.x);
}

double distanceTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return Hypot(point.x - s.position.x, point.y - s.position.y);
}

// Positive while above the ground, because down grows downward.
double heightAboveGround() { return GeneralFlight.groundLevel - GeneralFlight.position.z; }

std::int32_t wingNumber(const Plane* plane) { return (plane->flightSlot & WING_NUMBER_MASK) >> 8; }

bool oneIn32768() { return Random15() == 0; }

// The impact of a weapon of `type` released now lies within radius of the aim point.
bool impactWithin(std::uint8_t type, const Vector3& aim, double radius) {
    double impact[3];
    CalcBombImpact(impact, GeneralFlight.planeId, type);
    // Only the horizontal miss is measured.
    return Hypot(impact[0] - aim.x, impact[1] - aim.y) < radius;
}

void guidedReleaseCall(const Vector3& aim) {
    const GeneralFlightState& s = GeneralFlight;
    const Flight* flight = s.flight;
    // A plane without a flight sends no call; otherwise the voice part carries callsign, wing
    // number, compass bearing and range in nautical miles to the aim point.
    if (!flight) return;
    const std::int32_t* data = PackMessageData(3, std::int32_t(s.planeId), std::int32_t(OBJECT_FLIGHT),
                                               std::int32_t(flight->id));
    const std::int32_t* av = PackAvMessageData(
        5, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), wingNumber(s.plane),
        std::int32_t(CompassBearing5(bearingTo(aim))), std::int32_t(RangeNauticalMiles(distanceTo(aim))));
    SendRadioMessage(62, data, av);
}

void clusterReleaseCall() {
    const GeneralFlightState& s = GeneralFlight;
    if (!s.flight) return;
    const std::int32_t* data = PackMessageData(3, std::int32_t(s.planeId), std::int32_t(OBJECT_FLIGHT),
                                               std::int32_t(s.flight->id));
    SendRadioMessage(165, data, PackAvMessageData(0));
}

// A ground unit the plane can go on attacking: live, not free, nothing homing on it.
GBased* attackableUnit(ObjectId id) {
    GBased* unit = GetGBased(id);
    if (!unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE)) || unit->incomingMissile) return nullptr;
    return unit;
}

Vector3 metresOf(const IntVector& pos) {
    // World z becomes the first metre component, x the second and y the third.
    return {pos.z * WORLD_UNITS_TO_METRES, pos.x * WORLD_UNITS_TO_METRES, pos.y * WORLD_UNITS_TO_METRES};
}

bool unitInSight(ObjectId unit, const Plane* plane) { return HasLineOfSight(unit, &plane->pos) != 0; }

// The group target found by a search becomes the flight's and the plane attacks it.
void attackFoundGroup(std::int16_t groupId) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    Group* group = GetGroup(groupId);
    if (!flight || !group) return;
    flight->targetKind = TARGET_GROUP;
    flight->targetId = groupId;
    PickGroupTarget(plane->id, groupId);
    // If the mode change is refused, the flight's target is already set, but the group is not
    // claimed and no call is made.
    if (!SetPlaneAIMode(plane->id, AI_ATTACKING_VEHICLES)) return;
    group->attackerFlight = flight->id;
    const Vector3 there = {group->posMetres[0], group->posMetres[1], group->posMetres[2]};
    const std::int32_t* data =
        PackMessageData(7, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id), std::int32_t(OBJECT_FLIGHT), std::int32_t(flight->id),
                        std::int32_t(groupId), truncToInt32(s.position.x), truncToInt32(s.position.y));
    const std::int32_t* av =
        PackAvMessageData(4, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), wingNumber(plane),
                          std::int32_t(ClockPosition(bearingTo(there), s.headingAtFrameStart)));
    SendRadioMessage(68, data, av);
}

}  // namespace

// The first suitable store in station order wins, and 0 means none. A group target is judged by
// its first member only.
std::uint8_t ChooseGroundWeapon(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane || (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) return 0;
    const Flight* flight = GetFlight(plane->flight);
    const GBased* unit = nullptr;
    const Static* element = nullptr;
    if (flight && flight->targetKind == TARGET_GROUP && flight->targetId != -1) {
        // A group whose first member id does not resolve leaves unit null, and the function goes
        // to the no-weapon path.
        if (const Group* group = GetGroup(flight->targetId)) unit = GetGBased(group->members[0]);
    } else if (flight && flight->targetKind == TARGET_STATIC) {
        element = GetStatic(flight->memberTargets[SubrouteSlot(plane)]);
    }
    if (unit || element) {
        for (int station = 0; station < GUN_STATION; ++station) {
            const WeaponStation& held = plane->stations[station];
            const WeaponType* row = GetWeaponTypeRow(held.weaponType);
            // Empty stations, stations without a type row and non-ground classes are skipped.
            if (held.count <= 0 || !row || row->weaponClass != WEAPON_CLASS_GROUND) continue;
            if (element && element->kind == RUNWAY_ELEMENT && held.weaponType == DURANDAL) return DURANDAL;
            if (suitsTarget(held.weaponType, *row, unit, element)) return held.weaponType;
        }
        bool gunType = plane->type < PLANE_TYPE_COUNT && PlaneTypeTable[plane->type].role == ROLE_HELICOPTER;
        // Helicopters and the listed types may strafe, and the gun is tried only after every store
        // fails.
        for (std::uint8_t t : GUN_STRIKE_TYPES) gunType = gunType || plane->type == t;
        const WeaponStation& gun = plane->stations[GUN_STATION];
        // The gun is weapon type 1 when the station does not name it.
        if (gunType && gun.count > 0) return gun.weaponType ? gun.weaponType : 1;
    }
    // The flag is set only when HasGroundWeapons finds none; a plane whose stores merely do not
    // suit this target stays unflagged and still gets 0.
    if (!HasGroundWeapons(plane)) plane->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
    return 0;
}

bool IsWinchester(ObjectId plane) {
    // True when both the best air weapon and the chosen ground weapon are type 3 or lower, for
    // example a plane left with gun rounds only. The call can set PLANE_FLAG_NO_STRIKE_WEAPON
    // through ChooseGroundWeapon.
    return FindWeaponOfClass(plane, AIR_WEAPONS) <= LAST_GUN_TYPE && ChooseGroundWeapon(plane) <= LAST_GUN_TYPE;
}

std::int16_t FindEnemyGroupNear(std::uint8_t allegiance, double north, double east, double radius) {
    // Only the zone cell holding the point is scanned. The zone index takes east first and north
    // second.
    GroupZoneCell* cell = GetGroupZone(zoneIndexOfMetres(east), zoneIndexOfMetres(north));
    if (!cell) return -1;
    std::int16_t found = -1;
    double best = NO_GROUP_YET;
    for (Group* group = cell->head; group; group = NextZonedGroup(group)) {
        if (group->memberCount <= 0 || !AreEnemies(allegiance, group->allegiance)) continue;
        const double dn = group->posMetres[0] - north;
        const double de = group->posMetres[1] - east;
        // A square test on both axes comes before the squared distance. The nearest group wins,
        // ties keep the one met first, and -1 comes back when nothing qualifies.
        if (!(std::fabs(dn) < radius && std::fabs(de) < radius)) continue;
        const double d2 = dn * dn + de * de;
        if (d2 < best) {
            best = d2;
            found = group->id;
        }
    }
    return found;
}

// Only the single nearest enemy group is tried: it must be within ATTACK_RADIUS by
// DistanceToGroup, and its first member must exist and be in line of sight. If any test fails,
// nothing else is searched.
void SearchForGroundTargets(double radius) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const std::int16_t groupId = FindEnemyGroupNear(plane->allegiance, s.position.x, s.position.y, radius);
    const Group* group = GetGroup(groupId);
    if (!group) return;
    const double here[3] = {s.position.x, s.position.y, s.position.z};
    if (!(DistanceToGroup(here, groupId) < ATTACK_RADIUS)) return;
    const ObjectId first = group->members[0];
    if (first < 0 || !unitInSight(first, plane)) return;
    attackFoundGroup(groupId);
}

void AimAtGroundPoint(double sightAngle, double bankGain) {
    GeneralFlightState& s = GeneralFlight;
    // sightAngle is negative when the aim point lies below the plane; e is its difference from the
    // current pitch.
    const double e = sightAngle - s.pitch;
    const double sinRoll = std::sin(s.roll), cosRoll = std::cos(s.roll);
    s.trackDemand = 0.3 * WrapAngle(s.requiredHeading - s.headingAtFrameStart) + s.targetElevationRate * sinRoll;
    ClampDouble(s.trackDemand, -AIM_TURN_LIMIT, AIM_TURN_LIMIT);
    // The speed is floored at 0.001 so the turn term never divides by zero.
    const double speed = s.speed > 0.001 ? s.speed : 0.001;
    const double turn = std::fmin(std::fabs(sinRoll * std::tan(s.roll)) * GRAVITY / speed, std::fabs(s.trackDemand));
    // Pitch demand is the elevation error plus its rate, resolved through roll, plus the turn
    // term, which is capped at the size of the track demand.
    s.pitchRateDemand = (e + s.targetElevationRate) * cosRoll + turn;
    s.requiredBank = std::atan2(s.trackDemand * s.speed, GRAVITY + 50.0 * e);
    // Beyond 0.4 rad of required bank, the minimum pitch rate is removed.
    if (std::fabs(s.requiredBank) > 0.4) s.minPitchRate = 0.0;
    BankToHeading(bankGain);
    ClampControlDemand();
    const double maxRoll = s.maxRollRate != 0.0 ? s.maxRollRate : 1.0;
    // Yaw follows sideslip, scaled toward 0 as roll rate nears its maximum; a zero maximum is
    // treated as 1.
    s.yawRateDemand = (1.0 - s.rollRate / maxRoll) * s.sideslip;
    // (sightAngle + π/2)·2/π maps -90° to 0, level to 1 and +90° to 2; for example, a 30° dive
    // scales the speed demand by about 0.667.
    s.requiredSpeed *= (sightAngle + 1.5707963268) * 0.636619772365513;
    ControlSpeed();
}

void PredictGroundUnitPosition(const GBased& unit, Vector3& point, double seconds) {
    const double heading = static_cast<std::uint16_t>(unit.heading) * ANGLE_TO_RADIANS;
    const double pitch = static_cast<std::uint16_t>(unit.pitch) * ANGLE_TO_RADIANS;
    const double speed = unit.speed * WORLD_UNITS_TO_METRES * 50.0;
    // The point is moved along the unit's heading and pitch for `seconds`, adding to what it
    // already holds. Example: 10 m/s at heading 0 and pitch 0 for 5 s moves it 50 m along the
    // first axis.
    point.x += speed * std::cos(pitch) * std::cos(heading) * seconds;
    point.y += speed * std::cos(pitch) * std::sin(heading) * seconds;
    point.z += speed * std::sin(pitch) * seconds;
}

void LeadMovingUnit(const GBased& unit, std::uint8_t weapon, Vector3& aim) {
    const WeaponType* row = GetWeaponTypeRow(weapon);
    // Only weapons with no seeker are led, and only units faster than MOVING_UNIT_SPEED.
    if (!row || row->seeker != SEEKER_NONE || unit.speed <= MOVING_UNIT_SPEED) return;
    const GeneralFlightState& s = GeneralFlight;
    Vector3 relative;
    SubVector(relative, aim, s.position);
    const double closing = AddAttackStandoff(weapon, truncToInt32(s.speed));
    // Lead time is the range to the aim over the value AddAttackStandoff gives for the weapon and
    // plane speed; 3000 m over 300 leads by 10 s. A value that is not positive leaves the aim
    // unchanged.
    if (closing > 0.0) PredictGroundUnitPosition(unit, aim, VectorLength(relative) / closing);
}

void SetStrikeAimGeometry(ObjectId planeId, ObjectId targetId) {
    GeneralFlightState& s = GeneralFlight;
    const Plane* plane = GetPlane(planeId);
    if (!plane) return;
    Vector3 position;
    Vector3 velocity = {0.0, 0.0, 0.0};
    if (const GBased* unit = GetGBased(targetId)) {
        position = metresOf(unit->pos);
        const double heading = static_cast<std::uint16_t>(unit->heading) * ANGLE_TO_RADIANS;
        const double speed = unit->speed * WORLD_UNITS_TO_METRES * 50.0;
        // A ground unit gets a horizontal velocity from its heading and speed; a static element
        // stays still.
        velocity = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
    } else if (const Static* element = GetStatic(targetId)) {
        position = metresOf(element->pos);
    } else {
        // An id that is neither a unit nor an element leaves the previous geometry in
        // GeneralFlight.
        return;
    }
    Vector3 relative, relativeVelocity;
    SubVector(relative, position, s.position);
    SubVector(relativeVelocity, velocity, s.worldVelocity);
    TransposeMulVector(s.groundTargetBody, relative, plane->orientation);
    TransposeMulVector(s.groundTargetVelocity, relativeVelocity, plane->orientation);
    s.groundTargetDistance = VectorLength(relative);
    const double x = s.groundTargetBody.x, z = s.groundTargetBody.z;
    const double xz = x * x + z * z;
    // The angular rate of the target in the body x-z plane is (z·vx − x·vz)/(x² + z²), and 0 when
    // x and z are both zero.
    s.targetElevationRate = xz != 0.0 ? (z * s.groundTargetVelocity.x - x * s.groundTargetVelocity.z) / xz : 0.0;
}

bool AttackRun(const Vector3& aim, std::uint8_t type, bool lineOfSight) {
    GeneralFlightState& s = GeneralFlight;
    const ObjectId id = s.planeId;
    const double D = distanceTo(aim);
    const double above = aim.z - s.position.z;  // m the plane is above the aim point
    // The dive box needs more than 152.4 m above the ground and a height over the aim above 5% of
    // the range; at 8 km that is over 400 m.
    const bool inDiveBox = heightAboveGround() > DIVE_BOX_HEIGHT && above > 0.05 * D;
    const double sightAngle = std::atan2(s.position.z - aim.z, D);
    // A type outside the table (a peer's strike weapon) only steers, as for none.
    if (type == 0 || type >= WEAPON_TYPE_ROWS) {
        // Returns true here although nothing is fired.
        SteerToHeadingAndAltitude(1.0, 1.0, 8.0, D, 25.0, -152.4);
        return true;
    }
    if (isGunOrPod(type)) {
        // Gun and pod fire needs sight, the dive box and under 8 km; otherwise the plane steers
        // more sharply with sight than without.
        if (lineOfSight && inDiveBox && D < GUN_RANGE) {
            AimAtGroundPoint(sightAngle, 1.3);
            return FireWeaponOfType(id, type);
        }
        if (lineOfSight)
            SteerToHeadingAndAltitude(1.5, 1.5, 12.0, D, 45.0, -60.96);
        else
            SteerToHeadingAndAltitude(1.0, 1.0, 8.0, D, 25.0, -121.92);
        return false;
    }
    if (isAntiShip(type)) {
        if (lineOfSight) {
            AimAtGroundPoint(sightAngle, 1.3);
            return FireWeaponOfType(id, type);
        }
        // Without sight, an anti-ship run holds its present height.
        s.requiredAltitude = s.position.z;
        SteerToHeadingAndAltitude(1.0, 1.0, 12.0, D, 25.0, -121.92);
        return false;
    }
    if (isGuidedBomb(type)) {
        SteerToHeadingAndAltitude(1.0, 1.0, 12.0, D, 40.0, -121.92);
        double impact[3];
        CalcBombImpact(impact, id, GBU_REFERENCE_BOMB);
        const double miss = Hypot(impact[0] - aim.x, impact[1] - aim.y);
        // Wrapped: a plain difference never releases on a southbound run.
        const bool onHeading = std::fabs(WrapAngle(s.requiredHeading - s.track)) < RELEASE_HEADING_LIMIT;
        // Release needs a reference-bomb miss under 2000 m and below the height over the aim plus
        // 152.4. For example, 1000 m above allows a miss up to 1152.4 m.
        if (above + 152.4 > miss && miss < 2000.0 && onHeading && lineOfSight) return FireWeaponOfType(id, type);
        return false;
    }
    if (isUnguidedBomb(type) || type == DURANDAL) {
        if (type == DURANDAL) ClampDoubleHigh(s.requiredSpeed, 200.0);
        SteerToHeadingAndAltitude(1.0, 1.0, 10.0, D, 25.0, -60.96);
        // Durandal speed is capped at 200 m/s, and its release radius is 200 m against 150 m for
        // other free-fall bombs.
        const double radius = type == DURANDAL ? 200.0 : 150.0;
        if (lineOfSight && impactWithin(type, aim, radius)) return FireWeaponOfType(id, type);
        return false;
    }
    if (type == MK20) {
        ClampDoubleHigh(s.requiredSpeed, 200.0);
        SteerToHeadingAndAltitude(1.0, 1.0, 10.0, D, 25.0, -121.92);
        // MK20 release needs no sight; it is judged by the predictor type's impact within 200 m.
        if (!impactWithin(MK20_PREDICTOR, aim, 200.0) || !FireWeaponOfType(id, type)) return false;
        if (oneIn32768()) clusterReleaseCall();
        return true;
    }
    if (type == RBK500) {
        SteerToHeadingAndAltitude(1.0, 1.0, 10.0, D, 25.0, -121.92);
        return impactWithin(RBK500_PREDICTOR, aim, 200.0) && FireWeaponOfType(id, type);
    }
    // Guided missiles.
    if (!lineOfSight) {
        SteerToHeadingAndAltitude(1.0, 1.0, 12.0, D, 25.0, -121.92);
        return false;
    }
    if (!inDiveBox) {
        // Outside the dive box the steering distance is 2.5 times the height error, with at least
        // 1000 m.
        SteerToHeadingAndAltitude(1.5, 1.5, 12.0, std::fmax(2.5 * std::fabs(s.requiredAltitude - s.position.z), 1000.0),
                                  45.0, -60.96);
        return false;
    }
    AimAtGroundPoint(sightAngle, 1.3);
    const WeaponType& row = WeaponTypeTable[type];
    const double minRange = row.minRange * EIGHT_FEET_IN_METRES, maxRange = row.maxRange * EIGHT_FEET_IN_METRES;
    // Ranges are stored in EIGHT_FEET_IN_METRES units and converted before the strict bounds test.
    if (!(minRange < D && D < maxRange) || !FireWeaponOfType(id, type)) return false;
    if (row.seeker >= 1 && row.seeker <= 3 && oneIn32768()) guidedReleaseCall(aim);
    return true;
}

void SearchForTargets() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    Vector3 goal;
    ObjectId lead = -1;
    int slot = 0;
    PlaneRouteGoal(1000.0, 2000.0, goal, lead, slot);
    // The plane follows its formation lead, or flies the route goal at 180.25 m/s or more, while
    // it searches.
    if (!(lead >= 0 && flight && FlyFormation(lead, slot, flight->formation))) {
        s.requiredHeading = bearingTo(goal);
        s.requiredAltitude = goal.z;
        s.requiredSpeed = std::fmax(GetCruiseSpeed(plane->type, goal.z), 180.25);
        SteerToHeadingAndAltitude(1.0, 1.0, 8.0, 2500.0, 25.0, -152.4);
    }
    // The search runs only when the plane's timer is not positive and it still has strike weapons.
    if (plane->timer > 0 || (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) return;
    // A pass of less than one tick counts as one (no division by zero).
    const int ticks = FrameTicks > 1 ? FrameTicks : 1;
    // Reset to (5..14) × (TICKS_PER_SECOND / ticks) using integer division, which is 5-14 seconds'
    // worth of passes.
    plane->timer = static_cast<std::int16_t>((Random15() % 10 + 5) * (TICKS_PER_SECOND / ticks));
    SearchForGroundTargets(SEARCH_RADIUS);
}

void StrikeTarget() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    const int key = GetStrikeKeyWaypoint(flight);
    // No flight, or a key waypoint that is not positive, returns the plane to cruising.
    if (!flight || key <= 0) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        return;
    }
    const Waypoint& waypoint = flight->waypoints[key];
    ObjectId targetId = -1;
    const IntVector* targetPos = nullptr;
    switch (flight->targetKind) {
    case 1:
    case 2:
    case 3: {
        // Kinds 1-3 try the plane's own ground target first, then the group's first member for
        // group targets, or the target id read as a unit otherwise.
        const GBased* unit = GetGBased(plane->groundTarget);
        if (!unit) {
            const Group* group = flight->targetKind == TARGET_GROUP ? GetGroup(flight->targetId) : nullptr;
            unit = group ? GetGBased(group->members[0]) : GetGBased(flight->targetId);
        }
        if (unit && !(unit->status & (GBASED_DESTROYED | GBASED_FREE))) {
            targetId = unit->id;
            targetPos = &unit->pos;
        }
        break;
    }
    case TARGET_STATIC:
    case TARGET_STATIC_ELEMENT: {
        // TARGET_STATIC picks an element per sub-route slot, while TARGET_STATIC_ELEMENT uses the
        // flight's target id.
        const ObjectId elementId =
            flight->targetKind == TARGET_STATIC ? flight->memberTargets[SubrouteSlot(plane)] : flight->targetId;
        if (const Static* element = GetStatic(elementId)) {
            targetId = elementId;
            targetPos = &element->pos;
        }
        break;
    }
    default: SetPlaneAIMode(plane->id, AI_CRUISING); return;
    }
    Vector3 target;
    bool lineOfSight = false;
    if (targetPos) {
        target = metresOf(*targetPos);
        lineOfSight = HasLineOfSight(targetId, &plane->pos) != 0;
    } else {
        // Without a live target the plane aims at the current waypoint, or at its own position,
        // with no line of sight.
        target = flight->currentWaypoint < FLIGHT_WAYPOINTS ? WaypointPosition(flight->waypoints[flight->currentWaypoint])
                                                            : s.position;
    }
    Vector3 point = target;
    // The sub-route point offsets the target for this plane's slot. The aim keeps the target's
    // height, while the point's height becomes the flying altitude.
    SubroutePointPosition(waypoint, plane->subroutePoint, point, SubrouteSlot(plane));
    const Vector3 aim = {point.x, point.y, target.z};
    s.requiredAltitude = point.z;
    s.requiredHeading = bearingTo(aim);
    s.requiredSpeed = 1.05 * GetCruiseSpeed(plane->type, target.z);

    const Subroute* subroute = PlaneSubroute(waypoint, plane);
    // A point index past the sub-route, or no sub-route at all, counts as SPT_NO_TASK.
    const std::uint8_t action = subroute && plane->subroutePoint < subroute->pointCount
                                    ? subroute->points[plane->subroutePoint].action
                                    : static_cast<std::uint8_t>(SPT_NO_TASK);
    const std::uint8_t weapon = flight->strikeWeapon;
    bool passed = false;
    // SPT_STRIKE_NOW attacks as if the target were in sight and passes the point within 250 m.
    // SPT_STRIKE_THEN_TURN needs real sight and passes within 500 m, or once a release leaves no
    // station with the weapon.
    if (action == SPT_STRIKE_NOW) {
        SetStrikeAimGeometry(plane->id, targetId);
        AttackRun(aim, weapon, true);
        passed = HasReachedPoint(plane, aim, 250.0, 1000.0) != 0;
    } else if (action == SPT_STRIKE_THEN_TURN) {
        SetStrikeAimGeometry(plane->id, targetId);
        const bool fired = AttackRun(aim, weapon, lineOfSight);
        passed = HasReachedPoint(plane, aim, 500.0, 1000.0) != 0 ||
                 (fired && FindStationWithWeapon(plane->id, weapon) == PLANE_STATIONS);
    } else {
        SteerToHeadingAndAltitude(1.0, 1.0, 10.0, 1000.0, 25.0, -60.96);
        passed = HasReachedPoint(plane, aim, 500.0, 1000.0) != 0;
    }
    if (passed) AdvancePlaneSubroute(waypoint);
}

void AttackVehicles() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    // The current ground target is kept while attackableUnit accepts it, otherwise one new pick is
    // tried; with no unit, or no strike weapon, the plane cruises.
    GBased* unit = attackableUnit(plane->groundTarget);
    if (!unit && PickGroundTarget(plane->id)) unit = attackableUnit(plane->groundTarget);
    if (!unit || (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        return;
    }
    const Vector3 target = metresOf(unit->pos);
    const double D = distanceTo(target);
    const double bearing = bearingTo(target);
    // plane->manoeuvre cycles: diverge, then run-in, extend beyond 4 km, and run-in again. Diverge
    // goes straight to extend when it comes within 1000 m while still bunched.
    switch (plane->manoeuvre) {
    case GA_FLIGHT_DIVERGE: {
        static constexpr double OFFSETS[4] = {0.0, 0.78539814, -0.78539814, 1.57079628};
        // Wing positions 0-3 turn 0, +45°, -45° and +90° off the bearing, so GetWingPosition must
        // stay in 0-3.
        s.requiredHeading = bearing + OFFSETS[GetWingPosition(*plane)];
        // Down coordinates, so fmin takes the highest of the current height, 304.8 m over the
        // target, and 0.2 D; for example, D 5000 gives -1000.
        s.requiredAltitude = std::fmin(std::fmin(s.position.z, target.z - 304.8), -0.2 * D);
        s.requiredSpeed = 0.85 * GetCruiseSpeed(plane->type, s.requiredAltitude);
        SteerToHeadingAndAltitude(1.0, 1.0, 8.0, D, 25.0, -121.92);
        const double radius = std::fmin(0.05 * D, 1000.0);
        // Runs in when no flight mate passes the nearness test within 5% of D, capped at 1000 m.
        if (!flight || !IsFlightMateNear(plane, flight, radius, 500.0))
            plane->manoeuvre = GA_RUNNING_IN;
        else if (D < 1000.0)
            plane->manoeuvre = GA_EXTEND;
        return;
    }
    case GA_EXTEND:
        s.requiredHeading = s.headingAtFrameStart;
        // Extends on the current heading at maximum speed, at least 1066.8 m over the target or
        // 0.2 D, until more than 4000 m away.
        s.requiredAltitude = std::fmin(target.z - 1066.8, -0.2 * D);
        s.requiredSpeed = GetPlaneMaxSpeed(plane);
        SteerToHeadingAndAltitude(1.0, 1.0, 8.0, 2500.0, 45.0, -152.4);
        if (D > 4000.0) plane->manoeuvre = GA_RUNNING_IN;
        return;
    default: break;
    }

    // The run-in.
    std::uint8_t weapon = flight ? flight->strikeWeapon : 0;
    // The flight's strike weapon is replaced when it is 0 or 1, or no station still carries it. WW
    // flights take the first of WW_WEAPONS they carry, or cruise. Others ask ChooseGroundWeapon;
    // when it gives 0 the mode becomes cruising, yet this pass still runs in with type 1.
    if (weapon == 1 || weapon == 0 || FindStationWithWeapon(plane->id, weapon) == PLANE_STATIONS) {
        if (flight && flight->role == FROLE_WW) {
            weapon = 0;
            for (std::uint8_t t : WW_WEAPONS)
                if (FindStationWithWeapon(plane->id, t) != PLANE_STATIONS) {
                    weapon = t;
                    break;
                }
            if (!weapon) {
                SetPlaneAIMode(plane->id, AI_CRUISING);
                return;
            }
        } else {
            weapon = ChooseGroundWeapon(plane->id);
            if (!weapon) {
                SetPlaneAIMode(plane->id, AI_CRUISING);
                weapon = 1;
            }
        }
    }
    Vector3 aim = target;
    LeadMovingUnit(*unit, weapon, aim);
    s.requiredHeading = bearingTo(aim);
    const double least = (D > 5000.0 ? 0.2 : 0.1) * D;
    // The run-in is at least 609.6 m over the aim, or 0.2 D beyond 5 km and 0.1 D within it. For
    // example, D 8000 gives 1600 m, and D 4000 gives 609.6 m.
    s.requiredAltitude = aim.z - std::fmax(609.6, least);
    s.requiredSpeed = std::fmax(0.85 * GetCruiseSpeed(plane->type, s.requiredAltitude), 154.5);
    AttackRun(aim, weapon, unitInSight(unit->id, plane));
    // Within 1000 m the next pass extends, whether or not a weapon was released.
    if (D < 1000.0) plane->manoeuvre = GA_EXTEND;
}
