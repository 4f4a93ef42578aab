/*
 * Rebuilds the player's contact list every frame. UpdateSensors clears the pool, then each Sweep
 * function points the viewer at the player's plane, registers its search volumes with AddSweep,
 * and passes candidates from the 5 x 5 zone cells around the player's flight through SweepObject.
 * SweepObject's hit operations call AddContact. Flights and groups the player's side knows are
 * added directly in the player's frame, and the radar warning entries come last. Contacts come
 * from a fixed pool, are chained per list and merged by OR-ing flags when an id recurs, and an
 * id-indexed stamp table lets FindContact skip most walks.
 */
#include "avionics/contacts.h"

#include <cmath>
#include <cstdlib>

#include "ai/sensors.h"
#include "ai/flightquery.h"
#include "ai/aimode.h"
#include "ai/zones.h"
#include "avionics/avionics.h"
#include "avionics/rwr.h"
#include "avionics/target.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "core/fatal.h"
#include "planner/visibility_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/musicdir.h"

// One singly linked list per object subclass; AddContact pushes at the head, so the newest contact
// of a list comes first.
Contact* ContactHeads[CONTACT_LISTS] = {};
// Handed out in order by AddContact; ContactCount is the next free slot, so ClearContacts frees
// every contact at once by zeroing it.
Contact ContactPool[CONTACT_POOL] = {};
std::int32_t ContactCount = 0;
// The viewer and volumes are rebuilt by each Sweep function, because SetSweepViewer zeroes
// SweepVolumeCount.
SweepViewerRecord SweepViewer = {};
SweepVolume SweepVolumes[SWEEP_VOLUMES] = {};
std::int32_t SweepVolumeCount = 0;

namespace {

constexpr double PI = 3.14159265358979323846;
// The plane radar's floor: 100 nautical miles whatever the radar range.
constexpr std::int32_t PLANE_RADAR_FLOOR = 100;
// Per-axis bound on how far a flight may be from the player's flight and still be swept; a larger
// radarRangeMetres replaces it.
constexpr double FLIGHT_SWEEP_FLOOR_METRES = 185400.0;
// Marks an empty member slot of a group.
constexpr ObjectId NO_UNIT = -1;

// An id-indexed lookup beside the lists for the ids of planes, ground units
// and weapons (0-6499): the contact of an id this frame, valid while its
// stamp equals the frame's. The lists stay the record; the index only saves
// the walk, and a contact found through it is the one the walk would find
// (the first of its list with that id).
constexpr int INDEXED_IDS = LAST_WEAPON_ID + 1;
Contact* contactById[INDEXED_IDS];
std::uint32_t contactStamp[INDEXED_IDS];
// Starts at 1 so the zero-filled stamps read as stale; ClearContacts bumps it, which invalidates
// every index entry without touching the arrays.
std::uint32_t contactFrame = 1;

// Clamps to the int32 range, e.g. 3000000000 becomes 2147483647.
std::int32_t saturate32(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// The difference of two world coordinates shifted right by 8, in 64 bits so the subtraction cannot
// overflow; the shift floors, so a difference of 255 gives 0 and -1 gives -1.
std::int32_t eightFootOffset(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) - b) >> 8);
}

// The filter AddSweep installs when the caller passes none.
int acceptAll(void*, const IntVector&) { return 1; }

// 0 when there is no player plane.
std::uint8_t playerAllegiance() {
    const Plane* player = GetPlane(PlayerPlaneId);
    return player != nullptr ? player->allegiance : 0;
}

// The player flight's zone cell; false without a player flight.
bool playerZone(int& row, int& column, const Flight*& flight) {
    const Plane* player = GetPlane(PlayerPlaneId);
    flight = player != nullptr ? GetFlight(player->flight) : nullptr;
    if (flight == nullptr) return false;
    row = flight->zoneCell[0];
    column = flight->zoneCell[1];
    return true;
}

// Mode 3 leaves headingProjection at 0, so SweepObject rotates offsets by the full
// heading-pitch-roll matrix.
void setViewerToPlayer(const Plane& player) {
    SetSweepViewer(player.pos.x, player.pos.y, player.pos.z, player.pitch, player.heading, player.roll, 3);
}

// Sets bit 0x20 of the flight's knowledge for the player's side; nothing happens without a flight
// or with a side outside 0 to ALLEGIANCES-1.
void knowFlightOf(const Plane* plane) {
    Flight* flight = plane != nullptr ? GetFlight(plane->flight) : nullptr;
    const std::uint8_t side = playerAllegiance();
    if (flight != nullptr && side < ALLEGIANCES) flight->sideKnowledge[side] |= 0x20;
}

// Same as knowFlightOf for a ground unit's group, with bit 0x01.
void knowGroupOf(const GBased* unit) {
    Group* group = unit != nullptr ? GetGroup(unit->group) : nullptr;
    const std::uint8_t side = playerAllegiance();
    if (group != nullptr && side < ALLEGIANCES) group->sideKnowledge[side] |= 0x01;
}

// The flight's allegiance when the flight exists, else the plane's own; plane must not be null.
std::int32_t flightAllegianceOf(const Plane* plane) {
    const Flight* flight = GetFlight(plane->flight);
    return flight != nullptr ? flight->allegiance : plane->allegiance;
}

// ---- hit operations ----

void planeRadarHit(void* object, const IntVector& position) {
    auto* plane = static_cast<Plane*>(object);
    // Result 1 and masked targets add nothing; 2 adds a radar contact and 3 an emitter contact.
    // Any other result adds nothing, but the flight is still marked known.
    const int r = DetectPlane(PlayerPlaneId, plane->id);
    if (r == 1 || IsTargetMasked(plane->id)) return;
    if (r == 2) AddContact(CONTACT_PLANES, plane->id, plane, position, flightAllegianceOf(plane), CONTACT_RADAR);
    if (r == 3) AddContact(CONTACT_PLANES, plane->id, plane, position, flightAllegianceOf(plane), CONTACT_EMITTER);
    knowFlightOf(plane);
}

void planeShortRangeHit(void* object, const IntVector& position) {
    auto* plane = static_cast<Plane*>(object);
    // A masked plane already in the list this frame is still refreshed; the mask only keeps a new
    // one out.
    if (FindContact(plane->id, CONTACT_PLANES) == nullptr && IsTargetMasked(plane->id)) return;
    AddContact(CONTACT_PLANES, plane->id, plane, position, flightAllegianceOf(plane), CONTACT_SHORT_RANGE);
    knowFlightOf(plane);
}

// Forwards the object to the music director; no contact is added.
void musicHit(void* object, const IntVector&) { MusicContactHandler(static_cast<const ObjectHeader*>(object)); }

void groundRadarHit(void* object, const IntVector& position) {
    auto* unit = static_cast<GBased*>(object);
    const ObjectClass c = GetObjectSubclass(unit->id);
    bool tested = false;
    // Ground radar needs EMCON 4 or more: at 4 only ships are added, at 5 every ground unit.
    // tested records that the mask was already checked.
    if (EMCON >= 4 && (c == OBJECT_SHIP || EMCON == 5)) {
        tested = true;
        if (IsTargetMasked(unit->id)) return;
        AddContact(c, unit->id, unit, position, unit->allegiance, CONTACT_RADAR);
        knowGroupOf(unit);
    }
    // SAMs and ships engaging air show as emitters whatever the EMCON. When both blocks run,
    // AddContact ORs EMITTER into the contact the radar block made.
    if ((c == OBJECT_SAM || c == OBJECT_SHIP) && IsGBasedEngagingAir(unit)) {
        if (!tested && IsTargetMasked(unit->id)) return;
        AddContact(c, unit->id, unit, position, unit->allegiance, CONTACT_EMITTER);
        knowGroupOf(unit);
    }
}

void groundShortRangeHit(void* object, const IntVector& position) {
    auto* unit = static_cast<GBased*>(object);
    const ObjectClass c = GetObjectSubclass(unit->id);
    // As for planes, the mask only blocks a unit not yet in its subclass list this frame.
    if (FindContact(unit->id, c) == nullptr && IsTargetMasked(unit->id)) return;
    AddContact(c, unit->id, unit, position, unit->allegiance, CONTACT_SHORT_RANGE);
    knowGroupOf(unit);
}

void weaponRadarHit(void* object, const IntVector& position) {
    auto* weapon = static_cast<Weapon*>(object);
    // Weapons carry allegiance 0.
    if (IsTargetMasked(weapon->id)) return;
    AddContact(CONTACT_WEAPONS, weapon->id, weapon, position, 0, CONTACT_RADAR);
}

void weaponShortRangeHit(void* object, const IntVector& position) {
    auto* weapon = static_cast<Weapon*>(object);
    if (FindContact(weapon->id, CONTACT_WEAPONS) == nullptr && IsTargetMasked(weapon->id)) return;
    AddContact(CONTACT_WEAPONS, weapon->id, weapon, position, 0, CONTACT_SHORT_RANGE);
}

// A plane the sweeps test and the known flights add: not the dummy, not the
// player, existing, neither free nor dead.
Plane* sweepablePlane(ObjectId id) {
    if (id == DUMMY_PLANE_ID || id == PlayerPlaneId) return nullptr;
    Plane* plane = GetPlane(id);
    if (plane == nullptr || (plane->status & (PLANE_FREE | PLANE_DEAD))) return nullptr;
    return plane;
}

// Converts a world position into the player's frame, the same frame the sweep hits report when a
// volume has no rotation or offset.
void addKnown(int list, ObjectId id, void* object, const IntVector& worldPosition, std::int32_t allegiance,
              std::uint8_t flags) {
    IntVector position{};
    ToPlayerFrame(worldPosition, position);
    AddContact(list, id, object, position, allegiance, flags);
}

void sweepFlight(Flight& flight, const Flight& playerFlight) {
    // The bound is a square: each axis is tested on its own. For example, with radarRangeMetres
    // 100000 the limit is 185400, so a flight 200000 m north is skipped whatever its east offset.
    const double limit = radarRangeMetres > FLIGHT_SWEEP_FLOOR_METRES ? radarRangeMetres : FLIGHT_SWEEP_FLOOR_METRES;
    const double dNorth = std::fabs(static_cast<double>(truncate32(flight.pos[0] - playerFlight.pos[0])));
    const double dEast = std::fabs(static_cast<double>(truncate32(flight.pos[1] - playerFlight.pos[1])));
    if (!(dNorth < limit && dEast < limit) || flight.memberCount == 0) return;
    // Only active flights have their members tested against the volumes one by one.
    if (flight.active)
        for (ObjectId id : flight.members)
            if (Plane* plane = sweepablePlane(id)) SweepObject(plane);
    // A flight counts as known when visibility bit 0 is set for the player's side, when its side
    // is allied, or when it is the player's own flight. Known members are added even if no volume
    // caught them.
    const bool known = (GetFlightVisibility(flight.id, playerAllegiance()) & 1) || IsPlayerAlly(flight.allegiance) ||
                       &flight == &playerFlight;
    if (!known) return;
    if (flight.active) {
        for (ObjectId id : flight.members)
            if (Plane* plane = sweepablePlane(id))
                addKnown(CONTACT_PLANES, id, plane, plane->pos, flight.allegiance, CONTACT_KNOWN_FLIGHT);
        return;
    }
    // An inactive flight is represented by its leader alone, placed at the flight's position. It
    // is left out when the leader is dead or the flight is taxiing or in the hangar.
    Plane* leader = GetPlane(flight.members[0]);
    if (leader == nullptr || (leader->status & PLANE_DEAD)) return;
    if (flight.mode == AI_TAXIING || flight.mode == AI_WAITING_IN_HANGAR || flight.mode == AI_TAXIING_TO_RUNWAY) return;
    // flight.pos is in metres in the order north, east, height, so it maps to world z, x, y.
    const IntVector at{truncate32(flight.pos[1] * METRES_TO_WORLD_UNITS), truncate32(flight.pos[2] * METRES_TO_WORLD_UNITS),
                       truncate32(flight.pos[0] * METRES_TO_WORLD_UNITS)};
    addKnown(CONTACT_PLANES, leader->id, leader, at, flight.allegiance, CONTACT_KNOWN_FLIGHT);
}

}  // namespace

// ---- the list -----------------------------------------------------------------------

void ClearContacts() {
    ContactCount = 0;
    for (Contact*& head : ContactHeads) head = nullptr;
    // When the 32-bit frame counter wraps, every stamp is zeroed and counting restarts at 1, so an
    // old stamp cannot match a reused frame number.
    if (++contactFrame == 0) {
        for (std::uint32_t& stamp : contactStamp) stamp = 0;
        contactFrame = 1;
    }
}

Contact* FindContact(ObjectId identifier, int list) {
    if (list < 0 || list >= CONTACT_LISTS) return nullptr;
    if (identifier >= 0 && identifier < INDEXED_IDS) {
        // For an indexed id a stale stamp means no list holds it this frame, so the walk is
        // skipped.
        if (contactStamp[identifier] != contactFrame) return nullptr;  // no contact of this id this frame
        Contact* indexed = contactById[identifier];
        // The index holds only the first contact of an id across all lists; if that contact is in
        // another list, the walk decides.
        if (indexed->list == list) return indexed;
    }
    for (Contact* contact = ContactHeads[list]; contact != nullptr; contact = contact->next)
        if (static_cast<std::int16_t>(contact->identifier) == static_cast<std::int16_t>(identifier)) return contact;
    return nullptr;
}

Contact* AddContact(int list, ObjectId identifier, void* object, const IntVector& position, std::int32_t allegiance,
                    std::uint8_t flags) {
    if (list < 0 || list >= CONTACT_LISTS) return nullptr;
    // A repeat sighting only adds flags; the position, object and allegiance of the first sighting
    // stay.
    if (Contact* found = FindContact(identifier, list)) {
        found->flags |= flags;
        return found;
    }
    // A full pool drops the sighting and returns null.
    if (ContactCount >= CONTACT_POOL) return nullptr;
    Contact* contact = &ContactPool[ContactCount++];
    *contact = Contact{};
    contact->list = list;
    contact->identifier = identifier;
    contact->object = object;
    contact->position[0] = position.x;
    contact->position[1] = position.y;
    contact->position[2] = position.z;
    contact->allegiance = allegiance;
    contact->flags = flags;
    // The record's leading bytes are read as its world position. planX/planZ drop the height and
    // rotate by the viewer's heading only.
    if (object != nullptr) {
        const IntVector& at = *static_cast<const IntVector*>(object);
        const IntVector plan = RotateOffset(SweepViewer.headingOnly, eightFootOffset(at.x, SweepViewer.position.x), 0,
                                            eightFootOffset(at.z, SweepViewer.position.z));
        contact->planX = plan.x;
        contact->planZ = plan.z;
    }
    contact->next = ContactHeads[list];
    ContactHeads[list] = contact;
    // The first contact of an id is the one the index keeps (an id in a
    // second list is found by the walk).
    if (identifier >= 0 && identifier < INDEXED_IDS && contactStamp[identifier] != contactFrame) {
        contactById[identifier] = contact;
        contactStamp[identifier] = contactFrame;
    }
    return contact;
}

// ---- the sweeps ----------------------------------------------------------------------

IntVector RotateOffset(const FixedMatrix& m, std::int64_t x, std::int64_t y, std::int64_t z) {
    // 15 matches the 1.15 fixed-point matrix entries.
    int shift = 15;
    // Large offsets lose their two low bits before the sums and the shift drops by 2, so the scale
    // is kept: x = 40000 enters as 10000 and is shifted by 13 instead of 15.
    if (!(std::llabs(x) < 0x7FFF && std::llabs(z) < 0x7FFF)) {
        x >>= 2;
        y >>= 2;
        z >>= 2;
        shift = 13;
    }
    const std::int32_t* e = m.m;
    return IntVector{saturate32((e[0] * x + e[3] * y + e[6] * z) >> shift),
                     saturate32((e[1] * x + e[4] * y + e[7] * z) >> shift),
                     saturate32((e[2] * x + e[5] * y + e[8] * z) >> shift)};
}

// Heading is applied first, then pitch, then roll.
void SetSweepViewer(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll, int mode) {
    SweepViewer.position = {x, y, z};
    SetIdentityMatrix(SweepViewer.full);
    RotateMatrixY(SweepViewer.full, heading);
    RotateMatrixX(SweepViewer.full, pitch);
    RotateMatrixZ(SweepViewer.full, roll);
    SetIdentityMatrix(SweepViewer.headingOnly);
    RotateMatrixY(SweepViewer.headingOnly, heading);
    // Mode 2 makes SweepObject rotate by heading only and keep the raw height.
    SweepViewer.headingProjection = mode == 2 ? 1 : 0;
    // Discards the previous volumes, so call this before the AddSweep calls of each sweep.
    SweepVolumeCount = 0;
}

int AddSweep(std::int32_t verticalAngle, std::int32_t horizontalAngle, std::int32_t range, SweepFilter filter,
             SweepHit hit, std::int32_t offsetX, std::int32_t offsetY, std::int32_t offsetZ, Angle pitch,
             Angle heading, Angle roll) {
    if (SweepVolumeCount >= SWEEP_VOLUMES) return 0;
    SweepVolume& v = SweepVolumes[SweepVolumeCount++];
    v = SweepVolume{};
    v.verticalAngle = verticalAngle;
    v.horizontalAngle = horizontalAngle;
    // Nautical miles to 8-foot units: 50 becomes 34133, 100 becomes 68266.
    v.range = static_cast<std::int32_t>(static_cast<std::int64_t>(range) * 2048 / 3);
    v.rangeD = v.range;
    v.rangeSquared = v.rangeD * v.rangeD;
    // For a forward volume this is half the opening. For a wider one it is half of what is left of
    // the turn, the half-angle of the blind cone behind: 43680 gives (65535-43680)>>1 = 10927, and
    // 65535 gives 0, so there is no blind cone.
    const std::int32_t h = horizontalAngle < 0x8000 ? horizontalAngle >> 1 : (0xFFFF - horizontalAngle) >> 1;
    // 32768 angle units are half a turn, hence the PI/32768 scale.
    v.horizontalExtent = v.rangeD * std::tan(h * PI / 32768.0);
    // The 32760 the sweeps pass is just under a quarter turn at half, so its tangent is very large
    // and the vertical test barely limits.
    v.verticalExtent = v.rangeD * std::tan((verticalAngle >> 1) * PI / 32768.0);
    v.filter = filter != nullptr ? filter : acceptAll;
    v.hit = hit;
    v.offset = {offsetX, offsetY, offsetZ};
    // Builds the inverse rotation (negated angles, reverse order), only when some angle is
    // nonzero.
    if (pitch != 0 || heading != 0 || roll != 0) {
        SetIdentityMatrix(v.rotation);
        RotateMatrixY(v.rotation, static_cast<Angle>(-heading));
        RotateMatrixX(v.rotation, static_cast<Angle>(-pitch));
        RotateMatrixZ(v.rotation, static_cast<Angle>(-roll));
        v.hasRotation = 1;
    }
    // Forward volumes accept only a wedge in front; wider ones accept everything except the blind
    // cone behind.
    v.forward = horizontalAngle < 0x8000 ? 1 : 0;
    return 1;
}

void SweepObject(void* object) {
    if (object == nullptr) return;
    const IntVector& at = *static_cast<const IntVector*>(object);
    const std::int32_t dx = eightFootOffset(at.x, SweepViewer.position.x);
    const std::int32_t dy = eightFootOffset(at.y, SweepViewer.position.y);
    const std::int32_t dz = eightFootOffset(at.z, SweepViewer.position.z);
    bool inCube = false;
    // A quick reject before any rotation: the object must lie inside the range cube of at least
    // one volume.
    for (int i = SweepVolumeCount - 1; i >= 0 && !inCube; --i) {
        const std::int32_t r = SweepVolumes[i].range;
        inCube = std::abs(static_cast<std::int64_t>(dx)) < r && std::abs(static_cast<std::int64_t>(dy)) < r &&
                 std::abs(static_cast<std::int64_t>(dz)) < r;
    }
    if (!inCube) return;
    IntVector d{};
    if (SweepViewer.headingProjection) {
        d = RotateOffset(SweepViewer.headingOnly, dx, 0, dz);
        d.y = dy;
    } else {
        d = RotateOffset(SweepViewer.full, dx, dy, dz);
    }
    // Every volume is tested, so one object may trigger several hits; a plane 5 nm away can reach
    // the radar, short-range and both music volumes.
    for (int i = SweepVolumeCount - 1; i >= 0; --i) {
        const SweepVolume& v = SweepVolumes[i];
        IntVector p = v.hasRotation ? RotateOffset(v.rotation, d.x, d.y, d.z) : d;
        p = {saturate32(static_cast<std::int64_t>(p.x) + v.offset.x), saturate32(static_cast<std::int64_t>(p.y) + v.offset.y),
             saturate32(static_cast<std::int64_t>(p.z) + v.offset.z)};
        const double X = std::fabs(static_cast<double>(p.x));
        const double Y = std::fabs(static_cast<double>(p.y));
        const double Z = std::fabs(static_cast<double>(p.z));
        const double R = v.rangeD;
        if (X >= R || Y >= R || Z >= R) continue;
        if (!v.filter(object, p)) continue;
        if (v.forward) {
            if (p.z < 0) continue;
            // |x|/z below tan(half opening), rewritten as X*R < horizontalExtent*Z to avoid
            // dividing by Z.
            if (X * R >= v.horizontalExtent * Z) continue;
        } else if (p.z < 0 && X * R < v.horizontalExtent * Z) {
            continue;  // the blind cone behind
        }
        // Sphere test after the cheaper cube and wedge tests.
        if (X * X + Y * Y + Z * Z > v.rangeSquared) continue;
        // |y|/|z| within the vertical half opening, cross-multiplied; Z is the absolute value, so
        // the test also holds behind. A volume without a hit operation reports nothing.
        if (Y * R <= v.verticalExtent * Z && v.hit != nullptr) v.hit(object, p);
    }
}

// Uses the same full rotation SetSweepViewer builds with mode 3, recomputed from the player's
// plane; the result is zero without a player.
void ToPlayerFrame(const IntVector& worldPosition, IntVector& out) {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) {
        out = {0, 0, 0};
        return;
    }
    FixedMatrix m{};
    SetIdentityMatrix(m);
    RotateMatrixY(m, player->heading);
    RotateMatrixX(m, player->pitch);
    RotateMatrixZ(m, player->roll);
    out = RotateOffset(m, eightFootOffset(worldPosition.x, player->pos.x), eightFootOffset(worldPosition.y, player->pos.y),
                       eightFootOffset(worldPosition.z, player->pos.z));
}

void SweepPlanes() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    setViewerToPlayer(*player);
    // The radar volume never reaches less than 100 nm.
    const std::int32_t radarNm = radarRange > PLANE_RADAR_FLOOR ? radarRange : PLANE_RADAR_FLOOR;
    // Opening 65535 reaches all round. The 50 nm short-range volume that follows has a blind cone
    // behind, and the 20 and 10 nm volumes only feed the music.
    AddSweep(32760, 65535, radarNm, nullptr, planeRadarHit, 0, 0, 0, 0, 0, 0);
    AddSweep(5460, 43680, 50, nullptr, planeShortRangeHit, 0, 0, 0, 0, 0, 0);
    AddSweep(32760, 65535, 20, nullptr, musicHit, 0, 0, 0, 0, 0, 0);
    AddSweep(32760, 65535, 10, nullptr, musicHit, 0, 0, 0, 0, 0, 0);
    int row = 0, column = 0;
    const Flight* playerFlight = nullptr;
    if (!playerZone(row, column, playerFlight)) return;
    // Rows and columns within two cells of the player's flight; cells GetFlightZone returns null
    // for are skipped.
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const FlightZoneCell* cell = GetFlightZone(r, c);
            if (cell == nullptr) continue;
            for (Flight* flight = cell->head; flight != nullptr; flight = NextZonedFlight(flight))
                sweepFlight(*flight, *playerFlight);
        }
}

void SweepGround() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    setViewerToPlayer(*player);
    // Both ground volumes open forward only (below 0x8000): radar to 50 nm, short range to 25 nm.
    AddSweep(32760, 21840, 50, nullptr, groundRadarHit, 0, 0, 0, 0, 0, 0);
    AddSweep(5460, 29120, 25, nullptr, groundShortRangeHit, 0, 0, 0, 0, 0, 0);
    int row = 0, column = 0;
    const Flight* playerFlight = nullptr;
    if (!playerZone(row, column, playerFlight)) return;
    const std::uint8_t side = playerAllegiance();
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const GroupZoneCell* cell = GetGroupZone(r, c);
            if (cell == nullptr) continue;
            for (Group* group = cell->head; group != nullptr; group = NextZonedGroup(group)) {
                if (group->memberCount <= 0) continue;
                if (group->active) {
                    // Destroyed units are still swept while burnTimer runs; empty, free and
                    // burnt-out members are skipped.
                    for (int i = GROUP_MEMBERS - 1; i >= 0; --i) {
                        const ObjectId id = group->members[i];
                        if (id == NO_UNIT) continue;
                        GBased* unit = GetGBased(id);
                        if (unit == nullptr || (unit->status & GBASED_FREE)) continue;
                        if ((unit->status & GBASED_DESTROYED) && unit->burnTimer == 0) continue;
                        SweepObject(unit);
                    }
                }
                // A known group is added through members[0], to list 1 whatever its subclass,
                // whereas the sweep hits file a unit under its subclass.
                if (!((GetGroupVisibility(group->id, side) & 1) || IsPlayerAlly(group->allegiance))) continue;
                GBased* first = GetGBased(group->members[0]);
                if (first == nullptr || (first->status & (GBASED_FREE | GBASED_DESTROYED))) continue;
                addKnown(1, first->id, first, first->pos, group->allegiance, CONTACT_KNOWN_GROUP);
            }
        }
}

void SweepWeapons() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    setViewerToPlayer(*player);
    // Weapons use a 50 nm floor, not the planes' 100.
    const std::int32_t radarNm = radarRange > 50 ? radarRange : 50;
    // 65520 leaves a half-angle of (65535-65520)>>1 = 7 units behind, so the volume covers almost
    // all round.
    AddSweep(32760, 65520, radarNm, nullptr, weaponRadarHit, 0, 0, 0, 0, 0, 0);
    AddSweep(5460, 43680, 50, nullptr, weaponShortRangeHit, 0, 0, 0, 0, 0, 0);
    int row = 0, column = 0;
    const Flight* playerFlight = nullptr;
    if (!playerZone(row, column, playerFlight)) return;
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const MissileZoneCell* cell = GetMissileZone(r, c);
            if (cell == nullptr) continue;
            for (Weapon* weapon = cell->head; weapon != nullptr; weapon = NextZonedMissile(weapon))
                if (weapon->type < WEAPON_TYPE_FIRST_SHRAPNEL) SweepObject(weapon);
        }
}

void ImportRWREntry() {
    for (RWREntry* entry = NextRWREntry(nullptr); entry != nullptr; entry = NextRWREntry(entry)) {
        // Free entries and types above RWR_RADAR_MISSILE stop the program.
        if (entry->type == RWR_FREE) FatalError("ImportRWREntry() - Got empty RWR entry");
        if (entry->type > RWR_RADAR_MISSILE) FatalError("ImportRWREntry() - Got unknown RWR entry");
        IntVector position{};
        // Aircraft go to the planes list with their flight's allegiance and ground units to their
        // subclass list. Every other type goes to the weapons list under the entry's identifier,
        // and only when FindLiveWeapon finds the weapon. Objects no longer found add nothing.
        switch (entry->type) {
        case RWR_AIRCRAFT:
            if (Plane* plane = GetPlane(entry->identifier)) {
                ToPlayerFrame(plane->pos, position);
                AddContact(CONTACT_PLANES, plane->id, plane, position, flightAllegianceOf(plane), CONTACT_RWR);
            }
            break;
        case RWR_GROUND:
            if (GBased* unit = GetGBased(entry->identifier)) {
                ToPlayerFrame(unit->pos, position);
                AddContact(GetObjectSubclass(unit->id), unit->id, unit, position, unit->allegiance, CONTACT_RWR);
            }
            break;
        default:
            if (Weapon* weapon = FindLiveWeapon(entry->identifier)) {
                ToPlayerFrame(weapon->pos, position);
                AddContact(CONTACT_WEAPONS, entry->identifier, weapon, position, 0, CONTACT_RWR);
            }
            break;
        }
    }
}

// Clearing first makes every flag start fresh. The sweeps run before the warning list, so a
// contact already swept keeps its sweep position and only gains CONTACT_RWR. UpdateRWR runs before
// the import so the imported entries are this frame's.
void UpdateSensors() {
    ClearContacts();
    SweepPlanes();
    SweepGround();
    SweepWeapons();
    UpdateRWR();
    ImportRWREntry();
}
