/*
 * Tells whether a network player in the game flies a plane of a flight, by scanning the NetPlayers
 * roster.
 */
#include "net/netflight.h"

#include "net/level_pending.h"
#include "sim/wpalien.h"

int IsNetPlayerInFlight(std::int16_t flight) {
    if (flight == -1) return 0;
    for (const NetPlayer& player : NetPlayers) {
        // Empty slots (comms id -1) and players not yet playing are passed over.
        if (player.commsId == -1 || player.status != NET_PLAYER_PLAYING) continue;
        const Plane* plane = GetPlane(player.planeId);
        if (plane && plane->flight == flight) return 1;
    }
    return 0;
}
