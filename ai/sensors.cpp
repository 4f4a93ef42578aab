/*
 * Decides what each computer-flown plane, and the player's plane, detects, and keeps each flight's
 * shared contact list. GetPlaneRCS scales a target's cross-section by its present state;
 * CanRadarDetect and CanSenseEmitter turn that into range tests on the aspect seen in one plane's
 * body axes, and DetectPlane joins them with a candidate filter and terrain masking.
 * UpdatePlaneSensors examines one contact entry per pass through SCAN_CURSOR, and only then lets
 * ControlRadar act, which it does just on passes that leave the cursor at 0. Each entry's knownBy
 * byte holds one bit per wing position, which the seen-bit helpers and IsRadarLockedBy read and
 * edit.
 */
#include "ai/sensors.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "avionics/shootlist.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "missions/gameopts.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double THIRTY_DEGREES = 0.52359876;
constexpr double Q71_ELEVATION_LIMIT = 1.57079628;
constexpr double Q71_AZIMUTH_LIMIT = 3.14159256;
// Radar ranges are nautical miles: strength x this is metres.
constexpr double METRES_PER_RANGE_UNIT = 1854.0;
// In multiplayer an emitting radar pointed at a plane always holds it this close.
constexpr double NET_SURE_RANGE = 5000.0;
// 400 km squared: the farthest contact PickNearestContact takes.
constexpr double NEAREST_CONTACT_LIMIT = 1.6e11;
constexpr double LOW_FLIGHT_HEIGHT = 300.0;
constexpr std::uint8_t NO_RADAR_TYPE = 15;

// Seventeen steps falling by 0.055 from 1.0 on the nose to 0.175; the final 0 is reached only when
// the azimuth's magnitude is exactly PI.
constexpr double ANTENNA_GAIN[17] = {1.0,  0.945, 0.89,  0.835, 0.78,  0.725, 0.67,  0.615, 0.56,
                                     0.505, 0.45, 0.395, 0.34,  0.285, 0.23,  0.175, 0.0};

// Dogfight manoeuvres fought beyond visual range (the Q-71 searches in mode 2).
constexpr std::uint8_t D_BVR = 18, DF_BVR_CLIMB_ACCEL = 37, DF_BVR_RADAR_LIMIT_TRACK = 38,
                       DF_BVR_MISSILE_ESCAPE = 39;

// Allegiances whose planes outside the player's mission take ControlRadar's steady branch; any
// other allegiance's radar emits in timed bursts.
const std::uint8_t RADAR_ALWAYS_ON_ALLEGIANCES[] = {0, 2, 3, 4, 6};

// The target's place relative to the observer, filled by aspectOf and read by both detection
// tests.
struct Aspect {
    double range;      // m
    double elevation;  // rad, positive above the nose
    double azimuth;    // rad, positive to the right
};

// Where `to` lies seen from `from`'s body axes.
Aspect aspectOf(const Plane& from, const Plane& to) {
    // The world offset is rotated into body axes by the transposed orientation; range is the full
    // 3D length. Body z points down, so -z gives the positive-above-the-nose elevation.
    Vector3 world, body;
    SubVector(world, to.fmPosition, from.fmPosition);
    TransposeMulVector(body, world, from.orientation);
    Aspect a;
    a.range = VectorLength(world);
    a.azimuth = std::atan2(body.y, body.x);
    a.elevation = std::atan2(-body.z, std::hypot(body.x, body.y));
    return a;
}

// Only the first four stations count; any loaded one means outside stores, which switches the Q-71
// to another cross-section row.
bool hasOutsideStores(const Plane& plane) {
    for (int station = 0; station < 4; ++station)
        if (plane.stations[station].weaponType != 0) return true;
    return false;
}

// A null flight counts as holding nothing; any entry not marked -1 is a contact.
bool hasContacts(const Flight* flight) {
    if (!flight) return false;
    for (const FlightContact& c : flight->contacts)
        if (c.plane != -1) return true;
    return false;
}

// Every field is reset, then the entry is marked free with plane -1, the mark that scans, searches
// and lock tests read.
void emptyEntry(FlightContact& entry) {
    entry = FlightContact{};
    entry.plane = -1;
}

// The plane's own bit in a contact entry's knownBy byte, one bit per wing position.
std::uint8_t positionBit(const Plane& plane) { return static_cast<std::uint8_t>(1u << GetWingPosition(plane)); }

// True for the player's own flight, or for any flight whose mission equals the player's when the
// player's mission is not negative.
bool inPlayersMission(const Plane& plane) {
    const Flight* own = GetFlight(plane.flight);
    const Flight* player = GetFlight(PlayerFlightId);
    if (!own || !player) return false;
    return own == player || (player->mission >= 0 && own->mission == player->mission);
}

// Counts the radar's on/off timer up by half the pass's ticks (at least 1).
int stepRadarTimer(Plane& plane) {
    // The unclamped sum is returned so the caller's thresholds still compare correctly; e.g. timer
    // 250 and a step of 10 return 260 but store 255.
    int step = FrameTicks / 2;
    if (step < 1) step = 1;
    const int timer = plane.radarState[RADAR_TIMER] + step;
    plane.radarState[RADAR_TIMER] = static_cast<std::uint8_t>(timer > 255 ? 255 : timer);
    return timer;
}

}  // namespace

double AntennaGain(double azimuth) {
    // Sign is ignored; e.g. azimuth PI/2 gives index 8, gain 0.56, and PI gives index 16, gain 0.
    int index = static_cast<int>(std::fabs(azimuth) / PI * 16.0);
    if (index < 0) index = 0;
    if (index > 16) index = 16;
    return ANTENNA_GAIN[index];
}

// Starts from the type's cross-section and multiplies in each state factor. E.g. level attitude
// gives 1.0, and full throttle at maximum speed gives 1.0 x 1.5. For a Q-71, mode 2 gives 0.7 and
// mode 4 gives 0.9 without outside stores; standby gives 0.4, or no change when stores are
// carried.
double GetPlaneRCS(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || !plane->typeRow) return 0.0;
    const bool q71 = plane->type == Q71_PLANE_TYPE;
    const bool outside = q71 && hasOutsideStores(*plane);
    double rcs = outside ? PlaneTypeTable[2].radarCrossSection : plane->typeRow->radarCrossSection;
    rcs *= (1.0 + 0.3 * std::sin(std::fabs(plane->fmPitch))) * (1.0 + 0.3 * std::sin(std::fabs(plane->fmRoll)));
    if (plane->status & PLANE_GEAR_WANTED) rcs *= 1.3;
    if (plane->ecmOn) rcs *= 0.75;
    if (q71) {
        if (plane->flags & PLANE_FLAG_MAIN_BAY) rcs *= 1.5;
        if (plane->flags & PLANE_FLAG_SIDE_BAY_5) rcs *= 1.2;
        if (plane->flags & PLANE_FLAG_SIDE_BAY_4) rcs *= 1.2;
        const double mode = plane->emconLevel;
        if (plane->emconLevel == 1) {
            if (!outside) rcs *= 0.4;
        } else {
            rcs *= outside ? mode * 0.0333 + 1.0 : mode * 0.1 + 0.5;
        }
        if (id == PlayerPlaneId && !NetGameActive) {
            switch (GetRealismOption()) {
            case 1: rcs *= 0.65; break;
            case 2: rcs *= 0.87; break;
            default: rcs *= 0.95; break;
            }
        }
    }
    // A type with no maximum speed divides by 1 instead of 0.
    const double maxSpeed = plane->typeRow->maxSpeed > 0.0f ? plane->typeRow->maxSpeed : 1.0;
    rcs *= (0.7 + 0.3 * plane->throttle) * (0.5 + plane->fmSpeed / maxSpeed);
    if (PlayerFlightId >= 0 && plane->flight == PlayerFlightId) {
        // Only the player's flight gains the low-flight cut: at 150 m the factor is 0.4 + 0.6 x
        // 0.5 = 0.7, and at or below 0 m it is 0.4.
        const double height = GetGroundHeightAt(plane->fmPosition) - plane->fmPosition.z;
        if (height < LOW_FLIGHT_HEIGHT) rcs *= 0.4 + 0.6 * (height > 0.0 ? height : 0.0) / LOW_FLIGHT_HEIGHT;
    }
    return rcs;
}

void InitPlaneSensors(ObjectId id) {
    Plane* plane = GetPlaneSlot(id);
    if (!plane) return;
    plane->emconLevel = 1;
    plane->radarOn = 0;
    plane->radarState[RADAR_TIMER] = 0;
    plane->radarState[SCAN_CURSOR] = 0;
    plane->radarTarget = -1;
    plane->radarContact = -1;
}

// Weak: the radio and flight-store tests replace it with a recorder.
__attribute__((weak)) void SwitchRadarOn(ObjectId id) {
    Plane* plane = GetPlane(id);
    // Types with radar range 0 never emit. Switching on also sends the scan back to entry 0.
    if (!plane || !plane->typeRow || plane->typeRow->radarRange == 0) return;
    plane->radarOn = 1;
    plane->radarState[SCAN_CURSOR] = 0;
}

void SwitchRadarOff(ObjectId id) {
    if (Plane* plane = GetPlane(id)) plane->radarOn = 0;
}

bool IsQ71Type(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane && plane->type == Q71_PLANE_TYPE;
}

// With the radar off, the infra-red set looks within thirty degrees, its reach taken directly in
// metres and halved against a Q-71. With the radar on, reach is strength x 1854 m. E.g. range 40
// and cross-section 1 against a lower target on the same heading gives 74,160 m. A higher target
// scales it by 0.85, and a 90-degree heading difference by a further 0.5.
bool CanRadarDetect(const Plane& observer, const Plane& target) {
    if (!observer.typeRow) return false;
    const Aspect a = aspectOf(observer, target);
    if (!observer.radarOn) {
        const double reach = observer.typeRow->infraRedRange;
        if (reach <= 0.0) return false;
        if (std::fabs(a.elevation) > THIRTY_DEGREES || std::fabs(a.azimuth) > THIRTY_DEGREES) return false;
        return a.range <= (target.type == Q71_PLANE_TYPE ? reach * 0.5 : reach);
    }
    const bool q71 = observer.type == Q71_PLANE_TYPE;
    if (q71 && observer.emconLevel == 1) return false;
    const double elevationLimit = q71 ? Q71_ELEVATION_LIMIT : THIRTY_DEGREES;
    const double azimuthLimit = q71 ? Q71_AZIMUTH_LIMIT : THIRTY_DEGREES;
    if (std::fabs(a.elevation) > elevationLimit || std::fabs(a.azimuth) > azimuthLimit) return false;
    double strength = observer.typeRow->radarRange * GetPlaneRCS(target.id);
    if (q71) strength *= AntennaGain(a.azimuth);
    if (target.fmPosition.z > observer.fmPosition.z) strength *= 0.85;
    strength *= 1.0 - 0.5 * std::fabs(std::sin(double(observer.fmHeading) - double(target.fmHeading)));
    if (strength * METRES_PER_RANGE_UNIT >= a.range) return true;
    return NetGameActive && a.range <= NET_SURE_RANGE;
}

// The aspect is taken from the target toward the observer, so the observer must lie inside the
// emitter's own beam.
bool CanSenseEmitter(const Plane& observer, const Plane& target) {
    if (!target.radarOn || !target.typeRow) return false;
    const bool q71 = target.type == Q71_PLANE_TYPE;
    // The Q-71's standby mode emits nothing.
    if (q71 && target.emconLevel == 1) return false;
    const Aspect a = aspectOf(target, observer);
    if (std::fabs(a.elevation) > THIRTY_DEGREES) return false;
    if (std::fabs(a.azimuth) > (q71 ? Q71_AZIMUTH_LIMIT : THIRTY_DEGREES)) return false;
    const double range = target.typeRow->radarRange;
    // E.g. a non-Q-71 with range 40 reaches 40 x 6 x 0.5 x 3708 = 444,960 m. A Q-71 in mode 4 with
    // range 40, observer dead ahead, reaches 4 x 40 x 0.5 x 3708 = 296,640 m.
    double reach = (q71 ? target.emconLevel * range : range * 6.0) * 0.5;
    if (q71) reach *= AntennaGain(a.azimuth);
    reach *= METRES_PER_RANGE_UNIT * 2.0;
    return reach >= a.range;
}

namespace {

// DetectPlane's candidate test: a plane that exists and flies; for observers
// other than the player also not a flight mate, not dead, its crew aboard.
bool isCandidate(const Plane* observer, const Plane* target, bool player) {
    // The player's observer accepts any flying plane, flight mates, dead or ejected included.
    if (!target || !observer || target->onGround) return false;
    if (player) return true;
    if (observer == target || (observer->flight >= 0 && observer->flight == target->flight)) return false;
    return !(target->status & PLANE_DEAD) && !(target->flags & PLANE_FLAG_EJECTED);
}

}  // namespace

// Radar (or infra-red) is tried first, and emissions only when it fails, so a plane both detected
// and emitting reports DETECT_RADAR.
int DetectPlane(ObjectId observerId, ObjectId targetId) {
    const Plane* target = GetPlane(targetId);
    const Plane* observer = GetPlane(observerId);
    const bool player = observerId == PlayerPlaneId;
    if (!isCandidate(observer, target, player)) return DETECT_NOT_CANDIDATE;
    int result = DETECT_NOT_SEEN;
    if (CanRadarDetect(*observer, *target)) result = DETECT_RADAR;
    else if (CanSenseEmitter(*observer, *target)) result = DETECT_EMISSIONS;
    // The terrain test is the dear one: only for what the sensors would see.
    if (result != DETECT_NOT_SEEN && !player && IsLineOfSightBlockedBetween(observer->fmPosition, target->fmPosition))
        result = DETECT_NOT_SEEN;
    return result;
}

bool IsPlaneInContacts(const Flight* flight, ObjectId id) {
    if (!flight || id == -1) return false;
    for (const FlightContact& c : flight->contacts)
        if (c.plane == id) return true;
    return false;
}

// Entries or positions out of range are ignored silently, as in ClearSeenBit.
void SetSeenBit(Flight* flight, int entry, int position) {
    if (!flight || entry < 0 || entry >= FLIGHT_CONTACTS || position < 0 || position > 7) return;
    flight->contacts[entry].knownBy = static_cast<std::uint8_t>(flight->contacts[entry].knownBy | (1u << position));
}

void ClearSeenBit(Flight* flight, int entry, int position) {
    if (!flight || entry < 0 || entry >= FLIGHT_CONTACTS || position < 0 || position > 7) return;
    flight->contacts[entry].knownBy = static_cast<std::uint8_t>(flight->contacts[entry].knownBy & ~(1u << position));
}

// Bits below the position stay, and bits above shift down one. E.g. position 2 turns knownBy
// 11010110 into 01101010.
void RemoveMemberFromContacts(Flight* flight, int position) {
    if (!flight || position < 0 || position > 7) return;
    const unsigned low = (1u << position) - 1;
    for (FlightContact& contact : flight->contacts) {
        const unsigned known = contact.knownBy;
        contact.knownBy = static_cast<std::uint8_t>((known & low) | ((known >> 1) & ~low));
    }
}

// Only enemy contacts are called. The bearing is taken in the horizontal x/y plane, from the plane
// to the contact.
void ReportContact(ObjectId planeId, ObjectId contactId) {
    Plane* plane = GetPlane(planeId);
    const Plane* contact = GetPlane(contactId);
    if (!plane || !contact) return;
    const Flight* flight = GetFlight(plane->flight);
    const Flight* theirs = GetFlight(contact->flight);
    if (!flight || !theirs || !AreEnemies(flight->allegiance, theirs->allegiance)) return;
    const double bearing = std::atan2(contact->fmPosition.y - plane->fmPosition.y,
                                      contact->fmPosition.x - plane->fmPosition.x);
    const double altitude = -contact->fmPosition.z;
    // Altitude above 7620 m is band 0, from 3048 m to 7620 m band 1, below that band 2.
    const std::int32_t band = altitude > 7620.0 ? 0 : altitude >= 3048.0 ? 1 : 2;
    const std::int32_t* av = PackAvMessageData(
        7, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber),
        std::int32_t((plane->flightSlot & WING_NUMBER_MASK) >> 8), std::int32_t(contact->type),
        std::int32_t(CompassBearing5(bearing)),
        std::int32_t(RangeNauticalMiles(Distance2D(plane->fmPosition, contact->fmPosition))), band);
    const std::int32_t* data = PackMessageData(6, std::int32_t(OBJECT_PLANE), std::int32_t(planeId),
                                               std::int32_t(OBJECT_FLIGHT), std::int32_t(flight->id),
                                               std::int32_t(contactId), 1);
    SendRadioMessage(67, data, av);
    plane->airTarget = contactId;
}

namespace {

// The player's sighting of a plane: it is on the player's shoot list (the
// player's radar is locked on it).
int playerSighting(const Plane& player, ObjectId candidate) {
    // Candidacy is checked as for the player, so missing or grounded planes still clear the entry.
    if (!isCandidate(&player, GetPlane(candidate), true)) return DETECT_NOT_CANDIDATE;
    return FindShootListNode(candidate, OBJECT_PLANE) ? DETECT_RADAR : DETECT_NOT_SEEN;
}

// One contact entry of the plane's flight examined by the plane's sensors or,
// for the player, by the shoot list; only computer pilots call about what
// they see.
void scanContactEntry(Plane& plane, bool player) {
    // The cursor is masked with FLIGHT_CONTACTS - 1, so the list size must stay a power of two for
    // the scan to wrap.
    Flight* flight = GetFlight(plane.flight);
    if (!flight) return;
    const int cursor = plane.radarState[SCAN_CURSOR] & (FLIGHT_CONTACTS - 1);
    FlightContact& entry = flight->contacts[cursor];
    const bool empty = entry.plane == -1;
    ObjectId candidate = entry.plane;
    if (empty) {
        // An empty entry is offered the next active plane after the last one offered, so
        // successive passes walk round all active planes.
        candidate = GetNextActivePlane(plane.radarTarget);
        plane.radarTarget = candidate;
        // Nothing to offer, or already held: the cursor waits on the empty entry.
        if (candidate == -1 || IsPlaneInContacts(flight, candidate)) return;
    }
    const int result = player ? playerSighting(plane, candidate) : DetectPlane(plane.id, candidate);
    const std::uint8_t bit = positionBit(plane);
    switch (result) {
    // The entry is freed and the scan restarts at entry 0, which also lets ControlRadar run on
    // this pass.
    case DETECT_NOT_CANDIDATE:
        emptyEntry(entry);
        plane.radarState[SCAN_CURSOR] = 0;
        return;
    case DETECT_NOT_SEEN:
        // An unseen plane loses only this member's bit; the entry stays, kept by other members'
        // sightings. An empty entry stays empty and the cursor moves on.
        if (!empty) entry.knownBy = static_cast<std::uint8_t>(entry.knownBy & ~bit);
        break;
    default: {
        entry.plane = candidate;
        entry.age = CONTACT_AGE;
        if (result == DETECT_RADAR) {
            entry.knownBy = static_cast<std::uint8_t>(entry.knownBy | bit);
            entry.byRadar = 1;
        } else {
            // Known from its emissions only: held, but not seen by this member.
            entry.knownBy = static_cast<std::uint8_t>(entry.knownBy & ~bit);
            entry.byRadar = 0;
        }
        // Calls are made only when a computer pilot fills a free entry, not on refreshes.
        if (!empty || player) break;
        // The sighting call goes out for radar sightings by any type but the Q-71.
        if (result == DETECT_RADAR && plane.type != Q71_PLANE_TYPE)
            SendRadioMessage(272,
                             PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane.id),
                                             std::int32_t(OBJECT_PLANE), std::int32_t(candidate)),
                             PackAvMessageData(0));
        // Only planes cruising, intercepting a flight or patrolling report the contact and take it
        // as their air target.
        if (plane.aiMode == AI_CRUISING || plane.aiMode == AI_INTERCEPTING_FLIGHT || plane.aiMode == AI_PATROLLING)
            ReportContact(plane.id, candidate);
        break;
    }
    }
    plane.radarState[SCAN_CURSOR] = static_cast<std::uint8_t>((cursor + 1) & (FLIGHT_CONTACTS - 1));
}

}  // namespace

void ScanNextContact(Plane& plane) { scanContactEntry(plane, false); }

void ScanPlayerContacts() {
    if (Plane* player = GetPlane(PlayerPlaneId)) scanContactEntry(*player, true);
}

// Runs only when the cursor sits at 0. Planes in the player's mission copy the player's radar mode
// and emit at mode 2 or above.
void ControlRadar(Plane& plane) {
    if (plane.radarState[SCAN_CURSOR] != 0) return;
    const Flight* flight = GetFlight(plane.flight);
    if (inPlayersMission(plane)) {
        const Plane* player = GetPlane(PlayerPlaneId);
        if (!player) return;
        plane.emconLevel = player->emconLevel;
        if (plane.emconLevel >= 2) SwitchRadarOn(plane.id);
        else SwitchRadarOff(plane.id);
        return;
    }
    const std::uint8_t allegiance = flight ? flight->allegiance : plane.allegiance;
    bool alwaysOn = false;
    for (std::uint8_t a : RADAR_ALWAYS_ON_ALLEGIANCES) alwaysOn = alwaysOn || a == allegiance;
    if (alwaysOn) {
        // A Q-71 emits only while its flight holds contacts, in mode 2 during beyond-visual-range
        // manoeuvres and mode 4 otherwise, and drops to standby when the list empties.
        if (plane.type == Q71_PLANE_TYPE) {
            if (hasContacts(flight)) {
                const bool bvr = plane.aiMode == AI_DOGFIGHTING &&
                                 (plane.manoeuvre == D_BVR || plane.manoeuvre == DF_BVR_CLIMB_ACCEL ||
                                  plane.manoeuvre == DF_BVR_RADAR_LIMIT_TRACK ||
                                  plane.manoeuvre == DF_BVR_MISSILE_ESCAPE);
                plane.emconLevel = bvr ? 2 : 4;
                SwitchRadarOn(plane.id);
            } else {
                plane.emconLevel = 1;
                SwitchRadarOff(plane.id);
            }
        } else if (plane.type == NO_RADAR_TYPE) {
            SwitchRadarOff(plane.id);
        } else {
            SwitchRadarOn(plane.id);
        }
        return;
    }
    // The others emit in bursts, staggered by a random restart of the timer.
    if (plane.radarOn) {
        // The on time runs past 100 and then restarts at 0 or 25; the radar goes off only if the
        // flight holds no contacts.
        if (stepRadarTimer(plane) > 100) {
            plane.radarState[RADAR_TIMER] = static_cast<std::uint8_t>((Random15() % 2) * 25);
            if (!hasContacts(flight)) SwitchRadarOff(plane.id);
        }
    } else if (stepRadarTimer(plane) > 200) {
        // The off time runs past 200, then restarts at 0, 25, 50 or 75 before emitting, which
        // spreads planes' bursts apart.
        plane.radarState[RADAR_TIMER] = static_cast<std::uint8_t>((Random15() % 4) * 25);
        SwitchRadarOn(plane.id);
    }
}

void UpdatePlaneSensors() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    // Scanning first lets ControlRadar see the cursor as the scan left it.
    ScanNextContact(*plane);
    ControlRadar(*plane);
    if (plane->ecmOn) ScanEcmTarget(plane->id);
    DecayRadarLockFlag(plane->id);
}

bool PickNearestContact(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return false;
    const Flight* flight = GetFlight(plane->flight);
    if (!flight) return false;
    // Two searches run together: the nearest of all hostile contacts, and the nearest with no
    // missile incoming. The second is preferred, and the first is the fallback.
    ObjectId best = -1, bestAny = -1;
    double bestDistance = NEAREST_CONTACT_LIMIT, bestAnyDistance = NEAREST_CONTACT_LIMIT;
    for (const FlightContact& c : flight->contacts) {
        const Plane* other = GetPlane(c.plane);
        if (!other || !IsHostilePlane(id, c.plane)) continue;
        // Horizontal squared distance against the squared 400 km limit; a contact exactly at the
        // limit is rejected by the strict comparison.
        const double d = DistanceSquared2D(plane->fmPosition, other->fmPosition);
        if (d < bestAnyDistance) {
            bestAnyDistance = d;
            bestAny = c.plane;
        }
        if (!other->incomingMissile && d < bestDistance) {
            bestDistance = d;
            best = c.plane;
        }
    }
    if (best == -1) best = bestAny;
    if (best == -1) return false;
    plane->airTarget = best;
    return true;
}

// Weak: the avionics tests replace it with a stand-in lock.
__attribute__((weak)) int IsRadarLockedBy(ObjectId planeId, ObjectId target) {
    const Plane* plane = GetPlane(planeId);
    if (!plane || target == -1) return 0;
    const Flight* flight = GetFlight(plane->flight);
    if (!flight) return 0;
    const std::uint8_t bit = positionBit(*plane);
    // The lock needs a radar-held entry naming the target that also carries this plane's own
    // seen-by bit; emission-only entries never count.
    for (const FlightContact& c : flight->contacts)
        if (c.plane == target && c.byRadar && (c.knownBy & bit)) return 1;
    return 0;
}
