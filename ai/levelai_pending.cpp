#include "ai/levelai_pending.h"

#include "ai/sideserv.h"
#include "planner/awacs.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

// The leader of the side's first airborne AWACS Patrol flight; -1 none.
ObjectId findSideAwacs(int side) {
    if (!MissionRecords) return -1;
    for (std::int16_t m = 0; m < numMissions; ++m) {
        const Mission& mission = MissionRecords[m];
        if (mission.allegiance == MISSION_FREE || mission.role != MROLE_AWACS_PATROL ||
            GetAllegianceSide(mission.allegiance) != side)
            continue;
        for (std::int16_t id : mission.members) {
            if (id < 0 || id >= max_flights) continue;
            const Flight* flight = GetFlightSlot(id);
            if (flight && flight->mode != 0 && flight->role == FROLE_HVA_PATROL && flight->mode >= 9 &&
                flight->memberCount > 0)
                return flight->members[0];
        }
    }
    return -1;
}

}  // namespace

__attribute__((weak)) void LoadWaypointSubroutes(const char*) {}
__attribute__((weak)) void ReplaceSideAwacs(int side) {
    if (side < 0 || side >= SIDE_COUNT) return;
    SideAwacs[side].plane = findSideAwacs(side);
    if (side == PlayerSide) {
        const std::int16_t flight = FindAwacsFlight();
        if (flight != AWACS_NONE) AwacsCommandFlight = flight;
    }
    if (AwacsPlaneCount > 0) --AwacsPlaneCount;
    // Command from the map ends with the player side's last AWACS.
    if (!IsAwacsAlive() && (AwacsCommand || PlayState == PLAY_STATE_AWACS)) CloseAwacsMap();
}
__attribute__((weak)) void AwacsVectorFlight(ObjectId) {}
__attribute__((weak)) void ReplaceSideJstars(ObjectId) {}
__attribute__((weak)) void JstarsVectorFlight(ObjectId) {}
__attribute__((weak)) void UpdateCommsMenuTimer() {}
