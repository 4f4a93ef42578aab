/*
 * Turns threat reports into reactions: the player's plane gets radar warning receiver entries,
 * while a computer-flown plane may warn its flight by radio. Each warning call packs the warned
 * plane as sender and its flight as receiver, with the threat's id as the fifth word.
 * WarnRadarLock records each emitter in the target's radarContact, and that field decides whether
 * the next lock calls.
 */
#include "ai/planewarn.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "core/vecmath.h"
#include "avionics/rwr.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// One warning call in this many radar locks.
constexpr std::uint16_t LOCK_CALL_ODDS = 20;

// The id test keeps an id of -1 from matching a PlayerPlaneId of -1.
bool isPlayer(ObjectId id) { return id >= 0 && id == PlayerPlaneId; }

// The wing number sits from bit 8 of flightSlot, under WING_NUMBER_MASK.
std::int32_t wingNumberOf(const Plane& plane) { return (plane.flightSlot & WING_NUMBER_MASK) >> 8; }

}  // namespace

// Worked values: bearing 0 gives 4.5, truncated to 4, and 4 & 3 = 0. Bearing π/2 gives 5.5, so 1.
// Bearing π/4 gives exactly 5, so 1, while just below it stays 0. Each quarter therefore spans 45°
// either side of its direction.
int CompassQuarter(double bearing) { return truncToInt32((bearing + 7.06858347) * 0.6366197710686018) & 3; }

// The three reactions are weak: the radio tests replace them with recorders.
__attribute__((weak)) void WarnRadarLock(ObjectId targetId, ObjectId emitterId) {
    Plane* target = GetPlane(targetId);
    if (!target) return;
    const Plane* emitter = GetPlane(emitterId);
    if (isPlayer(targetId)) {
        if (emitter && emitter->typeRow) AddToRWR(RWR_AIRCRAFT, emitterId, emitter->typeRow->radarSymbol);
    } else {
        const std::uint8_t mode = target->aiMode;
        const bool watching = mode == AI_CRUISING || mode == AI_INTERCEPTING_FLIGHT || mode == AI_PATROLLING ||
                              mode == AI_INTERCEPTING_GBASED || mode == AI_INTERCEPTING_TO_VIS_IDENT;
        const Flight* flight = GetFlight(target->flight);
        // The call is made for a lock by another plane than the one that locked it last.
        if (watching && emitter && flight && target->radarContact != emitterId && Random15() % LOCK_CALL_ODDS == 0) {
            const double bearing = std::atan2(emitter->fmPosition.y - target->fmPosition.y,
                                              emitter->fmPosition.x - target->fmPosition.x);
            // The single av word is the emitter's quarter, from the bearing atan2(east, north) in
            // radians from north.
            const std::int32_t* data =
                PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(targetId), std::int32_t(OBJECT_FLIGHT),
                                std::int32_t(flight->id), std::int32_t(emitterId));
            SendRadioMessage(91, data, PackAvMessageData(1, std::int32_t(CompassQuarter(bearing))));
        }
    }
    // This is set for the player and also when no call is made. A repeated lock by the same
    // emitter therefore stays silent until another emitter locks the plane.
    target->radarContact = emitterId;
}

__attribute__((weak)) void ClearRadarLock(ObjectId targetId, ObjectId emitterId) {
    // Only the player's receiver is cleared. radarContact keeps the emitter, so that emitter's
    // next lock makes no call.
    if (isPlayer(targetId)) RemoveFromRWR(RWR_AIRCRAFT, emitterId);
}

__attribute__((weak)) void WarnGroundThreat(ObjectId planeId, ObjectId gbasedId) {
    const Plane* plane = GetPlane(planeId);
    const GBased* unit = GetGBased(gbasedId);
    if (!plane || !unit) return;
    if (isPlayer(planeId)) {
        AddToRWR(RWR_GROUND, gbasedId, GetGBVTypeRole(unit->unitType) == GBV_SURFACE_TO_AIR ? 3 : 4);
        return;
    }
    const Flight* flight = GetFlight(plane->flight);
    if (!flight) return;
    if (flight->role != FROLE_WW && flight->role != FROLE_GROUND_KILL && flight->role != FROLE_GROUND_INTERCEPT)
        return;
    const std::uint8_t mode = plane->aiMode;
    if (mode != AI_CRUISING && mode != AI_SEARCHING && mode != AI_INTERCEPTING_GBASED) return;
    Vector3 there;
    GetObjectMetres(*unit, there);
    const double bearing = std::atan2(there.y - plane->fmPosition.y, there.x - plane->fmPosition.x);
    const std::int32_t* data = PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(planeId),
                                               std::int32_t(OBJECT_FLIGHT), std::int32_t(flight->id),
                                               std::int32_t(gbasedId));
    // Voice words: the flight's callsign and number, the wing number, the clock position against
    // the plane's heading, and the horizontal range in whole nautical miles.
    const std::int32_t* av = PackAvMessageData(
        5, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), wingNumberOf(*plane),
        std::int32_t(ClockPosition(bearing, plane->fmHeading)),
        std::int32_t(RangeNauticalMiles(Distance2D(plane->fmPosition, there))));
    SendRadioMessage(69, data, av);
}
