#include "ai/waypointtask_pending.h"

// Tasks whose work begins where the flight stands: REFUEL (2), PATROL (5),
// PATROL_LOOP (6), the CAP and patrol tasks (18-24).
const std::uint8_t WaypointTaskStartsOnArrival[50] = {
    1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

int WaypointTaskStartCount = 0;

void StartFlightWaypointTask(Flight*) { ++WaypointTaskStartCount; }
