/*
 * Keeps the one assigned-target point record. UpdateAssignedTargetPoint refills it from the
 * player's flight and plane, and GetAssignedTargetPoint hands it out only for the identifier that
 * record carries.
 */
#include "cockpit/targetpoint.h"

#include "net/commain.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

AssignedTargetPointRecord AssignedTargetPoint = {};

namespace {
constexpr std::uint8_t ASSIGNED_POINT_CLASS = 7;
}  // namespace

void UpdateAssignedTargetPoint() {
    AssignedTargetPointRecord& r = AssignedTargetPoint;
    // The flag is cleared first, so a failed look-up leaves the previous point in place but no
    // longer assigned.
    r.assigned = 0;
    const Flight* flight = GetFlightSlot(PlayerFlightId);
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (flight != nullptr && plane != nullptr && flight->targetKind == TARGET_STATIC) {
        const int position = GetWingPosition(*plane);
        // A wing position of FLIGHT_MEMBERS or more counts as -1, the same as an empty slot.
        const ObjectId element = position < FLIGHT_MEMBERS ? flight->memberTargets[position] : -1;
        if (element != -1) {
            // An element the look-up does not give leaves the flag at 0.
            if (const Static* target = GetStatic(element)) {
                r.point = target->pos;
                r.assigned = 1;
            }
        }
    }
    // These fields are written on every call, even when no flight or plane was found.
    r.id = ASSIGNED_POINT_ID;
    r.objectClass = ASSIGNED_POINT_CLASS;
    r.owner = CommsInfo.localId;
}

AssignedTargetPointRecord* GetAssignedTargetPoint(ObjectId id) {
    return id == ASSIGNED_POINT_ID ? &AssignedTargetPoint : nullptr;
}
