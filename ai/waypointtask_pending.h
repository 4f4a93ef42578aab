// PENDING: stand-in for the start of a flight's waypoint task when a mission
// is loaded (refuelling, AWACS and JSTARS patrols with their radio calls).
// The per-task table is complete in shape: 0 for a task that starts when the
// flight is placed at it; the task actions themselves are not built, so the
// start only counts the flights it was asked for.
#pragma once

#include <cstdint>

struct Flight;

// One byte per waypoint task 0-49: 0 when StartFlightWaypointTask runs for a
// flight placed at a waypoint of that task, nonzero when the task starts only
// on reaching it.
extern const std::uint8_t WaypointTaskStartsOnArrival[50];
void StartFlightWaypointTask(Flight* flight);
extern int WaypointTaskStartCount;
