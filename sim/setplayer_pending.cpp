#include "sim/setplayer_pending.h"

#include "sim/gamestate.h"

__attribute__((weak)) void SetPlayerPlane(std::int16_t planeId) {
    PlayerPlaneId = planeId;
    if (planeId < 0) PlayerFlightId = -1;
}
