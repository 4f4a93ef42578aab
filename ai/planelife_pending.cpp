#include "ai/planelife_pending.h"

#include "flight/lookahead.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

__attribute__((weak)) bool PickNearestContact(ObjectId) { return false; }
__attribute__((weak)) void UpdatePlayerPlane() {
    if (Plane* plane = GetPlane(PlayerPlaneId)) CheckGroundProximity(plane, -PLAYER_GROUND_CLEARANCE);
}
