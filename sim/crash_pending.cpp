#include "sim/crash_pending.h"

#include "planner/awacs.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

void CrashPlane(ObjectId planeId) {
    Plane* plane = GetPlane(planeId);
    if (!plane) return;
    // The player who took a seat from the AWACS map goes back to it while the AWACS lives.
    if (planeId == PlayerPlaneId && AwacsCommand && IsAwacsAlive()) EnterAwacsMap();
    plane->status |= PLANE_DEAD;
    plane->aiMode = 0;
    plane->fmSpeed = 0.0f;
    plane->fmGroundSpeed = 0.0f;
    plane->speed = 0;
    plane->fmBodyVelocity = {0.0, 0.0, 0.0};
    plane->fmWorldVelocity = {0.0, 0.0, 0.0};
}
