/*
 * Keeps the plane store: allyplanes holds MAX_PLANES pointers to heap plane records, set up by
 * AllocPlaneTable and then AllocPlanes, and emptied by ResetPlanes. CreatePlane fills a free slot
 * with a plane of one type, loading its shape and running its marking and option sequences.
 * ReleasePlane frees the slot, undoes its tanker and parking links and lowers highestPlaneId. The
 * round-robin iterators walk ids up to highestPlaneId, or every slot in campaign mode, and two
 * functions convert between a plane's flight-model fields and its header angles and position.
 */
#include "sim/wpalien.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/flightquery.h"
#include "ai/sensors.h"
#include "ai/tanker.h"
#include "avionics/views.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "flight/damage.h"
#include "missions/options_pending.h"
#include "net/net_pending.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/smoke.h"

Plane** allyplanes = nullptr;
// Counts created planes other than the dummy, capped at DUMMY_PLANE_ID; ReleasePlane leaves it
// unchanged, so only the reset and the table set-up return it to 0, and the iterators take 0 as no
// planes.
std::int16_t planeCount = 0;
// The highest non-dummy id created; ReleasePlane lowers it past free slots.
std::int16_t highestPlaneId = 0;

namespace {

constexpr int NATIONAL_MARKING_ALLEGIANCES = 13;
// The shape sequence run for each allegiance 0 to 12 to show its markings.
constexpr int NationalMarkingSequence[NATIONAL_MARKING_ALLEGIANCES] = {30, 29, 28, 32, 35, 33, 39, 31, 34, 37, 36, 27, 32};

// Airliner shape prefixes by allegiance; 12 and above use "sau".
constexpr const char* AirlinerNations[12] = {"usa", "chi", "uk_", "fra", "sau", "yem",
                                             "egy", "sud", "eth", "eri", "som", "rus"};

// Run on each new plane's shape while the smoke option is on.
constexpr int SMOKE_SEQUENCE = 146;

// A slot with no record counts as free, so the walk down from a released highest id passes over
// it.
bool slotIsFree(ObjectId id) {
    const Plane* plane = GetPlaneSlot(id);
    return !plane || (plane->status & PLANE_FREE);
}

// A plane the round-robin iterators stop at: it exists and has a flight.
bool planeCounts(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane && plane->flight != -1;
}

// Active means the plane's flight slot exists and has its active flag set; a plane without a
// flight never is.
bool planeIsActive(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return false;
    const Flight* flight = GetFlightSlot(plane->flight);
    return flight && flight->active;
}

bool campaignMode() { return GameMode == GAME_MODE_CAMPAIGN; }

// Empties a slot: the record zeroed, no shape, free, no flight.
void clearSlot(Plane& plane) {
    std::memset(static_cast<void*>(&plane), 0, sizeof plane);
    // -1 marks no shape, so a later reset or CreatePlane unloads nothing for this slot.
    plane.shape = -1;
    plane.status = PLANE_FREE;
    plane.flight = -1;
}

}  // namespace

void AllocPlaneTable() {
    // A second set-up without FreePlanes (a "dont_load_world" flight after an
    // aborted one) releases the old store first instead of leaking it.
    FreePlanes();
    allyplanes = static_cast<Plane**>(MemoryHeapAlloc(MAX_PLANES * sizeof(Plane*)));
    if (!allyplanes) {
        FatalError("Unable to allocate allyplanes in wpalien");
        return;
    }
    // Every pointer starts null so that AllocPlanes fills each slot; highestPlaneId is left for
    // ResetPlanes to clear.
    for (int i = 0; i < MAX_PLANES; ++i) allyplanes[i] = nullptr;
    planeCount = 0;
}

void AllocPlanes() {
    if (!allyplanes) return;
    for (int i = 0; i < MAX_PLANES; ++i) {
        // Slots that already hold a record keep it, so a repeat call allocates only the missing
        // ones.
        if (allyplanes[i]) continue;
        auto* plane = static_cast<Plane*>(MemoryHeapAlloc(sizeof(Plane)));
        if (!plane) {
            FatalError("Unable to alloc allyplanes in wpalien");
            return;
        }
        clearSlot(*plane);
        allyplanes[i] = plane;
    }
}

void ResetPlanes() {
    if (allyplanes) {
        for (int i = 0; i < MAX_PLANES; ++i) {
            Plane* plane = allyplanes[i];
            if (!plane) continue;
            // The shape is unloaded before the clear, because the clear overwrites its handle.
            if (plane->shape != -1) ssUnload(plane->shape);
            clearSlot(*plane);
        }
    }
    highestPlaneId = 0;
    planeCount = 0;
}

void FreePlanes() {
    // The cameras must not keep pointers into the freed records.
    ReleaseCameraObjects();
    if (!allyplanes) return;
    // Null entries left by a partial AllocPlanes pass through free with no effect.
    for (int i = 0; i < MAX_PLANES; ++i) std::free(allyplanes[i]);
    std::free(allyplanes);
    allyplanes = nullptr;
}

void CreatePlane(ObjectId id, std::uint8_t type, std::uint8_t allegiance, std::uint8_t unitValue1,
                 std::uint8_t unitValue2, std::int32_t, std::int32_t) {
    // -1 is tested before the range, or its own message could never show.
    if (id == NULL_PLANE_ID) {
        FatalError("Can't create plane in NULL_PLANE_ID slot in CreatePlane");
        return;
    }
    if (id < 0 || id >= MAX_PLANES) {
        FatalError("Mobile number is out of range in CreatePlane");
        return;
    }
    Plane* plane = GetPlaneSlot(id);
    if (!plane) {
        FatalError("pl is NULL in CreatePlane");
        return;
    }
    if (!(plane->status & PLANE_FREE)) {
        FatalError("Mobile %d is already in use in CreatePlane", id);
        return;
    }
    // The type indexes the built-in table; a unit file or peer naming a row
    // past it must not read beyond the table.
    if (type >= PLANE_TYPE_COUNT) {
        FatalError("Plane type %d is out of range in CreatePlane", type);
        return;
    }

    // The dummy slot neither counts nor raises highestPlaneId.
    if (id != DUMMY_PLANE_ID) {
        if (id > highestPlaneId) highestPlaneId = id;
        if (planeCount < DUMMY_PLANE_ID) ++planeCount;
    }

    // A shape left in the slot is unloaded before the clear drops its handle.
    if (plane->shape != -1) ssUnload(plane->shape);
    std::memset(static_cast<void*>(plane), 0, sizeof *plane);

    plane->id = id;
    // In a networked co-op game, planes not flown by a network player belong to the server;
    // otherwise the owner is 0.
    plane->owner = (NetGameActive && CoopGame && !IsNetPlayerPlaneId(id)) ? CommsInfo.serverId : 0;
    plane->allegiance = allegiance;
    plane->objectClass = OBJECT_PLANE;

    plane->type = type;
    plane->typeRow = &PlaneTypeTable[type];
    plane->emconLevel = 1;

    // Airliners load a shape chosen by allegiance; every other type loads the shape named in its
    // type row.
    if (type == AIRLINER_747_TYPE || type == AIRLINER_767_TYPE)
        plane->shape = LoadAirlinerShape(type, allegiance);
    else
        plane->shape = ssLoad(plane->typeRow->name);
    if (plane->shape == -1) {
        FatalError("no more shapes");
        return;
    }
    ssReset(plane->shape);
    ssRunSequence(plane->shape, 0);
    // The player type also gets its part shapes and a camouflage sequence one above the number
    // GetQ71CamouflageSequence returns.
    if (type == PLAYER_PLANE_TYPE) {
        SetQ71PartShapes(plane);
        ssRunSequence(plane->shape, GetQ71CamouflageSequence(allegiance) + 1);
    }

    plane->status = PLANE_UNDAMAGED;
    // The undamaged status replaces every bit, and the drag chute bit is then added for types
    // whose row carries one.
    if (plane->typeRow->carriesDragChute) plane->status |= PLANE_DRAG_CHUTE;
    plane->flight = -1;
    plane->unitValue1 = unitValue1;
    plane->unitValue2 = unitValue2;
    plane->elementLeader = -1;

    SetPlaneNationalMarkings(plane);

    // Attitude, rates, speed, position, AI and network state are zero from the
    // clear above; the rest starts as "none".
    plane->orientation = Matrix3{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    plane->aiMode = 0;
    plane->refueller = -1;
    plane->radarTarget = -1;
    plane->airTarget = -1;
    plane->groundTarget = -1;
    plane->threatPlane = -1;

    InitPlaneSensors(id);
    InitPlaneEcm(id);

    plane->radioLink = 0;
    plane->taxiNode = -1;
    plane->taxiDestination = -1;
    plane->smokeLink = nullptr;
    plane->trailingWord = -1;
    plane->trailingBytes[0] = 0;
    plane->trailingBytes[1] = 0;
    // Outside a network game the apron slot keeps the 0 from the clear.
    if (NetGameActive) plane->apronSlot = -1;

    if (GameOptions[OPTION_SMOKE]) ssRunSequence(plane->shape, SMOKE_SEQUENCE);

    ResetPlaneDamage(id);
    plane->lastSend = 0;
}

void ReleasePlane(ObjectId id) {
    if (Plane* plane = GetPlane(id)) {
        DetachObjectSmoke(id);
        OnPlaneDeleted(id);
        SetPlaneAIMode(id, 0);
        // Sets the free bit and clears the dead bit in one write, keeping the other status bits.
        plane->status = static_cast<std::uint16_t>((plane->status | PLANE_FREE) & ~PLANE_DEAD);
        if (plane->typeRow && plane->typeRow->role == ROLE_TANKER) {
            // Every refueller entry naming this plane is cleared, and the count drops once for
            // each entry.
            for (Refueller& refueller : Refuellers) {
                if (refueller.plane != id) continue;
                refueller.plane = -1;
                --RefuellerCount;
            }
        }
        if (plane->flight != -1) {
            // Parking is released at both the home and the landing airbase of its flight.
            if (const Flight* flight = GetFlightSlot(plane->flight)) {
                ReleaseParkingSlots(flight->homeAirbase, id);
                ReleaseParkingSlots(flight->landAirbase, id);
            }
        }
    }
    // Runs even when no record was found: from the released id it steps down past free slots, so
    // with 7 used and 8 and 9 free, releasing 9 leaves 7; it stops at 0.
    if (id == highestPlaneId) {
        ObjectId highest = id;
        while (highest > 0 && slotIsFree(highest)) --highest;
        highestPlaneId = highest;
    }
}

// The iterators walk one cycle of ids and test the start last. A start above
// highestPlaneId (left there by a release) lies outside the cycle: it is
// tested after one whole cycle, so the walk always ends.
ObjectId GetNextPlane(ObjectId start) {
    // An out-of-range start begins from 0, so id 1 is tested first and 0 last.
    if (start < 0 || start >= MAX_PLANES) start = 0;
    if (planeCount == 0) return -1;
    const bool campaign = campaignMode();
    // Campaign mode cycles through every slot; other modes cycle through 0 to highestPlaneId only.
    // With highestPlaneId 5, start 5 and only plane 2 having a flight, the walk wraps to 0 and
    // tests 0 and 1, then returns 2.
    const int cycle = campaign ? MAX_PLANES : highestPlaneId + 1;
    int id = start;
    for (int step = 0; step < cycle; ++step) {
        ++id;
        if (campaign ? id >= MAX_PLANES : id > highestPlaneId) id = 0;
        if (planeCounts(static_cast<ObjectId>(id))) return static_cast<ObjectId>(id);
        if (id == start) return -1;
    }
    return planeCounts(start) ? start : -1;
}

ObjectId GetPrevPlane(ObjectId start) {
    if (start < 0 || start >= MAX_PLANES) start = 0;
    if (planeCount == 0) return -1;
    const bool outside = start > highestPlaneId;
    // Within the cycle the walk wraps from -1 to highestPlaneId, in campaign mode too; a start
    // above it takes start steps, testing each lower id down to 0 without wrapping, then the start
    // itself.
    const int steps = outside ? start : highestPlaneId + 1;
    int id = start;
    for (int step = 0; step < steps; ++step) {
        --id;
        if (id < 0) id = highestPlaneId;
        if (planeCounts(static_cast<ObjectId>(id))) return static_cast<ObjectId>(id);
        if (id == start) return -1;
    }
    return planeCounts(start) ? start : -1;
}

ObjectId GetNextActivePlane(ObjectId start) {
    const bool campaign = campaignMode();
    const int last = campaign ? MAX_PLANES - 1 : highestPlaneId;
    if (start < 0) {
        // From before the first id the scan ends at the top instead of wrapping.
        for (int id = 0; id <= last; ++id)
            if (planeIsActive(static_cast<ObjectId>(id))) return static_cast<ObjectId>(id);
        return -1;
    }
    // After a wrap, reaching the start returns -1 before the start is tested, so the start is
    // never returned, even when it is the only active plane.
    int id = start;
    for (int step = 0; step <= last; ++step) {
        ++id;
        if (id > last) id = 0;
        if (id == start) return -1;
        if (planeIsActive(static_cast<ObjectId>(id))) return static_cast<ObjectId>(id);
    }
    return -1;
}

void SetPlaneNationalMarkings(Plane* plane) {
    // Shapes 0 and -1 both count as no shape, and allegiances past the table get no markings.
    if (!plane || plane->shape == 0 || plane->shape == -1 || plane->allegiance >= NATIONAL_MARKING_ALLEGIANCES) return;
    ssRunSequence(plane->shape, NationalMarkingSequence[plane->allegiance]);
}

int GetQ71CamouflageSequence(std::uint8_t allegiance) {
    // Without the camouflage option every allegiance shares one sequence; with it, allegiances 4
    // and 6 each have their own and the rest share a third.
    if (!GameOptions[OPTION_CAMOUFLAGE]) return 91;
    if (allegiance == 4) return 97;
    if (allegiance == 6) return 100;
    return 94;
}

// Fills the shape's local-global entries 23 to 36 and 39 to 48 with loaded part shapes, the
// numbered ones from "q71_N.3" files; entries 37 and 38 are left as they were.
void SetQ71PartShapes(Plane* plane) {
    if (!plane) return;
    // Holds "q71_48.3", the longest name built, with room to spare.
    char name[16];
    auto load = [&](int entry, const char* file) { ssSetLocalGlobal(plane->shape, LoadShape(file), entry); };
    for (int n = 23; n <= 32; ++n) {
        std::snprintf(name, sizeof name, "q71_%d.3", n);
        load(n, name);
    }
    load(33, "ltipjoin.3");
    load(34, "rtipjoin.3");
    load(35, "l_lerx.3");
    load(36, "r_lerx.3");
    for (int n = 39; n <= 48; ++n) {
        std::snprintf(name, sizeof name, "q71_%d.3", n);
        load(n, name);
    }
}

std::int16_t LoadAirlinerShape(std::uint8_t type, std::uint8_t allegiance) {
    // Three prefix letters, three digits and the terminator: allegiance 2 with the 747 type gives
    // "uk_747".
    char name[8];
    const char* nation = allegiance < 12 ? AirlinerNations[allegiance] : "sau";
    std::snprintf(name, sizeof name, "%s%s", nation, type == AIRLINER_747_TYPE ? "747" : "767");
    return ssLoad(name);
}

void ClearFlightVisibility() {
    // Clears what each side knows of every flight slot below numflights; slots that do not exist
    // are skipped.
    for (int id = 0; id < numflights; ++id) {
        if (Flight* flight = GetFlightSlot(static_cast<std::int16_t>(id)))
            std::memset(flight->sideKnowledge, 0, sizeof flight->sideKnowledge);
    }
}

// Copies the flight model into the header: speed goes from m/s to truncated knots, pitch and roll
// are negated, and the axes are swapped so flight-model x goes to header z, y to x and z to y.
void SyncPlanePosition(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    plane->speed = truncToInt32(plane->fmSpeed * MPS_TO_KNOTS);
    plane->pitch = radiansToAngle(-plane->fmPitch);
    plane->heading = radiansToAngle(plane->fmHeading);
    plane->roll = radiansToAngle(-plane->fmRoll);
    plane->pos.z = metresToWorldUnits(plane->fmPosition.x);
    plane->pos.x = metresToWorldUnits(plane->fmPosition.y);
    plane->pos.y = metresToWorldUnits(plane->fmPosition.z);
}

// The inverse of SyncPlanePosition: angles go back to radians with pitch and roll negated again,
// the axes are swapped back, and the orientation is rebuilt from the new angles before it turns
// the velocity into body axes.
void SyncFlightModelFromHeader(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    // The header's angles are signed 16-bit values.
    plane->fmPitch = static_cast<float>(-static_cast<std::int16_t>(plane->pitch) * ANGLE_TO_RADIANS);
    plane->fmHeading = static_cast<float>(static_cast<std::int16_t>(plane->heading) * ANGLE_TO_RADIANS);
    plane->fmRoll = static_cast<float>(-static_cast<std::int16_t>(plane->roll) * ANGLE_TO_RADIANS);
    MakeRotationMatrix(plane->orientation, plane->fmHeading, plane->fmPitch, plane->fmRoll);
    // Each header unit counts as 1/256 of EIGHT_FEET_IN_METRES here.
    plane->fmPosition.x = plane->pos.z * EIGHT_FEET_IN_METRES / 256.0;
    plane->fmPosition.y = plane->pos.x * EIGHT_FEET_IN_METRES / 256.0;
    plane->fmPosition.z = plane->pos.y * EIGHT_FEET_IN_METRES / 256.0;
    // The transpose of a rotation is its inverse, so this turns the world velocity into body axes
    // using the matrix just built.
    TransposeMulVector(plane->fmBodyVelocity, plane->fmWorldVelocity, plane->orientation);
    // The speed along the nose: the body-axis velocity's first component. (The
    // north velocity over the first orientation element gives the same for a
    // plane flying along its nose, but divides by zero when it heads east or west.)
    plane->fmSpeed = static_cast<float>(plane->fmBodyVelocity.x);
}
