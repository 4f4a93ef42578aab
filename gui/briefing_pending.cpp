/*
 * Holds the mission hour shift, 0, and the briefing waypoint count, 30.
 */
#include "gui/briefing_pending.h"

std::int16_t MissionHourShift = 0;
std::int16_t BriefingWaypointCount = 30;
