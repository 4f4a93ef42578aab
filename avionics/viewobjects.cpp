/*
 * Chooses what each camera view watches and keeps it aimed. SetUpViewObjects fills the current
 * camera record's subject, target and look angles when a view is entered, and StepViewObjects
 * re-aims them each frame. Both drop back to the cockpit view through lose() when the object is
 * gone or masked by terrain. The padlock browse state (type, id, object and static area bounds) is
 * shared by the browse commands, the threat finder, the wingman cycle and the current-target
 * views, and each of them overwrites it. Static elements and points have no live record, so they
 * are watched through headers copied into file-level records that later copies overwrite; missile
 * views follow a live player weapon and, after impact, a ghost copy for a linger time.
 */
#include "avionics/viewobjects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "acmi/acmizoom_pending.h"
#include "ai/flightquery.h"
#include "avionics/contacts.h"
#include "avionics/director.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/hudvars.h"
#include "cockpit/zoom.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "input/keycmd.h"
#include "missions/gameopts.h"
#include "planner/awacs.h"
#include "render/gameprint.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/overlays.h"
#include "sim/parachute.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/effects.h"

// Cycled through three values by CycleBrowseType; it decides whether stepBrowse walks planes,
// ground units or the static elements of a target area.
std::uint8_t BrowseType = BROWSE_AIRCRAFT;
// Id of the browsed object, -1 for none; it is a plane, ground unit or static element id depending
// on BrowseType.
std::int32_t BrowseId = -1;
// A live plane or ground unit record, or BrowseStaticRecord for a static element; null when
// nothing is browsed.
ObjectHeader* BrowseObject = nullptr;
// Inclusive static id range of the target area that the last screen-centre pick came from;
// stepAreaElement walks only inside it.
std::int32_t BrowseAreaFirst = -1, BrowseAreaLast = -1;
ObjectHeader BrowseStaticRecord{};
// While positive, a CycleBrowseType press advances the type; ShowPadlockType prints the type and
// counts this down by FrameTicks.
std::int16_t BrowseTypeTimer = 0;
std::int16_t BrowseInfoTimer = 0;
std::int16_t CameraMessageTimer = 0;
char CameraMessage[CAMERA_MESSAGE_SIZE] = {};
// For a missile threat (ThreatKind OBJECT_MISSILE) this holds the weapon's permanent id, looked up
// with FindLiveWeapon; otherwise it holds a plane id.
ObjectId ThreatId = -1;
std::uint8_t ThreatKind = 0;
Weapon* FollowedWeapon = nullptr;
// Copy of the followed weapon's pose that views 28 and 29 keep watching after the weapon dies.
ObjectHeader WeaponGhost{};
std::int16_t WeaponLingerTimer = 0;
Plane* Wingman = nullptr;
// Index of Wingman in the player's flight member list; 255 when no wingman is chosen.
std::uint8_t WingmanIndex = 255;
ObjectHeader RunwayPoint{};

// Used as a Chebyshev distance: the largest per-axis difference, so the range tests in this file
// are boxes, not spheres.
std::int64_t Max3(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t ab = a > b ? a : b;
    return ab > c ? ab : c;
}

namespace {

// Metres per unit of a position shifted right by 8, as the browse range tests below use it.
constexpr double FEET8_TO_METRES = 2.4384;
constexpr std::int32_t AIRCRAFT_BROWSE_METRES = 6000;
constexpr std::int32_t GROUND_BROWSE_METRES = 5000;
constexpr std::int32_t GROUP_BROWSE_FEET8 = 5000;
constexpr double TARGET_BROWSE_RANGE = 1154855.6430444;  // 11 km in world units
// Compared with the largest per-axis difference in unshifted world units.
constexpr std::int32_t RUNWAY_POINT_RANGE = 6400000;
constexpr double FLYBY_SECONDS_SCALE = 2.0 * METRES_TO_WORLD_UNITS;
// A current target that is a point (static element, designated or assigned
// point) is watched through a header holding its position.
ObjectHeader TargetPointRecord{};
// The player's parachute, when the player has no plane.
ObjectHeader ParachuteRecord{};
// The recorder viewer's orbit accumulators and the last mouse position.
std::int32_t OrbitPitch = 0, OrbitHeading = 0, OrbitLastX = 0, OrbitLastY = 0;

// Widens to 64 bits before subtracting, so two int32 coordinates of opposite sign cannot overflow.
std::int64_t absDiff(std::int32_t a, std::int32_t b) { return std::llabs(std::int64_t{a} - b); }

// The player's plane or, after an ejection, the parachute record; null none.
ObjectHeader* mainObject() {
    // The parachute record is rewritten on every call so its pose follows the parachute; with no
    // plane and an out-of-range parachute index the result is null.
    if (Plane* plane = GetPlane(PlayerPlaneId)) return plane;
    if (PlayerState.parachute >= 0 && PlayerState.parachute < PARACHUTES) {
        const Parachute& p = Parachutes[PlayerState.parachute];
        ParachuteRecord.pos = {p.x, p.y, p.z};
        ParachuteRecord.pitch = p.pitch;
        ParachuteRecord.heading = p.heading;
        ParachuteRecord.roll = p.bank;
        // Id -1 keeps id-based lookups from matching this record to an object.
        ParachuteRecord.id = -1;
        ParachuteRecord.shape = p.shape;
        return &ParachuteRecord;
    }
    return nullptr;
}

// Every failed set-up or lost object in this file ends here, in the cockpit view.
void lose() { SetView(VIEW_COCKPIT); }

// Zeroing the browse info timer leaves only the message's 250-tick timer running.
void loseWithMessage(const char* text) {
    lose();
    // The text goes in through %s and is truncated to the buffer.
    std::snprintf(CameraMessage, sizeof CameraMessage, "%s", text);
    CameraMessageTimer = 250;
    BrowseInfoTimer = 0;
}

// The reverse of loseWithMessage: the message is cleared and the browse info timer is started
// instead.
void loseBrowse() {
    lose();
    CameraMessageTimer = 0;
    BrowseInfoTimer = 250;
}

// While this holds, views 10 to 12 aim at the home runway point instead of the current target.
bool ilsMode() { return hudmode == 2; }

// Static targets are never tested for masking.
bool masked(ObjectId id) { return BrowseType != BROWSE_STATIC && IsTargetMasked(id); }

// True for null, for a plane or ground unit whose slot no longer holds this record or is marked
// free, and for a dead entry of the Weapons array; any other record, such as a point or the
// parachute, is never free. View 68 uses it to leave a subject that has gone.
bool isFreeRecord(const ObjectHeader* record) {
    if (record == nullptr) return true;
    switch (GetObjectClass(record->id)) {
    case OBJECT_PLANE: {
        const Plane* plane = GetPlaneSlot(record->id);
        // A slot pointer that differs from the record means the record is a copy, not the live
        // object.
        return plane != record || (plane->status & PLANE_FREE);
    }
    case OBJECT_GBASED: {
        const GBased* unit = GetGBasedSlot(record->id);
        return unit != record || (unit->status & GBASED_FREE);
    }
    default:
        // Only records lying inside the Weapons array are treated as weapons.
        if (record >= &Weapons[0] && record < &Weapons[MAX_WEAPONS])
            return (static_cast<const Weapon*>(record)->flags & WEAPON_DEAD) != 0;
        return false;
    }
}

// The current target's record: planes and ground units are their own; a
// point is copied into TargetPointRecord.
ObjectHeader* currentTargetRecord() {
    // A null CurrentTargetObject means the target did not resolve this frame, even when
    // CurrentTarget is still set.
    if (CurrentTargetObject == nullptr || CurrentTarget < 0) return nullptr;
    // Planes and ground units are returned as their live records so the camera follows them
    // directly.
    if (ObjectHeader* mobile = GetMobile(CurrentTarget)) return mobile;
    // The single shared buffer is cleared and refilled on each call, so anyone still holding it
    // sees the latest position.
    TargetPointRecord = {};
    TargetPointRecord.pos = *CurrentTargetObject;
    TargetPointRecord.id = CurrentTarget;
    TargetPointRecord.shape = -1;
    TargetPointRecord.objectClass = GetObjectClass(CurrentTarget);
    return &TargetPointRecord;
}

// The threat's record: a plane or a live weapon; null none.
ObjectHeader* threatRecord() {
    if (ThreatId < 0) return nullptr;
    // A missile that has died is not found, which makes the threat views drop to the cockpit.
    if (ThreatKind == OBJECT_MISSILE) return FindLiveWeapon(ThreatId);
    return GetPlane(ThreatId);
}

// The runway point of the player's flight's home airbase; false when the
// flight has none or the point is 6,400,000 or more from the main object.
bool placeRunwayPoint(const ObjectHeader* main) {
    const Flight* flight = GetFlight(PlayerFlightId);
    // A homeAirbase of 255 means the flight has none.
    if (flight == nullptr || flight->homeAirbase == 255 || main == nullptr) return false;
    const Airbase* airbase = GetAirbase(flight->homeAirbase);
    if (airbase == nullptr) return false;
    double runwayX = 0, runwayZ = 0;
    // Without a template, or with a runway index out of range, the point is the airbase position
    // itself.
    if (airbase->templ != nullptr && flight->runway < MAX_RUNWAYS) {
        runwayX = airbase->templ->runways[flight->runway].xOffset;
        runwayZ = airbase->templ->runways[flight->runway].zOffset;
    }
    RunwayPoint = {};
    // Airbase position index 1 feeds world x and index 0 feeds world z, the ground level gives y,
    // all converted from metres.
    RunwayPoint.pos = {metresToWorldUnits(airbase->position[1] + runwayX), metresToWorldUnits(airbase->groundLevel),
                       metresToWorldUnits(airbase->position[0] + runwayZ)};
    RunwayPoint.id = -1;
    RunwayPoint.shape = -1;
    // For example, a main object 7,000,000 units off along x alone fails, however close it is on y
    // and z.
    return Max3(absDiff(main->pos.x, RunwayPoint.pos.x), absDiff(main->pos.y, RunwayPoint.pos.y),
                absDiff(main->pos.z, RunwayPoint.pos.z)) < RUNWAY_POINT_RANGE;
}

// The camera waits where the object is about to pass: the offset is two
// seconds of its motion, the eye is placed at once.
void flyBy(ObjectHeader* object, int view) {
    CameraRecord& c = CurrentCameraRecord();
    c.FollowSubject = 1;
    TrackCameraObjects();
    double offset[3] = {0, 0, 0};
    // GetPlane(object->id) equal to object confirms a live plane record rather than a copy. The
    // flight model's velocity is reordered: its y goes to offset 0, z to offset 1 and x to offset
    // 2.
    if (const Plane* plane = object ? GetPlane(object->id) : nullptr; plane == object && plane) {
        offset[0] = FLYBY_SECONDS_SCALE * plane->fmWorldVelocity.y;
        offset[1] = FLYBY_SECONDS_SCALE * plane->fmWorldVelocity.z;
        offset[2] = FLYBY_SECONDS_SCALE * plane->fmWorldVelocity.x;
        StartFlybySequence(plane, 126);
    } else if (object != nullptr && GetObjectClass(object->id) == OBJECT_GBASED) {
        // A ground unit is led only along offset 2, by its speed.
        offset[2] = FLYBY_SECONDS_SCALE * object->speed;
    } else if (view == 9) {
        offset[1] = 6400;
    }
    const ViewEntry& entry = ViewTable[c.ViewNumber % VIEW_TABLE_SIZE];
    for (int k = 0; k < 3; ++k) {
        std::int64_t value = static_cast<std::int64_t>(offset[k]);
        const std::int32_t half = entry.RandomOffset[k];
        // Each axis with a non-zero RandomOffset gets jitter Random15() % (2·half) − half; with
        // half 100 and a draw of 250 that is 250 % 200 − 100 = −50.
        if (half != 0) value += Random15() % (2 * std::int64_t{half}) - half;
        c.Offset[k] = static_cast<std::int32_t>(value);
    }
    PlaceRelativeCamera();
    // Copying EyeTarget into Eye places the eye at once instead of letting it move there.
    c.Eye = c.EyeTarget;
}

void endCockpitZoom() {
    // The second zoom call is made only when the first returns non-zero.
    if (DoCockpitZoom(255, 2) != 0) DoCockpitZoom(255, 6);
}

// Compares the largest per-axis difference of the 8-bit-shifted positions, in metres, with the
// limit. With 6000 m, 2460 shifted units (about 5998 m) pass and 2461 (about 6001 m) fail.
bool planeWithinMetres(const Plane& plane, const ObjectHeader& from, std::int32_t metres) {
    const double d = static_cast<double>(Max3(absDiff(plane.pos.x >> 8, from.pos.x >> 8),
                                              absDiff(plane.pos.y >> 8, from.pos.y >> 8),
                                              absDiff(plane.pos.z >> 8, from.pos.z >> 8)));
    return d * FEET8_TO_METRES < metres;
}

// Accepts an airborne plane other than the player's whose flight exists and is active, within 6000
// m of the player unless anyRange; with no player plane nothing is accepted.
bool acceptBrowsePlane(ObjectId id, bool anyRange) {
    const Plane* plane = GetPlane(id);
    const Plane* player = GetPlane(PlayerPlaneId);
    if (plane == nullptr || player == nullptr || plane->onGround || id == PlayerPlaneId || plane->flight < 0) return false;
    const Flight* flight = GetFlight(plane->flight);
    if (flight == nullptr || !flight->active) return false;
    return anyRange || planeWithinMetres(*plane, *player, AIRCRAFT_BROWSE_METRES);
}

// A unit must be intact, not burning and in an active group; cheat mode then accepts it at any
// range, even without a player plane, otherwise it must lie under 5000 m (about 2050 shifted
// units) from the player.
bool acceptBrowseUnit(ObjectId id) {
    const GBased* unit = GetGBased(id);
    const Plane* player = GetPlane(PlayerPlaneId);
    if (unit == nullptr || (unit->status & GBASED_DESTROYED) || unit->burnTimer != 0) return false;
    const Group* group = GetGroup(unit->group);
    if (group == nullptr || !group->active) return false;
    if (CheatMode) return true;
    if (player == nullptr) return false;
    const double d = static_cast<double>(Max3(absDiff(unit->pos.x >> 8, player->pos.x >> 8),
                                              absDiff(unit->pos.y >> 8, player->pos.y >> 8),
                                              absDiff(unit->pos.z >> 8, player->pos.z >> 8)));
    return d * FEET8_TO_METRES < GROUND_BROWSE_METRES;
}

// The element's position is copied when it exists, and a missing element leaves the cleared
// position; BrowseType is left to the caller.
void setStaticBrowse(ObjectId id) {
    const Static* element = GetStatic(id);
    BrowseStaticRecord = {};
    if (element != nullptr) BrowseStaticRecord.pos = element->pos;
    BrowseStaticRecord.id = id;
    BrowseStaticRecord.shape = -1;
    BrowseStaticRecord.objectClass = OBJECT_STATIC;
    BrowseObject = &BrowseStaticRecord;
    BrowseId = id;
}

// The next (previous) element of the browsed area of kind 82 or less,
// wrapping; -1 when the area holds none.
std::int32_t stepAreaElement(int direction) {
    const std::int32_t first = BrowseAreaFirst, last = BrowseAreaLast;
    // Nothing is stepped unless the area range starts at a static id and the browsed id lies
    // inside it.
    if (first < FIRST_STATIC_ID || last < first || BrowseId < first || BrowseId > last) return -1;
    std::int32_t id = BrowseId;
    // At most one pass over the area: with first 100, last 102 and BrowseId 102, direction 1 tries
    // 100, 101 and finally 102 itself.
    for (std::int32_t n = 0; n <= last - first; ++n) {
        id += direction;
        if (id > last) id = first;
        if (id < first) id = last;
        const Static* element = GetStatic(static_cast<ObjectId>(id));
        // The same kind cut as PickStaticNearScreenCentre, which skips kinds of 83 and above.
        if (element != nullptr && element->kind <= 82) return id;
    }
    return -1;
}

// A start for the aircraft browse: the first member of the next (previous)
// flight from the browsed plane's (or the player's) flight; -1 none.
ObjectId flightStartPlane(int direction, bool anyRange) {
    // The start is the browsed plane's flight when BrowseObject is that plane's live record, else
    // the player's flight, else flight 0.
    std::int16_t start = -1;
    if (const Plane* plane = BrowseObject ? GetPlane(BrowseObject->id) : nullptr; plane == BrowseObject && plane)
        start = plane->flight;
    if (start < 0)
        if (const Plane* player = GetPlane(PlayerPlaneId)) start = player->flight;
    const int count = numflights;
    if (count <= 0) return -1;
    if (start < 0 || start >= count) start = 0;
    std::int16_t f = start;
    // The start flight itself is never examined: with 4 flights, start 3 and direction 1 the loop
    // tries 0, 1 and 2, then stops at 3. Only each flight's first member is tested.
    for (int n = 0; n < count; ++n) {
        f = static_cast<std::int16_t>((f + direction + count) % count);
        if (f == start) break;
        const Flight* flight = GetFlight(f);
        if (flight == nullptr || !flight->active) continue;
        const ObjectId lead = flight->members[0];
        if (acceptBrowsePlane(lead, anyRange)) return lead;
    }
    return -1;
}

// A start for the ground browse: the first member of the next (previous)
// group near the player from the current unit's (or the first unit's) group.
ObjectId groupStartUnit(int direction) {
    // Without a player plane nothing is found, since groups are filtered by their distance from
    // it.
    const Plane* player = GetPlane(PlayerPlaneId);
    const int count = numGroups;
    if (player == nullptr || count <= 0) return -1;
    std::int16_t start = -1;
    // Starts from the browsed unit's group when BrowseObject is that unit's live record, else the
    // first ground unit's group, else group 0; as in the flight search, the start group is
    // skipped.
    if (const GBased* unit = BrowseObject ? GetGBased(BrowseObject->id) : nullptr; unit == BrowseObject && unit)
        start = unit->group;
    if (start < 0)
        if (const GBased* first = GetGBased(FIRST_GBASED_ID)) start = first->group;
    if (start < 0 || start >= count) start = 0;
    std::int16_t g = start;
    for (int n = 0; n < count; ++n) {
        g = static_cast<std::int16_t>((g + direction + count) % count);
        if (g == start) break;
        const Group* group = GetGroup(g);
        if (group == nullptr) continue;
        // The group's position is compared with the player's 8-bit-shifted position; more than
        // 5000 on any axis skips it.
        if (absDiff(group->pos[0], player->pos.x >> 8) > GROUP_BROWSE_FEET8 ||
            absDiff(group->pos[1], player->pos.y >> 8) > GROUP_BROWSE_FEET8 ||
            absDiff(group->pos[2], player->pos.z >> 8) > GROUP_BROWSE_FEET8)
            continue;
        const GBased* first = GetGBased(group->members[0]);
        if (first == nullptr || (first->status & GBASED_DESTROYED)) continue;
        // On a find the unit is also recorded in BrowsedGBasedId, as stepBrowse does.
        if (group->active && group->memberCount > 0) {
            BrowsedGBasedId = first->id;
            return first->id;
        }
    }
    return -1;
}

// Step 5 of a browse: the timers, then the found object or view 0.
void finishBrowse(std::int32_t found, bool anyZoom) {
    // Both browse commands and the flight browse end here, so on every step, found or not, the
    // info timer restarts and any camera message is cleared.
    BrowseInfoTimer = 250;
    CameraMessageTimer = 0;
    // A failed browse clears BrowseObject and returns to the cockpit view.
    if (found < 0) {
        BrowseObject = nullptr;
        lose();
        return;
    }
    // Statics go through the copied header; other kinds look up their live record by id.
    if (BrowseType == BROWSE_STATIC) {
        setStaticBrowse(static_cast<ObjectId>(found));
    } else {
        BrowseId = found;
        BrowseObject = GetMobile(static_cast<ObjectId>(found));
    }
    // From an inside view the camera switches to view 16; BrowseNext does so only when the cockpit
    // zoom query returns 0, the previous and flight browses whatever it returns.
    if (IsInsideView() && (anyZoom || DoCockpitZoom(255, 2) == 0)) SetView(16);
}

// The aircraft and ground browse: the ids stepped from the start until one
// is accepted or the start comes round.
std::int32_t stepBrowse(int direction) {
    const bool previous = direction < 0;
    if (BrowseType == BROWSE_AIRCRAFT) {
        // Any range is allowed only for a backward step in cheat mode.
        const bool anyRange = previous && CheatMode;
        ObjectId start = static_cast<ObjectId>(BrowseId);
        // With nothing browsed, the start is a flight lead.
        if (BrowseId < 0) start = flightStartPlane(previous ? 1 : -1, anyRange);
        const Plane* plane = GetPlane(start);
        // A start that is not a plane in a flight is replaced by its neighbour from GetPrevPlane
        // or GetNextPlane.
        if (plane == nullptr || plane->flight < 0) start = previous ? GetPrevPlane(start) : GetNextPlane(start);
        ObjectId id = start;
        // The walk is capped at 2001 steps, and a negative id restarts it from 0. Acceptance is
        // tested before the start check, so the start plane itself can be returned after a full
        // circle.
        for (int n = 0; n < 2001; ++n) {
            id = previous ? GetPrevPlane(id) : GetNextPlane(id);
            if (id < 0) {
                id = 0;
                continue;
            }
            if (acceptBrowsePlane(id, anyRange)) return id;
            if (id == start) break;
        }
        return -1;
    }
    if (BrowseType == BROWSE_GROUND) {
        ObjectId start = static_cast<ObjectId>(BrowseId);
        if (BrowseId < 0) start = groupStartUnit(previous ? 1 : -1);
        ObjectId id = start;
        // At most MAX_GBASED + 1 steps; a negative id ends the walk instead of wrapping.
        for (int n = 0; n <= MAX_GBASED; ++n) {
            id = previous ? GetPrevGBased(id) : GetNextGBased(id);
            if (id < 0) break;
            if (acceptBrowseUnit(id)) {
                BrowsedGBasedId = id;
                return id;
            }
            if (id == start) break;
        }
        return -1;
    }
    // Static browse: a backward step walks the area from an outside view, a forward step from any
    // view but 0 and 1; otherwise, or with nothing browsed, the element nearest the screen centre
    // is picked.
    const int view = CurrentCameraRecord().ViewNumber;
    const bool step = previous ? !IsInsideView() : (view != 0 && view != 1);
    if (step && BrowseId >= 0) return stepAreaElement(direction);
    PickStaticNearScreenCentre();
    return BrowseObject != nullptr ? BrowseId : -1;
}

bool inWingmanView(const CameraRecord& c) {
    // Only camera 0 counts, so other cameras never take the wingman commands.
    return CurrentCamera == 0 && c.ViewNumber >= 19 && c.ViewNumber <= 21;
}

void putWingmanIntoView(CameraRecord& c) {
    // View 21 watches from the wingman; views 19 and 20 look at it.
    if (c.ViewNumber == 21)
        c.Subject = Wingman;
    else
        c.Target = Wingman;
}

void stepWingman(int direction) {
    // The member count is capped at FLIGHT_MEMBERS. Example: 4 members, WingmanIndex 3 and
    // direction 1 give index 0, or index 1 if member 0 is the player. The player is skipped only
    // once, so a flight of one leaves no wingman.
    const Flight* flight = GetFlight(PlayerFlightId);
    if (flight == nullptr) return;
    const int count = flight->memberCount < FLIGHT_MEMBERS ? flight->memberCount : FLIGHT_MEMBERS;
    if (count <= 0) return;
    int index = 0;
    // With no wingman yet the choice is member 0, or member 1 when the player leads a flight of
    // two or more.
    if (Wingman == nullptr || WingmanIndex >= count) {
        if (flight->members[0] == PlayerPlaneId && count > 1) index = 1;
    } else {
        index = (WingmanIndex + direction + count) % count;
        if (flight->members[index] == PlayerPlaneId) index = (index + direction + count) % count;
    }
    Plane* plane = GetPlane(flight->members[index]);
    // Landing on the player or on a missing plane clears the wingman.
    if (plane == nullptr || flight->members[index] == PlayerPlaneId) {
        WingmanIndex = 255;
        Wingman = nullptr;
        return;
    }
    WingmanIndex = static_cast<std::uint8_t>(index);
    Wingman = plane;
    // A chosen wingman also becomes the aircraft browse object, with the browse info shown.
    BrowseObject = plane;
    BrowseId = plane->id;
    BrowseType = BROWSE_AIRCRAFT;
    CameraMessageTimer = 0;
    BrowseInfoTimer = 250;
}

// The closing step of a set-up: the player's plane shows its livery and,
// inside, the cockpit reflections or, outside, the outside livery.
void runPlayerShapeSequences() {
    // Only camera 0 runs these, and only for a player plane that is neither dead nor freed and has
    // a shape.
    if (CurrentCamera != 0) return;
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr || (plane->status & (PLANE_DEAD | PLANE_FREE)) || plane->shape < 0) return;
    const int livery = GetQ71CamouflageSequence(plane->allegiance);
    if (IsInsideView()) {
        ssRunSequence(plane->shape, livery);
        // Inside, the livery sequence runs with sequence 144 or 145 depending on the cockpit
        // reflections option; outside, the livery plus 2 runs with 145.
        ssRunSequence(plane->shape, GetCockpitReflectionsOption() ? 144 : 145);
    } else {
        ssRunSequence(plane->shape, livery + 2);
        ssRunSequence(plane->shape, 145);
    }
}

bool browseSubjectIsLargeGround() {
    // Ids of 32768 and above are never treated as ships; for a ship, the set-up of views 23 to 25
    // uses distance 16000.
    return BrowseId >= 0 && BrowseId < 32768 && GetObjectSubclass(static_cast<ObjectId>(BrowseId)) == OBJECT_SHIP;
}

void setView25Distance(std::int32_t distance) {
    // Both the table entry and, when view 25 is showing, the live record change, so the distance
    // applies now and on the next entry.
    ViewTable[25].Dist = ViewTable[25].DistMin = distance;
    CameraRecord& c = CurrentCameraRecord();
    if (c.ViewNumber == 25) c.Dist = c.DistMin = distance;
}

// Views 28 and 29 each frame: the ghost follows the missile; after impact
// the camera stays on the ghost for the linger time, then moves on.
void lingerOnMissile() {
    CameraRecord& c = CurrentCameraRecord();
    // While the weapon exists its pose is copied into the ghost each frame; when it dies the
    // camera subject switches to the ghost and the linger starts, 800 ticks for view 28 and 400
    // for view 29.
    if (FollowedWeapon != nullptr) {
        WeaponGhost.pos = FollowedWeapon->pos;
        WeaponGhost.pitch = FollowedWeapon->pitch;
        WeaponGhost.heading = FollowedWeapon->heading;
        WeaponGhost.roll = FollowedWeapon->roll;
        if (FollowedWeapon->flags & WEAPON_DEAD) {
            FollowedWeapon = nullptr;
            WeaponLingerTimer = c.ViewNumber == 28 ? 800 : 400;
            c.Subject = &WeaponGhost;
        }
    }
    if (WeaponLingerTimer != 0) {
        // Counted down by FrameTicks; at zero FollowPlayerMissile runs with FollowedWeapon already
        // null, so it opens view 72 on another player missile or falls back to view 27 on the
        // player's plane.
        WeaponLingerTimer = static_cast<std::int16_t>(WeaponLingerTimer - FrameTicks);
        if (WeaponLingerTimer <= 0) {
            WeaponLingerTimer = 0;
            FollowPlayerMissile();
        }
    }
}

void orbitWithMouse(CameraRecord& c) {
    int x = 0, y = 0;
    // Each pixel of mouse movement inside the viewer's 3D view turns the orbit by 32 angle units;
    // the accumulators are cast to Angle when applied.
    if (ACMIMouseIn3DView(&x, &y)) {
        OrbitPitch += (y - OrbitLastY) * 32;
        OrbitHeading += (x - OrbitLastX) * 32;
    }
    OrbitLastX = x;
    OrbitLastY = y;
    c.LookPitch = static_cast<Angle>(OrbitPitch);
    c.LookHeading = static_cast<Angle>(OrbitHeading);
}

}  // namespace

// Drops every pointer and id this file holds to objects; BrowseType, the area bounds, the other
// timers and the copied records are kept.
void ReleaseViewObjects() {
    BrowseObject = nullptr;
    BrowseId = -1;
    FollowedWeapon = nullptr;
    Wingman = nullptr;
    WingmanIndex = 255;
    ThreatId = -1;
    WeaponLingerTimer = 0;
}

void SetUpViewObjects() {
    // Runs when a view is entered: each case fills the camera record for that view, and early
    // returns lose the view. Only a set-up that reaches the end runs the player's shape sequences.
    CameraRecord& c = CurrentCameraRecord();
    ObjectHeader* main = mainObject();
    const int view = c.ViewNumber;
    switch (view) {
    case 0:
        c.Subject = main;
        // View 0 clears the look angles and ends any cockpit zoom.
        c.LookPitch = c.LookHeading = 0;
        endCockpitZoom();
        break;
    case 2:
        c.Subject = main;
        c.LookPitch = 0;
        break;
    case 3: case 4: case 5: case 6: case 8:
        c.Subject = main;
        break;
    case 7:
        c.Subject = main;
        c.LookPitch = 0x4000;
        c.LookHeading = 0;
        break;
    case 9:
        c.Subject = main;
        flyBy(main, view);
        break;
    case 10: case 11: case 12: {
        if (ilsMode()) {
            // In ILS mode the runway point stands in for the target, and with no usable runway
            // point the view is lost.
            if (!placeRunwayPoint(main)) return lose();
            c.Subject = view == 12 ? &RunwayPoint : main;
            c.Target = view == 12 ? main : &RunwayPoint;
            break;
        }
        ObjectHeader* target = currentTargetRecord();
        c.Subject = view == 12 ? target : main;
        c.Target = view == 12 ? main : target;
        // Subject and target are assigned before the null check, so a failed set-up leaves them
        // null.
        if (target == nullptr) {
            // Only view 12, which would sit on the target, says why.
            if (view == 12) return loseWithMessage("NO CURRENT TARGET");
            return lose();
        }
        // BrowseCurrentTarget also makes the target the browse object and may itself lose the view
        // when the target is neither tracked nor near.
        BrowseCurrentTarget();
        break;
    }
    case 13: case 14: case 15: {
        // The threat is searched afresh on every entry.
        FindNearestThreat();
        ObjectHeader* threat = threatRecord();
        if (threat == nullptr) return loseWithMessage("NO CURRENT THREAT");
        c.Subject = view == 15 ? threat : main;
        c.Target = view == 15 ? main : threat;
        break;
    }
    case 16: case 17: case 18:
        if (BrowseObject == nullptr) {
            // A browse that finds nothing has already gone back to view 0.
            BrowseNext();
            if (BrowseObject == nullptr) return;
        }
        // View 18 watches from the browsed object back to the main object; views 16 and 17 the
        // other way round.
        if (view == 18) {
            c.Subject = BrowseObject;
            c.Target = main;
        } else {
            c.Subject = main;
            c.Target = BrowseObject;
        }
        break;
    case 19: case 20: case 21:
        // A missing or freed wingman is replaced first, and if none can be found the view is lost.
        if (Wingman == nullptr || (Wingman->status & PLANE_FREE)) NextWingman();
        if (Wingman == nullptr) return lose();
        // The wingman views also claim the browse state.
        BrowseObject = Wingman;
        BrowseId = Wingman->id;
        BrowseType = BROWSE_AIRCRAFT;
        c.Subject = view == 21 ? Wingman : main;
        c.Target = view == 21 ? main : Wingman;
        break;
    case 23: case 24: case 25:
        if (BrowseObject == nullptr) return loseBrowse();
        c.Subject = BrowseObject;
        c.LookPitch = 0x2000;
        // Ships set view 25's distance to 16000 in the table and, while in view 25, in the live
        // record.
        if (browseSubjectIsLargeGround()) {
            ViewTable[25].Dist = ViewTable[25].DistMin = 16000;
            if (view == 25) c.Dist = c.DistMin = 16000;
        }
        break;
    case 26:
        // View 26 refuses static elements and runs its fly-by only on a browsed plane or ground
        // unit.
        if (BrowseObject == nullptr || BrowseType == BROWSE_STATIC) return loseBrowse();
        c.Subject = BrowseObject;
        flyBy(BrowseObject, view);
        break;
    case 27:
        // FollowPlayerMissile chooses the missile and may switch to another view itself.
        FollowPlayerMissile();
        break;
    case 28: case 29:
        if (FollowedWeapon != nullptr) {
            // The whole weapon header is copied so the ghost can stand in once the weapon dies;
            // the copy's incomingMissile link is cleared.
            WeaponGhost = *FollowedWeapon;
            WeaponGhost.incomingMissile = nullptr;
            c.Subject = FollowedWeapon;
        }
        break;
    case 44: case 47: case 50:
        // Views 44 to 50 start a shape sequence on the director's parent, if it has one.
        if (ObjectHeader* object = Director.Parent) StartFlybySequence(object, 126);
        break;
    case 45: case 46:
        if (ObjectHeader* object = Director.Parent) StartFlybySequence(object, 155);
        break;
    case 67:
        endCockpitZoom();
        c.Subject = main;
        break;
    case 68:
        // A subject that has been freed sends view 68 to view 27 instead of flying by it.
        if (c.Subject != nullptr && isFreeRecord(c.Subject)) {
            SetView(27);
            return;
        }
        if (c.Subject != nullptr) flyBy(c.Subject, view);
        break;
    // These views are driven each frame by StepViewObjects; at set-up they skip the default case's
    // cockpit-zoom end.
    case 33: case 34: case 55: case 56: case 58: case 60:
        break;
    default:
        endCockpitZoom();
        break;
    }
    // Reached only by set-ups that break out of the switch.
    runPlayerShapeSequences();
}

void StepViewObjects() {
    // Runs each frame on the current camera record: the cases re-aim the views whose objects move
    // or can vanish, and lose the view when they do.
    CameraRecord& c = CurrentCameraRecord();
    ObjectHeader* main = mainObject();
    const int view = c.ViewNumber;
    switch (view) {
    case 7:
        c.LookPitch = 0x4000;
        c.LookHeading = 0;
        break;
    case 10: case 11: case 12: {
        // In ILS mode the runway point placed at set-up is kept as it is.
        if (ilsMode()) break;
        ObjectHeader* target = currentTargetRecord();
        if (view == 12) {
            c.Subject = target;
            c.Target = main;
        } else {
            // View 10 refreshes only the target; its subject stays as set up.
            c.Target = target;
            if (view == 11) c.Subject = main;
        }
        // A vanished or terrain-masked target loses the view; the masking test is skipped while
        // BrowseType is static.
        if (target == nullptr || masked(CurrentTarget)) return lose();
        BrowseCurrentTarget();
        break;
    }
    case 13: case 14: case 15: {
        // The threat is re-found every frame, so the views switch to a nearer threat as soon as
        // one appears.
        FindNearestThreat();
        ObjectHeader* threat = threatRecord();
        if (view == 15) {
            c.Target = main;
            c.Subject = threat;
        } else {
            c.Target = threat;
            if (view == 14) c.Subject = main;
        }
        if (threat == nullptr || masked(threat->id)) return lose();
        break;
    }
    case 16: case 17:
        c.Target = BrowseObject;
        // The mask test uses BrowseId, which for a static browse is the element id.
        if (BrowseObject == nullptr || masked(static_cast<ObjectId>(BrowseId))) return lose();
        break;
    case 18: case 23: case 24: case 25: case 26:
        c.Subject = BrowseObject;
        if (BrowseObject == nullptr || masked(static_cast<ObjectId>(BrowseId))) return lose();
        if (view == 24) {
            c.LookPitch = 0x4000;
            c.LookHeading = 0;
        }
        break;
    case 27:
        FollowPlayerMissile();
        break;
    case 28: case 29:
        lingerOnMissile();
        break;
    case 33:
        c.LookPitch = 0x1800;
        // Views 33 and 34 turn by a fixed 200 and 300 angle units per call, independent of
        // FrameTicks.
        c.LookHeading = static_cast<Angle>(c.LookHeading + 200);
        break;
    case 34:
        c.LookHeading = static_cast<Angle>(c.LookHeading + 300);
        break;
    case 55:
        // The recorder viewer's zoom sets the distance at 32 units per zoom step.
        c.Dist = ACMIZoom() * 32;
        c.LookHeading = static_cast<Angle>(c.LookHeading + 300);
        break;
    case 56:
        orbitWithMouse(c);
        c.Dist = ACMIZoom() * 32;
        break;
    case 58:
        c.Dist = ACMIZoom() * 32;
        break;
    case 60:
        // View 60 sets its offset 1 to −100 per zoom step.
        c.Offset[1] = -100 * ACMIZoom();
        break;
    default:
        break;
    }
}

// ---- threats, wingmen, missiles --------------------------------------------------------------

namespace {
// Weapon types 1, 75, 76 and 81 and above are left out of the threat and missile views.
bool viewableWeaponType(std::uint8_t type) { return type != 1 && type != 75 && type != 76 && type < 81; }
}  // namespace

void FindNearestThreat() {
    // Missiles come first: planes are searched only when no incoming missile is found.
    ThreatId = -1;
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    // Distances use positions shifted right by 8, so each squared axis term stays below 2^46 and
    // the sum fits in 64 bits.
    const std::int64_t px = player->pos.x >> 8, py = player->pos.y >> 8, pz = player->pos.z >> 8;
    auto distance = [&](const ObjectHeader& o) {
        const std::int64_t dx = (o.pos.x >> 8) - px, dy = (o.pos.y >> 8) - py, dz = (o.pos.z >> 8) - pz;
        return dx * dx + dy * dy + dz * dz;
    };
    std::int64_t best = -1;
    int walked = 0;
    // The walk is capped at MAX_WEAPONS steps. A weapon counts when its type is viewable, it is
    // neither decoyed nor dead, it targets the player's plane and WeaponClosesOnPlane holds.
    for (const Weapon* w = FirstLiveWeapon(); w != nullptr && walked < MAX_WEAPONS; w = NextLiveWeapon(w), ++walked) {
        if (!viewableWeaponType(w->type) || (w->flags & (WEAPON_DECOYED | WEAPON_DEAD)) || w->target != PlayerPlaneId)
            continue;
        if (!WeaponClosesOnPlane(w, player)) continue;
        const std::int64_t d = distance(*w);
        if (best < 0 || d < best) {
            best = d;
            ThreatId = w->permanentId;
            ThreatKind = OBJECT_MISSILE;
        }
    }
    // A missile threat returns here and leaves the browse state alone.
    if (ThreatId >= 0) return;
    // Flight positions, scaled by the factor below, are compared on a tile grid of positions
    // shifted right by 19; a flight 10 or more tiles away on either axis is skipped (tile 40
    // against 49 passes, against 50 fails).
    const std::int32_t tileX = player->pos.x >> 19, tileZ = player->pos.z >> 19;
    for (std::int16_t f = 0; f < numflights && f < WORLD_FLIGHTS; ++f) {
        const Flight* flight = GetFlight(f);
        // Only active flights not allied to the player are searched, and only members whose air
        // target is the player count.
        if (flight == nullptr || !flight->active || IsPlayerAlly(flight->allegiance)) continue;
        const auto fx = static_cast<std::int32_t>(flight->pos[1] * 0.0002002465756);
        const auto fz = static_cast<std::int32_t>(flight->pos[0] * 0.0002002465756);
        if (std::abs(tileX - fx) >= 10 || std::abs(tileZ - fz) >= 10) continue;
        for (ObjectId member : flight->members) {
            const Plane* plane = GetPlane(member);
            if (plane == nullptr || plane->airTarget != PlayerPlaneId) continue;
            const std::int64_t d = distance(*plane);
            if (best < 0 || d < best) {
                best = d;
                ThreatId = member;
                ThreatKind = OBJECT_PLANE;
            }
        }
    }
    // A plane threat also becomes the aircraft browse object.
    if (ThreatId >= 0) {
        BrowseObject = GetPlane(ThreatId);
        BrowseId = ThreatId;
        BrowseType = BROWSE_AIRCRAFT;
    }
}

void NextWingman() {
    // In a wingman view the new wingman goes into the camera at once.
    stepWingman(1);
    CameraRecord& c = CurrentCameraRecord();
    if (inWingmanView(c)) putWingmanIntoView(c);
}

void PreviousWingman() {
    // The same as NextWingman, stepping backwards through the flight.
    stepWingman(-1);
    CameraRecord& c = CurrentCameraRecord();
    if (inWingmanView(c)) putWingmanIntoView(c);
}

void FollowPlayerMissile() {
    CameraRecord& c = CurrentCameraRecord();
    // A weapon qualifies when it is live, of a viewable type, launched by the player's plane and
    // not dead.
    auto qualifies = [](const Weapon* w) {
        return w != nullptr && w->live && viewableWeaponType(w->type) && w->launcher == PlayerPlaneId &&
               PlayerPlaneId >= 0 && !(w->flags & WEAPON_DEAD);
    };
    // The ring over the live list from after the followed weapon, so that the
    // next press (or impact) moves to the next missile in the air.
    Weapon* found = nullptr;
    const Weapon* start = FollowedWeapon != nullptr && FollowedWeapon->live ? FollowedWeapon : nullptr;
    const Weapon* w = start != nullptr ? NextLiveWeapon(start) : FirstLiveWeapon();
    // With weapons A, B and C live and B followed, the ring tries C, wraps to A, then stops on
    // reaching B. With nothing followed it runs from the first live weapon to the end without
    // wrapping.
    for (int n = 0; n < MAX_WEAPONS; ++n) {
        if (w == nullptr) {
            if (start == nullptr) break;
            w = FirstLiveWeapon();
            if (w == nullptr) break;
        }
        if (w == start) break;
        if (qualifies(w)) {
            found = const_cast<Weapon*>(w);
            break;
        }
        w = NextLiveWeapon(w);
    }
    // The followed weapon is kept when it is the only one still qualifying.
    if (found == nullptr && qualifies(FollowedWeapon)) found = FollowedWeapon;
    // With no qualifying missile: when nothing was followed, view 27 shows the player's plane;
    // when a missile was followed, view 29 is left with no subject.
    if (found == nullptr) {
        if (FollowedWeapon == nullptr) {
            c.Subject = GetPlane(PlayerPlaneId);
            if (c.ViewNumber != 27) SetView(27);
        } else {
            c.Subject = nullptr;
            SetView(29);
        }
        return;
    }
    // The first missile followed opens view 72; moving from one missile to another opens view 29.
    if (FollowedWeapon == nullptr) {
        c.Subject = FollowedWeapon = found;
        SetView(72);
        return;
    }
    c.Subject = FollowedWeapon = found;
    SetView(29);
}

// ---- browse ----------------------------------------------------------------------------------

void CycleBrowseType() {
    // Needs a player plane. A press while the type text is still showing advances the type, e.g. 3
    // % 3 + 1 = 1, while a first press only shows the current type. A change clears the browse,
    // then browses again at once in views 16 to 18 or leaves views 23 to 26.
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    if (BrowseTypeTimer > 0) {
        BrowseType = static_cast<std::uint8_t>(BrowseType % 3 + 1);
        BrowseObject = nullptr;
        BrowseId = -1;
        const int view = CurrentCameraRecord().ViewNumber;
        if (view >= 16 && view <= 18)
            BrowseNext();
        else if (view >= 23 && view <= 26)
            lose();
    }
    BrowseTypeTimer = 150;
    // Static browsing uses a view-25 distance of 16000, the other types 3200.
    setView25Distance(BrowseType == BROWSE_STATIC ? 16000 : 3200);
}

void BrowseNext() {
    // In the wingman views the browse keys step the wingman instead.
    CameraRecord& c = CurrentCameraRecord();
    if (inWingmanView(c)) {
        NextWingman();
        return;
    }
    finishBrowse(stepBrowse(1), false);
}

void BrowsePrevious() {
    // Passes true to finishBrowse, so from an inside view it switches to view 16 without the zoom
    // check.
    CameraRecord& c = CurrentCameraRecord();
    if (inWingmanView(c)) {
        PreviousWingman();
        return;
    }
    finishBrowse(stepBrowse(-1), true);
}

namespace {
void browseFlight(int direction) {
    // Aircraft steps to the next flight's lead (any range in cheat mode), ground to the next
    // nearby group, static to the next area element from an outside view or else to the element
    // nearest the screen centre.
    std::int32_t found = -1;
    if (BrowseType == BROWSE_AIRCRAFT) {
        found = flightStartPlane(direction, CheatMode != 0);
    } else if (BrowseType == BROWSE_GROUND) {
        found = groupStartUnit(direction);
    } else if (!IsInsideView() && BrowseId >= 0) {
        found = stepAreaElement(direction);
    } else {
        PickStaticNearScreenCentre();
        found = BrowseObject != nullptr ? BrowseId : -1;
    }
    finishBrowse(found, true);
}
}  // namespace

void BrowseNextFlight() { browseFlight(1); }
void BrowsePreviousFlight() { browseFlight(-1); }

void PickStaticNearScreenCentre() {
    // The screen is 640 by 400 in high resolution, else 320 by 200, with the centre at half of
    // each.
    const bool high = GameRezHiRes != 0;
    const std::int32_t cx = high ? 320 : 160, cy = high ? 200 : 100;
    const std::int32_t width = 2 * cx, height = 2 * cy;
    const IntVector eye = CurrentCameraRecord().EyeCoarse;
    // Searches the 4 by 4 tiles from two below to one above the eye's tile on each axis, a tile
    // being the coarse eye position shifted right by 11.
    const std::int32_t tileX = eye.x >> 11, tileZ = eye.z >> 11;
    std::int64_t bestArea = -1;
    // Cleared first, so a search that finds nothing leaves no browse object.
    BrowseObject = nullptr;
    for (std::int32_t gz = tileZ - 2; gz <= tileZ + 1; ++gz) {
        for (std::int32_t gx = tileX - 2; gx <= tileX + 1; ++gx) {
            if (gx < 0 || gz < 0 || gx >= TARGET_GRID_SIZE || gz >= TARGET_GRID_SIZE) continue;
            const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(gx, gz));
            if (area == nullptr || area->elementCount == 0) continue;
            const std::int32_t firstId = FIRST_STATIC_ID + area->firstElement;
            const Static* first = GetStatic(static_cast<ObjectId>(firstId));
            if (first == nullptr) continue;
            const std::int64_t dx = (first->pos.x >> 8) - eye.x, dy = (first->pos.y >> 8) - eye.y,
                               dz = (first->pos.z >> 8) - eye.z;
            const std::int64_t d = dx * dx + dy * dy + dz * dz;
            // Areas are ranked by the distance from the eye to their first element: an area is
            // examined only when nearer than the last area that produced a pick, and a pick from
            // it replaces the earlier one whatever its pixel distance.
            if (bestArea >= 0 && d >= bestArea) continue;
            // Within an area only elements at most 300 pixels from the centre (90000 squared) are
            // taken; on a 320 by 200 screen an element at (250, 180) gives 90² + 80² = 14500 and
            // qualifies.
            std::int64_t bestPixels = 90000;
            bool chose = false;
            for (int k = 0; k < area->elementCount; ++k) {
                const std::int32_t id = firstId + k;
                if (id >= STATIC_ID_LIMIT) break;
                const Static* element = GetStatic(static_cast<ObjectId>(id));
                if (element == nullptr || element->kind >= 83) continue;
                std::int16_t screen[2];
                if (!ProjectPointInt(screen, element->pos.x >> 8, element->pos.y >> 8, element->pos.z >> 8)) continue;
                // Points on or beyond the screen edge are skipped.
                if (screen[0] <= 0 || screen[1] <= 0 || screen[0] >= width || screen[1] >= height) continue;
                const std::int64_t px = screen[0] - cx, py = screen[1] - cy;
                const std::int64_t pixels = px * px + py * py;
                // On equal distances the later element wins.
                if (pixels > bestPixels) continue;
                bestPixels = pixels;
                chose = true;
                setStaticBrowse(static_cast<ObjectId>(id));
                BrowseAreaFirst = firstId;
                BrowseAreaLast = firstId + area->elementCount - 1;
            }
            if (chose) bestArea = d;
        }
    }
}

void BrowseCurrentTarget() {
    const ObjectId id = CurrentTarget;
    // Planes and ground units are browsed when a contact for them has any of the low five flag
    // bits set or they lie within 11 km on every axis; otherwise the browse is cleared and the
    // view lost. Statics are browsed through the copied record.
    auto none = [](bool loseView) {
        BrowseId = -1;
        BrowseObject = nullptr;
        if (loseView) lose();
    };
    if (id < 0) return none(true);
    switch (GetObjectClass(id)) {
    case OBJECT_PLANE:
    case OBJECT_GBASED: {
        ObjectHeader* target = GetMobile(id);
        const Plane* player = GetPlane(PlayerPlaneId);
        const Contact* contact = FindContact(id, GetObjectSubclass(id));
        bool near = false;
        if (target != nullptr && player != nullptr)
            near = static_cast<double>(Max3(absDiff(target->pos.x, player->pos.x), absDiff(target->pos.y, player->pos.y),
                                            absDiff(target->pos.z, player->pos.z))) < TARGET_BROWSE_RANGE;
        if (target != nullptr && ((contact != nullptr && (contact->flags & 0x1F)) || near)) {
            BrowseObject = target;
            BrowseType = GetObjectClass(id) == OBJECT_PLANE ? BROWSE_AIRCRAFT : BROWSE_GROUND;
            BrowseId = id;
            return;
        }
        return none(true);
    }
    case OBJECT_STATIC:
        BrowseType = BROWSE_STATIC;
        setStaticBrowse(id);
        return;
    // These and the remaining classes clear the browse without losing the view; OBJECT_LANTIRN and
    // OBJECT_JDAM switch the type to static, the others to aircraft.
    case OBJECT_LANTIRN:
    case OBJECT_JDAM:
        BrowseType = BROWSE_STATIC;
        return none(false);
    default:
        BrowseType = BROWSE_AIRCRAFT;
        return none(false);
    }
}

// ---- texts -------------------------------------------------------------------------------------

void ShowPadlockType() {
    // Prints the view name, and the sequence name when one runs, while ViewNameTimer is positive,
    // and the browse type while BrowseTypeTimer is positive, counting both down by FrameTicks; an
    // unknown browse type is fatal.
    const CameraRecord& c = CurrentCameraRecord();
    if (ViewNameTimer > 0) {
        ViewNameTimer = static_cast<std::int16_t>(ViewNameTimer - FrameTicks);
        // Names come from the view files: printed as text, never as a format.
        GamePrintf(254, 1, 10, 1, "%s", c.ViewName);
        if (c.Sequence != -1) GamePrintf(254, 1, 20, 1, "%s", c.SequenceName);
    }
    if (BrowseTypeTimer > 0) {
        BrowseTypeTimer = static_cast<std::int16_t>(BrowseTypeTimer - FrameTicks);
        switch (BrowseType) {
        case BROWSE_AIRCRAFT:
            GamePrintf(12, 2, 116, 1, "VIEW PADLOCK TYPE: AIRCRAFT");
            break;
        case BROWSE_GROUND:
            GamePrintf(12, 2, 116, 1, "VIEW PADLOCK TYPE: GROUND MOBILES");
            break;
        case BROWSE_STATIC:
            GamePrintf(12, 2, 116, 1, "VIEW PADLOCK TYPE: STATIC TARGETS");
            break;
        default:
            FatalError("Unknown browse obj type");
        }
    }
}

// ---- randomised placements -------------------------------------------------------------------

void WatchRandomAwacsElement() {
    // The AWACS info object is a target area for type 4, or an airbase for 12 or a port for 23,
    // each giving its area; any other type watches nothing.
    const SSTarget* area = nullptr;
    if (AwacsInfoType == 4)
        area = static_cast<const SSTarget*>(AwacsInfoObject);
    else if (AwacsInfoType == 12 && AwacsInfoObject != nullptr)
        area = GetTargetArea(static_cast<const Airbase*>(AwacsInfoObject)->area);
    else if (AwacsInfoType == 23 && AwacsInfoObject != nullptr)
        area = GetTargetArea(static_cast<const Port*>(AwacsInfoObject)->area);
    if (area == nullptr || area->elementCount == 0) return;
    // A random element of the area is chosen and becomes both the static browse object and the
    // camera's subject.
    const std::int32_t id = FIRST_STATIC_ID + area->firstElement + Random15() % area->elementCount;
    if (id >= STATIC_ID_LIMIT || GetStatic(static_cast<ObjectId>(id)) == nullptr) return;
    setStaticBrowse(static_cast<ObjectId>(id));
    CurrentCameraRecord().Subject = &BrowseStaticRecord;
    RandomiseWatchCamera();
}

void RandomiseWatchCamera() {
    CameraRecord& c = CurrentCameraRecord();
    // For a draw r the pitch is r % 8192 + 2048, the distance (r % 4000) × 32 + 64000 and the step
    // timer r % 200 + 300; a draw of 5000 for the distance gives 1000 × 32 + 64000 = 96000.
    c.LookPitch = static_cast<Angle>(Random15() % 8192 + 2048);
    c.Dist = (Random15() % 4000) * 32 + 64000;
    c.StepTimer = static_cast<std::int16_t>(Random15() % 200 + 300);
}

void RandomiseFlyPastView() {
    const ObjectHeader* object = Director.Parent;
    // t is the parent's shape view distance times 256, or 0 without a parent.
    const std::int64_t t = std::int64_t{object ? GetShapeViewDist(object->shape) : 0} * 256;
    std::int64_t sign[3];
    for (std::int64_t& s : sign) s = (Random15() & 1) ? -1 : 1;
    // One random axis k is stretched: its start moves out by a factor of 8 to 15 and its offset
    // goes to the far side. With t 1000, sign +1 and factor 10 that is start 10000 and offset
    // −8000; the other axes use ±t for both.
    const int k = Random15() % 3;
    ViewEntry& entry = ViewTable[31];
    const std::int64_t stretch = 8 + Random15() % 8;
    for (int i = 0; i < 3; ++i) {
        std::int64_t initial = t * sign[i];
        std::int64_t offset = t * sign[i];
        if (i == k) {
            initial *= stretch;
            offset = -8 * sign[i] * t;
        }
        // For a group parent, positive values are clamped to 0.
        if (Director.ParentIsGroup) {
            if (initial > 0) initial = 0;
            if (offset > 0) offset = 0;
        }
        entry.InitialOffset[i] = static_cast<std::int32_t>(initial);
        entry.OffSet[i] = static_cast<std::int32_t>(offset);
    }
    entry.InitialOffsetCount = 3;
    entry.PosDamping = static_cast<std::uint8_t>(1 + Random15() % 3);
}

void RandomiseSideView() {
    const ObjectHeader* object = Director.Parent;
    // Places view 54 on a random side of the parent along axis 0, at its shape view distance times
    // 256.
    std::int32_t x = (object ? GetShapeViewDist(object->shape) : 0) * 256;
    if (Random15() & 1) x = -x;
    ViewEntry& entry = ViewTable[54];
    entry.InitialOffset[0] = x;
    entry.OffSet[0] = x;
    entry.InitialOffsetCount = 3;
}

ObjectHeader* FirstAreaElementRecord() {
    // The record is static, so each call overwrites what earlier callers hold; the result is null
    // when area 0 has no element or its first element is out of range or missing.
    static ObjectHeader record{};
    const SSTarget* area = GetTargetArea(0);
    if (area == nullptr || area->elementCount == 0) return nullptr;
    const std::int32_t id = FIRST_STATIC_ID + area->firstElement;
    const Static* element = id < STATIC_ID_LIMIT ? GetStatic(static_cast<ObjectId>(id)) : nullptr;
    if (element == nullptr) return nullptr;
    record = {};
    record.pos = element->pos;
    record.id = static_cast<ObjectId>(id);
    record.shape = -1;
    record.objectClass = OBJECT_STATIC;
    return &record;
}

void ResetView8Pitch() {
    // Sets view 8's pitch in the table and, while view 8 shows, in the live record too.
    ViewTable[8].LookPitch = 1280;
    CameraRecord& c = CurrentCameraRecord();
    if (c.ViewNumber == 8) c.LookPitch = 1280;
}
