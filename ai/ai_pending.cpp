#include "ai/ai_pending.h"

#include "ai/sideserv.h"
#include "core/fatal.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

Refueller Refuellers[MAX_REFUELLERS] = {};
std::int16_t RefuellerCount = 0;

namespace {
const bool refuellersReady = [] {
    InitRefuellers();
    return true;
}();
}  // namespace

void InitRefuellers() {
    for (Refueller& refueller : Refuellers) refueller.plane = -1;
    RefuellerCount = 0;
}

__attribute__((weak)) std::int16_t CountTanker() { return -1; }

__attribute__((weak)) void MakeRefueller(ObjectId plane) {
    for (Refueller& refueller : Refuellers) {
        if (refueller.plane == -1) {
            refueller.plane = plane;
            ++RefuellerCount;
            return;
        }
    }
    FatalError("Too many refuelers");
}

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
    ++AwacsPlaneCount;
}
__attribute__((weak)) void RegisterSideJstars(ObjectId) {}
