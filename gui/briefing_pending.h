// PENDING: stand-ins for the single-mission screen's hour shift and the
// briefing's count of the player flight's waypoints, which the description
// readers use: the screens are not built, so the shift is 0 and the count the
// most a flight can hold.
#pragma once

#include <cstdint>

// Hours added to every mission time (the single-mission screen's choice).
extern std::int16_t MissionHourShift;
// Waypoints of the player's flight known to the briefing (WP_TIMEOUT's limit).
extern std::int16_t BriefingWaypointCount;
