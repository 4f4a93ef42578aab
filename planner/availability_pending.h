// PENDING: the planner's aircraft availability draw is not built; the
// campaign calls it at its start, every quarter hour and after a load.
#pragma once

// Draws which aircraft the airbases can offer for the coming sorties.
void RandomiseAircraftAvailability();
