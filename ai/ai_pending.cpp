/*
 * Registers AWACS planes with their sides: the first whose flight is in mode 9 (cruising) or above
 * becomes its side's server. Both functions are weak, so a strong definition elsewhere replaces
 * them.
 */
#include "ai/ai_pending.h"

#include "ai/sideserv.h"
#include "core/fatal.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

__attribute__((weak)) void RegisterSideAwacs(ObjectId id) {
    const Plane* plane = GetPlane(id);
    const Flight* flight = plane ? GetFlightSlot(plane->flight) : nullptr;
    if (flight) {
        const std::uint8_t side = GetAllegianceSide(flight->allegiance);
        // The first airborne AWACS of a side serves it.
        if (side < SIDE_COUNT && SideAwacs[side].plane == -1 && flight->mode >= 9) {
            SideAwacs[side].plane = id;
            SideAwacs[side].lastService = GameClock;
        }
    }
    // Counted on every call, even when the plane or its flight is missing.
    ++AwacsPlaneCount;
}
__attribute__((weak)) void RegisterSideJstars(ObjectId) {}
