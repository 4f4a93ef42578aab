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

void InitPlaneSensors(ObjectId id) {
    Plane* plane = GetPlaneSlot(id);
    if (!plane) return;
    plane->emconLevel = 1;
    plane->radarOn = 0;
    plane->radarTarget = -1;
    plane->radarState[0] = 0;
    plane->radarState[1] = 0;
    plane->radarContact = -1;
}

__attribute__((weak)) void SwitchRadarOn(ObjectId id) {
    if (Plane* plane = GetPlane(id)) plane->radarOn = 1;
}

void RemoveMemberFromContacts(Flight* flight, int position) {
    if (!flight || position < 0 || position > 7) return;
    const unsigned low = (1u << position) - 1;
    for (FlightContact& contact : flight->contacts) {
        const unsigned known = contact.knownBy;
        contact.knownBy = static_cast<std::uint8_t>((known & low) | ((known >> 1) & ~low));
    }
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

