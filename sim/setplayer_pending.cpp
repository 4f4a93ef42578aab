/*
 * Weakly defines SetPlayerPlane: records the id, clears the player flight when the id is negative,
 * and aims camera 0 at the plane.
 */
#include "sim/setplayer_pending.h"

#include "avionics/views.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

__attribute__((weak)) void SetPlayerPlane(std::int16_t planeId) {
    PlayerPlaneId = planeId;
    if (planeId < 0) PlayerFlightId = -1;
    if (Plane* plane = GetPlane(planeId)) {
        CameraRecords[0].Subject = plane;
        if (CurrentCamera == 0) SetView(VIEW_COCKPIT);
    }
}
