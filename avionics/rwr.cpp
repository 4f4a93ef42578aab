/*
 * Keeps the radar warning list in a fixed pool of 50 entries, split into a used list (newest
 * first) and a free list, both linked through prev and next. Reports reach AddToRWR, which
 * refreshes a listed emitter or takes a free entry. Once per frame UpdateRWR walks the used list,
 * noting non-allied emitters and radar missiles as jam candidates and missiles aimed at the player
 * as dispenser threats, and ages each entry, returning expired ones to the free list. After the
 * walk the dispensers run at EMCON 5 and the jammer marks the nearest candidates. ResetRWR must
 * run before any report, because it builds the free list.
 */
#include "avionics/rwr.h"

#include "ai/flightquery.h"
#include "avionics/views.h"
#include "cockpit/hudvars.h"
#include "cockpit/legacymfd.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "sim/countermeasures.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

RWREntry RWRPool[RWR_ENTRIES] = {};
RWREntry* RWRUsed = nullptr;
RWREntry* RWRFree = nullptr;
std::int16_t RWRCount = 0;
JamListEntry JamList[JAM_LIST_SIZE] = {};
std::int16_t JamListCount = 0;
Dispenser ChaffDispenser = {};
Dispenser FlareDispenser = {};
// Indexed by Dispenser::burst: three releases 50 apart, then 150 before the next burst begins,
// counted in threat-weighted ticks.
const std::uint16_t DispenserIntervals[4] = {50, 50, 50, 150};

namespace {

// Squared horizontal distances (2048-foot units) below which a homing
// missile raises the dispensers' outer and inner threat.
constexpr std::int64_t CHAFF_OUTER = 1296, CHAFF_INNER = 324;
constexpr std::int64_t FLARE_OUTER = 972, FLARE_INNER = 243;
// Threats are noted only at EMCON 5 or above, and the dispensers release only at EMCON exactly 5.
constexpr std::uint8_t EMCON_DEFENCE = 5;

bool jammerOn() { return LegacyMFD.ecmFlag != 0; }

// The squared horizontal distance of a world position from the player's
// eye, in units of 2048 feet; in 64 bits, as each term reaches 2^31.
std::int64_t distance2FromPlayer(const IntVector& at) {
    const IntVector& eye = CurrentCameraRecord().EyeCoarse;
    const std::int64_t dx = (std::int64_t{at.x >> 8} - eye.x) >> 8;
    const std::int64_t dz = (std::int64_t{at.z >> 8} - eye.z) >> 8;
    return dx * dx + dz * dz;
}

// The record position of the emitter, or null when it is gone.
const ObjectHeader* emitterRecord(std::uint8_t type, std::int16_t identifier) {
    switch (type) {
    case RWR_AIRCRAFT: return GetPlane(identifier);
    case RWR_GROUND: return GetGBased(identifier);
    default: return FindLiveWeapon(identifier);
    }
}

// Pops the free head and pushes it onto the used head, which keeps the used list newest first;
// null when all 50 entries are in use.
RWREntry* allocEntry() {
    RWREntry* entry = RWRFree;
    if (entry == nullptr) return nullptr;
    RWRFree = entry->next;
    entry->prev = nullptr;
    entry->next = RWRUsed;
    if (RWRUsed != nullptr) RWRUsed->prev = entry;
    RWRUsed = entry;
    ++RWRCount;
    return entry;
}

// Sorted insertion into the jam list: place is the first slot whose distance is not smaller, the
// tail shifts down one, and with six held the farthest falls off. Example: 4, 9, 25 and a new 10
// gives place 2 and 4, 9, 10, 25. Nothing is noted while the jammer is off.
void noteJamCandidate(const RWREntry& entry) {
    if (!jammerOn()) return;
    const std::int64_t d2 = distance2FromPlayer(entry.position);
    int place = 0;
    while (place < JamListCount && JamList[place].distance2 < d2) ++place;
    if (place >= JAM_LIST_SIZE) return;
    for (int i = JAM_LIST_SIZE - 1; i > place; --i) JamList[i] = JamList[i - 1];
    JamList[place] = JamListEntry{entry.identifier, entry.type, d2};
    if (JamListCount < JAM_LIST_SIZE) ++JamListCount;
}

// Only a live missile whose target is the player's plane counts; each such missile ORs in its own
// bit, so two missiles at different reaches set both bits.
void noteMissileThreat(const RWREntry& entry, Dispenser& dispenser, std::int64_t outer, std::int64_t inner) {
    if (EMCON < EMCON_DEFENCE) return;
    const Weapon* missile = FindLiveWeapon(entry.identifier);
    if (missile == nullptr || missile->target != PlayerPlaneId) return;
    const std::int64_t d2 = distance2FromPlayer(missile->pos);
    if (d2 < outer) dispenser.threat |= d2 < inner ? THREAT_INNER : THREAT_OUTER;
}

// Example: threat 4 (inner reach) and FrameTicks 3 add 12 per frame; after five frames 60 exceeds
// the interval of 50, one release happens, 10 carries over and burst advances. With no threat the
// burst starts again at its first release.
void dispense(Dispenser& dispenser, void (*release)(ObjectId)) {
    if (dispenser.threat == 0) {
        dispenser.burst = 0;
        dispenser.accumulator = 0;
        return;
    }
    dispenser.accumulator = static_cast<std::uint16_t>(dispenser.accumulator + dispenser.threat * FrameTicks);
    const std::uint16_t interval = DispenserIntervals[dispenser.burst];
    if (dispenser.accumulator > interval) {
        dispenser.accumulator = static_cast<std::uint16_t>(dispenser.accumulator - interval);
        release(PlayerPlaneId);
        dispenser.burst = static_cast<std::uint8_t>((dispenser.burst + 1) & 3);
    }
    // The threat is cleared after each run, so it must be noted again on the next frame to keep
    // releasing.
    dispenser.threat = 0;
}

// Runs after the walk, because UpdateRWR clears each entry's jammed flag during the walk; the
// marks set here therefore describe this frame. Entries removed by ageing in the same frame no
// longer resolve and are skipped.
void applyJammer() {
    if (!jammerOn() || JamListCount == 0) return;
    for (int i = 0; i < JamListCount; ++i) {
        const JamListEntry& jam = JamList[i];
        RWREntry* entry = FindRWREntry(static_cast<std::uint8_t>(jam.type), jam.identifier);
        if (entry == nullptr) continue;
        entry->jammed = 1;
        if (jam.type == RWR_AIRCRAFT) {
            if (Plane* plane = GetPlane(jam.identifier)) plane->jammed = 1;
        } else if (jam.type == RWR_GROUND) {
            if (GBased* unit = GetGBased(jam.identifier)) unit->jammed = 1;
        } else if (jam.type == RWR_RADAR_MISSILE) {
            Weapon* missile = FindLiveWeapon(jam.identifier);
            // The jammed seeker flies on unguided.
            if (missile != nullptr && missile->target == PlayerPlaneId && NextRandom() % 10 == 6)
                missile->flags |= WEAPON_UNGUIDED;
        }
    }
}

}  // namespace

// Must run before the first report: it chains every pool entry into the free list, and it also
// empties the jam list and both dispensers.
void ResetRWR() {
    for (int i = 0; i < RWR_ENTRIES; ++i) {
        RWRPool[i] = RWREntry{};
        RWRPool[i].prev = i > 0 ? &RWRPool[i - 1] : nullptr;
        RWRPool[i].next = i + 1 < RWR_ENTRIES ? &RWRPool[i + 1] : nullptr;
    }
    RWRFree = &RWRPool[0];
    RWRUsed = nullptr;
    RWRCount = 0;
    JamListCount = 0;
    ChaffDispenser = Dispenser{};
    FlareDispenser = Dispenser{};
}

RWREntry* NextRWREntry(RWREntry* entry) { return entry ? entry->next : RWRUsed; }

RWREntry* FindRWREntry(std::uint8_t type, std::int16_t identifier) {
    for (RWREntry* entry = RWRUsed; entry != nullptr; entry = entry->next)
        if (entry->type == type && entry->identifier == identifier) return entry;
    return nullptr;
}

// Refresh path: if a listed aircraft's plane record is gone, the error is fatal; a vanished unit
// or missile only leaves its entry to age out.
void AddToRWR(std::uint8_t type, std::int16_t identifier, std::uint8_t mode) {
    if (RWREntry* entry = FindRWREntry(type, identifier)) {
        if (type == RWR_AIRCRAFT && GetPlane(identifier) == nullptr)
            FatalError("AddToRWR()1 - could not find plane %hd", identifier);
        if (type < RWR_AIRCRAFT || type > RWR_RADAR_MISSILE) FatalError("AddToRWR()1 - Unknown type");
        const ObjectHeader* emitter = emitterRecord(type, identifier);
        if (emitter == nullptr) return;
        entry->position = emitter->pos;
        if (mode != RWR_KEEP_MODE) entry->mode = mode;
        entry->age = 0;
        return;
    }
    // When the pool is full, a report of a new emitter is dropped.
    if (RWRCount >= RWR_ENTRIES) return;
    if (type < RWR_AIRCRAFT || type > RWR_RADAR_MISSILE) FatalError("AddToRWR()2 - Unknown type");
    const ObjectHeader* emitter = emitterRecord(type, identifier);
    if (emitter == nullptr) return;
    // Only aircraft get a computed relation, taken from their flight's allegiance when the flight
    // resolves and from the plane's own otherwise; every other type is stored as 1.
    std::uint8_t relation = 1;
    if (type == RWR_AIRCRAFT) {
        const Flight* flight = GetFlight(static_cast<const Plane*>(emitter)->flight);
        relation = GetPlayerRelation(flight != nullptr ? flight->allegiance : emitter->allegiance);
    }
    RWREntry* entry = allocEntry();
    if (entry == nullptr) return;
    entry->position = emitter->pos;
    entry->type = type;
    entry->identifier = identifier;
    entry->relation = relation;
    // Missile entries always store mode 0, whatever the reporter gave.
    entry->mode = type == RWR_IR_MISSILE || type == RWR_RADAR_MISSILE ? 0 : mode;
    entry->jammed = 0;
    entry->age = 0;
}

// Unlinks the entry from the used list, moving the head when it was first, and pushes it onto the
// free head; type RWR_FREE marks it unused.
void RemoveFromRWR(std::uint8_t type, std::int16_t identifier) {
    RWREntry* entry = FindRWREntry(type, identifier);
    if (entry == nullptr) return;
    entry->type = RWR_FREE;
    if (entry->prev != nullptr) entry->prev->next = entry->next;
    else RWRUsed = entry->next;
    if (entry->next != nullptr) entry->next->prev = entry->prev;
    entry->prev = nullptr;
    entry->next = RWRFree;
    RWRFree = entry;
    --RWRCount;
}

void UpdateRWR() {
    // The jam list is rebuilt from scratch every frame.
    JamListCount = 0;
    for (RWREntry* entry = RWRUsed; entry != nullptr;) {
        // Read before the switch because RemoveFromRWR below relinks this entry into the free
        // list.
        RWREntry* next = entry->next;
        switch (entry->type) {
        case RWR_AIRCRAFT:
        case RWR_GROUND:
            // Allied planes and units are never jam candidates; relation was set when AddToRWR
            // took the entry.
            if (entry->relation != RELATION_ALLY) noteJamCandidate(*entry);
            break;
        case RWR_IR_MISSILE: noteMissileThreat(*entry, FlareDispenser, FLARE_OUTER, FLARE_INNER); break;
        case RWR_RADAR_MISSILE:
            noteJamCandidate(*entry);
            noteMissileThreat(*entry, ChaffDispenser, CHAFF_OUTER, CHAFF_INNER);
            break;
        default: break;
        }
        entry->jammed = 0;
        // Example: with FrameTicks 2, an entry that gets no reports reaches 250 after 125 frames
        // and is removed.
        entry->age = static_cast<std::uint16_t>(entry->age + FrameTicks);
        if (entry->age >= RWR_MAX_AGE) RemoveFromRWR(entry->type, entry->identifier);
        entry = next;
    }
    if (EMCON == EMCON_DEFENCE) {
        dispense(FlareDispenser, DropFlare);
        dispense(ChaffDispenser, DropChaff);
    }
    applyJammer();
}
