/*
 * Turns a plane's station and weapon choice into a release. launchFromStation works out the start
 * point, attitude and speed, and ReleaseStoreFromStation creates the weapon and debits the
 * station. FireSelectedWeapon and FireWeaponOfType run the release only after the AI checks
 * CanAIFireAirToAir and CanAIReleaseGroundWeapon pass, which read range and angles from
 * GeneralFlight. Station choice, launch range and attack standoff feed the AI's attack decisions.
 * A singly linked queue returns stores to the player's plane after a delay; only the head counts
 * down, and the later nodes catch up when the head is popped.
 */
#include "sim/release.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ai/flightquery.h"
#include "ai/launchcall_pending.h"
#include "ai/radio.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/genflight.h"
#include "net/netstore.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planequery.h"
#include "sim/planeupdate.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/warnings_pending.h"

// The head of the store-return queue; nodes are allocated with new and freed by PopStoreReturn or
// FreeStoreReturns.
StoreReturn* StoreReturnQueue = nullptr;

namespace {

// Weapon-type ranges are held in 8-foot units; multiplying by this gives metres.
constexpr double RANGE_UNITS_TO_METRES = 2.4384;   // 8-foot units
constexpr double GRAVITY = 9.81;
constexpr std::int32_t RELEASE_OFFSET_DIVISOR = 40960;
constexpr std::int32_t MINIMUM_LAUNCH_KNOTS = 100;
// Cannon rounds taken from the gun station on each release.
constexpr int GUN_ROUNDS_PER_RELEASE = 5;
// The delay of every store return, in ticks.
constexpr std::int16_t STORE_RETURN_TICKS = 1500;
constexpr int SEQUENCE_MUZZLE_FLASH = 15;
constexpr int WARNING_MISSILE_LAUNCH = 6;
constexpr int WARNING_TIMEOUT = 130;
constexpr int RADIO_FOX_AIM120R = 86, RADIO_FOX_AIM120C = 87, RADIO_FOX_AIM9X = 88, RADIO_GUNS = 89;
constexpr double ONE_DEGREE = 0.017453292;
constexpr double TWO_DEGREES = 0.034906584;
constexpr double FIVE_DEGREES = 0.08726646;
constexpr double TEN_DEGREES = 0.17453292;
constexpr double ASPECT_ALWAYS = 0.78539814;   // 45 degrees
constexpr double ASPECT_RARELY = 1.57079628;   // 90 degrees
constexpr double PI = 3.14159265358979323846;

// Types 1 to 3 count as guns and 43 to 45 as rocket pods for the range and boresight tests here.
bool isGun(std::uint8_t type) { return type >= 1 && type <= 3; }
bool isRocketPod(std::uint8_t type) { return type >= 43 && type <= 45; }

const WeaponType* rowOf(std::uint8_t type) { return GetWeaponTypeRow(type); }


// The weapon leaves along the flight path when jettisoned or when its first
// step flies unguided (bombs, tanks, pods), else along the plane's nose.
bool leavesAlongFlightPath(std::uint8_t type) {
    // Every release made during a jettison leaves along the flight path.
    if (JettisonInProgress) return true;
    const WeaponType* row = rowOf(type);
    // A type with no row or no programme leaves along the nose.
    return row && row->programme && row->programme[0].routine == FlyUnguidedPhase;
}

}  // namespace

ReleaseLaunch launchFromStation(const Plane& plane, int station, std::uint8_t type, bool minimumSpeed) {
    ReleaseLaunch l{};
    // The start point is the station's offset turned by the plane's attitude.
    l.point = StationReleasePoint(plane, station);
    const Vector3& v = plane.fmWorldVelocity;
    const double metresPerSecond = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Speed is the magnitude of the world velocity, converted to knots.
    l.speed = static_cast<std::int32_t>(metresPerSecond * MPS_TO_KNOTS);
    if (leavesAlongFlightPath(type)) {
        // Flight-path pitch comes from the vertical against the horizontal component of the
        // velocity; the heading is the flight-model heading, not the nose's.
        const double horizontal = std::sqrt(v.x * v.x + v.y * v.y);
        l.pitch = radiansToAngle(std::atan2(v.z, horizontal));  // positive nose down, as the header
        l.heading = radiansToAngle(plane.fmHeading);
    } else {
        l.pitch = plane.pitch;
        l.heading = plane.heading;
        // The 100-knot floor applies only to nose launches, and only when asked for:
        // ReleaseStoreFromStation asks for it, the predictors do not.
        if (minimumSpeed && l.speed < MINIMUM_LAUNCH_KNOTS) l.speed = MINIMUM_LAUNCH_KNOTS;
    }
    return l;
}

void radioFromPlaneToFlight(int kind, const Plane& plane) {
    const Flight* flight = GetFlightSlot(plane.flight);
    // The message names the plane and its flight, with the flight's callsign and the plane's wing
    // position; a missing flight sends callsign 0.
    SendRadioMessage(kind, PackMessageData(4, OBJECT_PLANE, plane.id, OBJECT_FLIGHT, plane.flight),
                     PackAvMessageData(4, 3, flight ? flight->callsign : 0, flight ? flight->callsignNumber : 0,
                                       GetWingPosition(plane)));
}

void takeStationRounds(Plane& plane, int station, int n) {
    // Stops early when the station runs out, so at most n rounds and their mass come off.
    for (int i = 0; i < n && plane.stations[station].count > 0; ++i) {
        --plane.stations[station].count;
        RemoveStoresMass(&plane, station, 1);
    }
}

namespace {

bool targetKnownByFlight(const Plane& plane, ObjectId target) {
    const Flight* flight = GetFlightSlot(plane.flight);
    if (!flight) return false;
    // One bit per wing position: position 2 tests bit 4.
    const std::uint8_t wing = static_cast<std::uint8_t>(1u << GetWingPosition(plane));
    // True only for a contact that matches the target, is known to this plane's wing bit and was
    // seen by radar.
    for (const FlightContact& c : flight->contacts)
        if (c.plane == target && (c.knownBy & wing) && c.byRadar != 0) return true;
    return false;
}

// The ground target's angle off the nose from its body-axis position.
double groundTargetOffBoresight() {
    const Vector3& b = GeneralFlight.groundTargetBody;
    // The off-axis distance against the forward one: 0 dead ahead, pi straight behind.
    return std::atan2(std::sqrt(b.y * b.y + b.z * b.z), b.x);
}

}  // namespace

IntVector RotateStationOffset(Angle pitch, Angle heading, Angle roll, IntVector offset) {
    FixedMatrix m;
    SetIdentityMatrix(m);
    // Rotation order is heading, then pitch, then roll; the 64-bit sum is scaled down by
    // RELEASE_OFFSET_DIVISOR.
    RotateMatrixY(m, heading);
    RotateMatrixX(m, pitch);
    RotateMatrixZ(m, roll);
    // Three 1.15 x 16-bit products can pass 2^31 together: sum in 64 bits.
    auto component = [&](int row) {
        const std::int64_t sum = static_cast<std::int64_t>(m.m[row * 3]) * offset.x +
                                 static_cast<std::int64_t>(m.m[row * 3 + 1]) * offset.y +
                                 static_cast<std::int64_t>(m.m[row * 3 + 2]) * offset.z;
        return static_cast<std::int32_t>(sum / RELEASE_OFFSET_DIVISOR);
    };
    return IntVector{component(0), component(1), component(2)};
}

IntVector StationReleasePoint(const Plane& plane, int station) {
    const IntVector turned =
        RotateStationOffset(plane.pitch, plane.heading, plane.roll, GetStationOffset(&plane, station));
    return IntVector{plane.pos.x + turned.x, plane.pos.y + turned.y, plane.pos.z + turned.z};
}

void ReleaseStoreFromStation(ObjectId id, int station, ObjectId target) {
    Plane* plane = GetPlane(id);
    // An invalid plane, an out-of-range station or an empty station does nothing.
    if (!plane || station < 0 || station >= NO_STATION) return;
    WeaponStation& st = plane->stations[station];
    if (st.count <= 0) return;
    const std::uint8_t type = st.weaponType;
    // Cannon releases flag the plane for a network send and run the muzzle flash; any other
    // release aimed at the player's plane sounds the missile-launch warning.
    if (type == WEAPON_TYPE_CANNON) {
        plane->flags |= PLANE_FLAG_CANNON_UNSENT;
        ssRunSequence(plane->shape, SEQUENCE_MUZZLE_FLASH);
    } else if (target == PlayerPlaneId && target >= 0) {
        SayBettyWarning(WARNING_MISSILE_LAUNCH, WARNING_TIMEOUT);
    }
    // Minimum speed is on, so a nose launch below 100 knots leaves at 100.
    const ReleaseLaunch l = launchFromStation(*plane, station, type, true);
    // The weapon also gets the plane's roll.
    CreateWeapon(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, plane->roll, l.speed, type, target, id, 0);
    takeStationRounds(*plane, station, type == WEAPON_TYPE_CANNON ? GUN_ROUNDS_PER_RELEASE : 1);
    // CRV7 releases skip the shape update and the network removal.
    if (type == WEAPON_TYPE_CRV7) return;
    // The player's plane updates after every release, other planes only once the station is empty.
    if (plane->type == PLAYER_PLANE_TYPE || st.count == 0) {
        UpdateStationShapeAfterRelease(id, station);
        SendNetRemoveStore(id, station);
    }
}

void FireSelectedWeapon(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    const std::uint8_t s = plane->selectedStation;
    // Stations below GUN_STATION go through the air-to-air check; after release, the three named
    // types also send their call to the flight.
    if (s < GUN_STATION) {
        const std::uint8_t type = plane->stations[s].weaponType;
        if (!CanAIFireAirToAir(type)) return;
        ReleaseStoreFromStation(id, s, plane->airTarget);
        if (type == WEAPON_TYPE_AIM120R) radioFromPlaneToFlight(RADIO_FOX_AIM120R, *plane);
        else if (type == WEAPON_TYPE_AIM120C) radioFromPlaneToFlight(RADIO_FOX_AIM120C, *plane);
        else if (type == WEAPON_TYPE_AIM9X) radioFromPlaneToFlight(RADIO_FOX_AIM9X, *plane);
    } else if (s == GUN_STATION) {
        // The gun fires only during an AI gun pass and within two degrees off the nose; about one
        // release in twenty calls guns.
        if (!AiGunPass || std::fabs(GeneralFlight.angleOffNose) > TWO_DEGREES) return;
        ReleaseStoreFromStation(id, GUN_STATION, -1);
        if (Random15() % 20 == 0) radioFromPlaneToFlight(RADIO_GUNS, *plane);
    }
}

int CanAIFireAirToAir(std::uint8_t type) {
    Plane* plane = GeneralFlight.plane;
    const WeaponType* row = rowOf(type);
    if (!plane || !row) return 0;
    const double r = GeneralFlight.range;
    const double maxRange = row->maxRange * RANGE_UNITS_TO_METRES;
    // The flag is set between 1000 and 4000 m beyond maximum range, before any other test can
    // refuse the shot.
    if (r > maxRange + 1000.0 && r < maxRange + 4000.0) NearLaunchRangeFlag = 1;
    // The dogfight's geometry worked the launch range out this pass already.
    const GeneralFlightState& s = GeneralFlight;
    // The cached launch range is used only when type, plane and target all match it.
    const double launchRange =
        s.launchRangeType == type && s.launchRangePlane == plane->id && s.launchRangeTarget == plane->airTarget
            ? s.launchRange
            : CalcLaunchRange(plane, type);
    // Fires only inside 90 percent of the launch range and beyond the minimum range.
    if (r > 0.9 * launchRange || r < row->minRange * RANGE_UNITS_TO_METRES) return 0;
    const bool gun = isGun(type);
    // With a missile already inbound on the target, a missile fires only when a random 0..599 is
    // at most the frame's ticks, a chance of about FrameTicks in 600 per pass.
    if (!gun && HasIncomingMissile(plane->airTarget) && static_cast<int>(Random15() % 600) > FrameTicks) return 0;
    if (gun && plane->typeRow) {
        const std::uint8_t role = plane->typeRow->role;
        // Roles 2, 3, 4 and 6 never fire the gun here.
        if (role == 2 || role == 3 || role == 4 || role == 6) return 0;
    }
    const double off = std::fabs(GeneralFlight.angleOffNose);
    // The gun fires within one degree, or when the miss distance sin(off) x range is at most 5 m,
    // which at 100 m allows about 2.9 degrees.
    if (gun) return off <= ONE_DEGREE || std::sin(off) * r <= 5.0 ? 1 : 0;
    // Missiles must be within three quarters of the seeker limit, which is held in degrees.
    if (off > 0.75 * row->seekerLimit * (PI / 180.0)) return 0;

    if (row->seeker == SEEKER_IR) {
        // An IR refire delay above 500 is cleared; any other non-zero delay blocks the shot.
        if (plane->refireDelay > 500) plane->refireDelay = 0;
        if (plane->refireDelay != 0) return 0;
        const double aspect = std::fabs(GeneralFlight.aspectAngle);
        bool fire;
        // Below 45 degrees of aspect the missile always fires. From 90 degrees up the chance is
        // about FrameTicks in 200, and in between the divisor grows with aspect: 60 degrees (about
        // 1.05 rad) gives n 133.
        if (aspect < ASPECT_ALWAYS) {
            fire = true;
        } else if (aspect >= ASPECT_RARELY) {
            fire = static_cast<int>(Random15() % 200) <= FrameTicks;
        } else {
            int n = static_cast<int>(aspect * 400.0 / PI);
            if (n < 1) n = 1;
            fire = static_cast<int>(Random15() % n) <= FrameTicks;
        }
        // A shot arms the type's refire delay.
        if (fire) plane->refireDelay = row->refireDelay;
        return fire ? 1 : 0;
    }
    // Other missiles need the target known to this plane through the flight's radar contacts.
    if (!targetKnownByFlight(*plane, plane->airTarget)) return 0;
    // A delay under 100 is set to 350..449 and the shot refused; the shot is allowed only while
    // the delay is from 100 to 199.
    if (plane->refireDelay < 100) {
        plane->refireDelay = static_cast<std::int16_t>(350 + Random15() % 100);
        return 0;
    }
    return plane->refireDelay < 200 ? 1 : 0;
}

bool FireWeaponOfType(ObjectId id, std::uint8_t type) {
    Plane* plane = GetPlane(id);
    // Any pending refire delay blocks the release.
    if (!plane || plane->refireDelay != 0) return false;
    const std::uint8_t s = FindStationWithWeapon(id, type);
    if (s == NO_STATION || !CanAIReleaseGroundWeapon(type)) return false;
    // The cannon fires without a target; other types fire at the ground target.
    ReleaseStoreFromStation(id, s, type == WEAPON_TYPE_CANNON ? ObjectId(-1) : plane->groundTarget);
    const WeaponType* row = rowOf(type);
    // The delay is reset to the type's own, or 0 without a row.
    plane->refireDelay = row ? row->refireDelay : 0;
    return true;
}

int CanAIReleaseGroundWeapon(std::uint8_t type) {
    const double off = std::fabs(groundTargetOffBoresight());
    // Guns and rocket pods need the target within one degree, and type 20 within ten.
    if (isGun(type) || isRocketPod(type)) return off <= ONE_DEGREE ? 1 : 0;
    if (type == 20) return off <= TEN_DEGREES ? 1 : 0;
    // The listed types need five degrees and, for a human-flown flight, the target within maximum
    // range; every other type releases at once.
    const bool standoff = (type >= 15 && type <= 18) || (type >= 21 && type <= 23) || type == 27;
    if (!standoff) return 1;
    if (off > FIVE_DEGREES) return 0;
    const Plane* plane = GeneralFlight.plane;
    if (plane && IsHumanFlight(plane->flight)) {
        const WeaponType* row = rowOf(type);
        if (!row || GeneralFlight.groundTargetDistance > row->maxRange * RANGE_UNITS_TO_METRES) return 0;
    }
    return 1;
}

std::uint8_t ChooseAirToAirStation(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return NO_STATION;
    const double r = GeneralFlight.range;
    // With the flag set, the scan is skipped.
    if (!(plane->flags & PLANE_FLAG_NO_AIR_STORE)) {
        int covering = -1, longest = -1;
        std::int32_t coveringRange = 0, longestRange = 0;
        bool anyAir = false;
        for (int s = 0; s < GUN_STATION; ++s) {
            const WeaponStation& st = plane->stations[s];
            const WeaponType* row = rowOf(st.weaponType);
            if (!row || st.count <= 0 || row->weaponClass != WEAPON_CLASS_AIR) continue;
            anyAir = true;
            // A store whose minimum range is not below the current range is skipped but still
            // counts as an air store.
            if (row->minRange * RANGE_UNITS_TO_METRES >= r) continue;
            // Among stores reaching the range, the smallest maximum range wins; if none reaches,
            // the longest does. At 5000 m, stores of 3000 and 10000 units (7315 m and 24384 m)
            // both reach, so the 3000 one is picked.
            if (row->maxRange * RANGE_UNITS_TO_METRES >= r && (covering < 0 || row->maxRange < coveringRange)) {
                covering = s;
                coveringRange = row->maxRange;
            }
            if (longest < 0 || row->maxRange > longestRange) {
                longest = s;
                longestRange = row->maxRange;
            }
        }
        const int found = covering >= 0 ? covering : longest;
        if (found >= 0) return static_cast<std::uint8_t>(found);
        // With nothing usable, the flag is set only when the plane has no air store at all;
        // otherwise it is cleared so the next call scans again.
        if (anyAir) plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_NO_AIR_STORE);
        else plane->flags |= PLANE_FLAG_NO_AIR_STORE;
    }
    // Falls back to the gun inside 3000 m, and to no station beyond.
    return r < 3000.0 ? GUN_STATION : NO_STATION;
}

int HasIncomingMissile(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane && plane->incomingMissile ? 1 : 0;
}

std::int32_t AddAttackStandoff(std::uint8_t type, std::int32_t distance) {
    // Adds 700 for guns, 250 for rocket pods and 500 for everything else.
    if (isGun(type)) return distance + 700;
    if (isRocketPod(type)) return distance + 250;
    return distance + 500;
}

double CalcLaunchRange(const Plane* plane, std::uint8_t type) {
    const WeaponType* row = rowOf(type);
    if (!row || !plane) return 0.0;
    const Plane* target = GetPlane(plane->airTarget);
    // With no target, or for the cannon, the maximum range in metres is returned; a zero flight
    // time gives 0.
    if (!target || type == WEAPON_TYPE_CANNON) return row->maxRange * RANGE_UNITS_TO_METRES;
    if (row->flightTime == 0.0f) return 0.0;

    const Vector3 q = target->fmPosition;
    const Vector3 d{q.x - plane->fmPosition.x, q.y - plane->fmPosition.y, q.z - plane->fmPosition.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Down is positive z, so the climb angle comes from -d.z over the length, clamped against
    // rounding.
    const double gamma = length > 0.0 ? std::asin(std::clamp(-d.z / length, -1.0, 1.0)) : 0.0;

    const double thrust = row->thrust, mass = row->mass;
    // Air density at the mean height of shooter and target.
    const double rho = GetAirDensity((plane->fmPosition.z + q.z) / 2.0);
    const double drag = 0.5 * rho * row->dragArea;
    // Gravity's component along the line of sight, positive when climbing.
    const double g = mass * GRAVITY * std::sin(gamma);
    const double vL = plane->fmSpeed;
    const double b = row->burnTime;
    double t = row->flightTime;
    constexpr double inf = std::numeric_limits<double>::infinity();

    double vb = 0.0;
    // While boosting, the end-of-burn speed uses drag at the mean speed, with the peak speed
    // capped at terminal speed.
    if (thrust > g) {
        const double terminal = drag > 0.0 ? std::sqrt((thrust - g) / drag) : inf;
        const double vM = std::min(vL + (thrust - g) * b / mass, terminal);
        const double mean = (vL + vM) / 2.0;
        vb = std::max(0.0, vL + (thrust - drag * mean * mean - g) * b / mass);
    }
    // When diving (g below 0), the coast settles where drag balances gravity; otherwise toward 0.
    const double vd = g < 0.0 && drag > 0.0 ? std::sqrt(-g / drag) : 0.0;

    double mean = (vL + vb) / 2.0;
    const double ab = (thrust - drag * mean * mean - g) / mass;
    // The time to reach burn-out speed under the mean boost acceleration is held to the burn time
    // and the flight time; any burn time left is flown at vb.
    double tb = ab != 0.0 ? (vb - vL) / ab : b;
    tb = std::max(0.0, std::min({tb, b, t}));
    double s = 0.5 * ab * tb * tb + vL * tb;
    t -= tb;
    const double t2 = std::max(0.0, std::min(b - tb, t));
    s += vb * t2;
    t -= t2;

    mean = (vb + vd) / 2.0;
    const double ac = (-drag * mean * mean - g) / mass;
    // Coasting slows from vb toward vd, and whatever flight time remains is flown at vd.
    double tc = ac != 0.0 ? (vd - vb) / ac : t;
    tc = std::max(0.0, std::min(tc, t));
    s += 0.5 * ac * tc * tc + vb * tc;
    t -= tc;
    s += vd * t;

    // The mean speed over the flight is projected to the horizontal, turned into a closing speed
    // against the target's heading and speed along the bearing, and multiplied by the flight time.
    const double u = s / row->flightTime * std::cos(gamma);
    const double bearing = std::atan2(d.y, d.x);
    return CalcClosingSpeed(target->fmHeading, target->fmSpeed, bearing, u) * row->flightTime;
}

void QueueStoreReturn(std::int16_t store) {
    // Each node starts at 1500 ticks.
    StoreReturn* node = new StoreReturn{store, STORE_RETURN_TICKS, STORE_RETURN_TICKS, nullptr};
    if (!StoreReturnQueue) {
        StoreReturnQueue = node;
        return;
    }
    // A node behind the head records the head's ticks now, so the pop can tell how long it has
    // waited.
    node->headTicks = StoreReturnQueue->ticks;
    StoreReturn* last = StoreReturnQueue;
    while (last->next) last = last->next;
    last->next = node;
}

void UpdateStoreReturns() {
    StoreReturn* head = StoreReturnQueue;
    if (!head) return;
    // Only the head counts down; once FrameTicks reaches its ticks, the store returns and the node
    // is popped.
    if (head->ticks > FrameTicks) {
        head->ticks = static_cast<std::int16_t>(head->ticks - FrameTicks);
        return;
    }
    // Without the player's plane the return is lost, but the node is still popped.
    if (Plane* plane = GetPlane(PlayerPlaneId)) {
        switch (head->store) {
        // The gun station gains five rounds, the chaff and flare codes add a decoy, any other code
        // in station range adds one store and refreshes the shapes, and anything else is only
        // popped.
        case GUN_STATION: plane->stations[GUN_STATION].count = static_cast<std::int16_t>(plane->stations[GUN_STATION].count + 5); break;
        case WEAPON_TYPE_CHAFF: ++plane->decoys[0]; break;
        case WEAPON_TYPE_FLARE: ++plane->decoys[1]; break;
        default:
            if (head->store >= 0 && head->store < PLANE_STATIONS) {
                ++plane->stations[head->store].count;
                SetStoreShapes(plane);
            }
            break;
        }
    }
    PopStoreReturn();
}

void PopStoreReturn() {
    StoreReturn* head = StoreReturnQueue;
    if (!head) return;
    StoreReturnQueue = head->next;
    // Only the head counted down: each waiting node loses the time that
    // passed since it was queued, measured on the old head.
    const std::int16_t headNow = head->ticks;
    for (StoreReturn* node = StoreReturnQueue; node; node = node->next) {
        // A node queued when the head had 1500 and popped with the head at 0 has waited 1500, so
        // its own 1500 drops to 0.
        const int elapsed = node->headTicks - headNow;
        node->ticks = static_cast<std::int16_t>(std::max(0, node->ticks - elapsed));
    }
    // Every remaining node then re-bases on the new head's ticks.
    for (StoreReturn* node = StoreReturnQueue; node; node = node->next)
        node->headTicks = StoreReturnQueue->ticks;
    delete head;
}

void FreeStoreReturns() {
    while (StoreReturnQueue) {
        StoreReturn* next = StoreReturnQueue->next;
        delete StoreReturnQueue;
        StoreReturnQueue = next;
    }
}

void ResetStoreReturns() {
    // The exit hook is added once per run, however often the queue is reset.
    static bool registered = false;
    FreeStoreReturns();
    if (!registered) {
        AddExitFunction(FreeStoreReturns);
        registered = true;
    }
}
