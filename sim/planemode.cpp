// The change of a plane's AI mode (SetPlaneAIMode, declared with the other
// state changes in sim/planestate.h): the mode's entry rules and refusals,
// its first sub-states, and the shape sequences of the engine and the
// airborne radar that follow the mode. Kept in a file of its own so that a
// test of the AI's callers can put a recording stand-in in its place.
#include "sim/planestate.h"

#include "ai/aimode.h"
#include "ai/groundattack.h"
#include "ai/sensors.h"
#include "net/commain.h"
#include "net/netplane_pending.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planetarget.h"
#include "sim/stations.h"
#include "sim/wpalien.h"

namespace {

constexpr int LAST_AI_MODE = 31;

void runSequence(const Plane& plane, int sequence) { ssRunSequence(plane.shape, sequence); }

}  // namespace

int SetPlaneAIMode(ObjectId id, std::uint8_t mode) {
    Plane* plane = GetPlane(id);
    if (!plane) return 0;
    // Peers may send any byte: modes past the table are refused outright.
    if (mode > LAST_AI_MODE) return 0;
    plane->status &= static_cast<std::uint16_t>(~PLANE_PROBE_WANTED);
    if (plane->status & PLANE_BRAKE_WANTED)
        plane->status &= static_cast<std::uint16_t>(~(PLANE_BRAKE_WANTED | PLANE_DRAG_CHUTE));
    const std::uint8_t oldMode = plane->aiMode;
    int result = 1;
    switch (mode) {
    case AI_LANDING:
        plane->aiMode = mode;
        plane->manoeuvre = 1;
        plane->manoeuvreStage = 0;
        break;
    case AI_TAKING_OFF:
        plane->aiMode = mode;
        if (plane->typeRow && TakesOffWithWarmUp(*plane->typeRow)) {
            plane->manoeuvre = 9;
            plane->timer = 500;
        } else {
            plane->manoeuvre = 10;
        }
        plane->manoeuvreStage = 0;
        break;
    case AI_DOGFIGHTING:
        if (!IsAirCombatCapable(plane->type) || !PickAirTarget(id)) {
            result = 0;
            break;
        }
        if (!(plane->typeRow && HasInfraRedSet(*plane->typeRow))) SwitchRadarOn(id);
        plane->aiMode = mode;
        plane->manoeuvre = 0;
        plane->manoeuvreStage = 0;
        plane->timer = 0;
        plane->flightSlot &= static_cast<std::uint16_t>(~(1u << 5));
        break;
    case AI_STRIKING:
        if (plane->groundTarget == -1) {
            result = 0;
            break;
        }
        plane->aiMode = mode;
        plane->manoeuvre = 0;
        plane->manoeuvreStage = 0;
        break;
    case AI_ATTACKING_VEHICLES: {
        if (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON) {
            plane->aiMode = AI_CRUISING;
            plane->manoeuvre = 0;
            plane->manoeuvreStage = 0;
            result = 0;
            break;
        }
        const Flight* flight = GetFlightSlot(plane->flight);
        const std::uint8_t strike = flight ? flight->strikeWeapon : 0;
        if (FindStationWithWeapon(id, strike) == PLANE_STATIONS && !ChooseGroundWeapon(id)) {
            result = 0;
            break;
        }
        if (plane->groundTarget == -1 && !PickGroundTarget(id)) {
            result = 0;
            break;
        }
        plane->aiMode = mode;
        plane->manoeuvre = (flight && IsFlightMateNear(plane, flight, 1500.0, 500.0)) ? 43 : 42;
        plane->manoeuvreStage = 0;
        break;
    }
    case AI_REFUELLING:
    case 18:
        plane->aiMode = mode;
        plane->manoeuvre = 0;
        plane->manoeuvreStage = 0;
        plane->status |= PLANE_PROBE_WANTED;
        break;
    default:
        plane->aiMode = mode;
        plane->manoeuvre = 0;
        plane->manoeuvreStage = 0;
        break;
    }
    if (NetGameActive && CoopGame && plane->aiMode != oldMode) SendNetPlaneStatus(id);
    if (plane->aiMode == AI_WAITING_IN_HANGAR) {
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);
        runSequence(*plane, 70);
        if (!(id == PlayerPlaneId && (PlayerState.cockpitFlags & PLAYER_COCKPIT_INSIDE))) runSequence(*plane, 24);
    } else {
        plane->flags |= PLANE_FLAG_ENGINE_WANTED;
    }
    if (plane->type == 56 || plane->type == 58)
        runSequence(*plane, (plane->aiMode == AI_PATROLLING || plane->aiMode == AI_CRUISING) ? 66 : 67);
    return result;
}

